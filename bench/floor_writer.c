/* The floor for start-up time: a static C program that writes the bytes it
 * is given (its first argument) to the terminal in one call and waits for one
 * key, which is all a program showing that screen must do. */
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const size_t size = strlen(argv[1]);
    if (write(1, argv[1], size) != (ssize_t)size) return 1;
    char key;
    return read(0, &key, 1) == 1 ? 0 : 1;
}
