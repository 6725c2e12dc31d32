/* The floor for a start of auto7 that finds no set: a static C program that
 * reads the current directory's names once and writes its first argument to
 * standard error in one call, then ends with status 1, as auto7 does. */
#include <dirent.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    DIR* dir = opendir(".");
    if (dir == NULL) return 2;
    unsigned names = 0;
    while (readdir(dir) != NULL) ++names;
    closedir(dir);
    const size_t size = strlen(argv[1]);
    if (write(2, argv[1], size) != (ssize_t)size) return 2;
    /* "." and ".." only: nothing that could be a set. */
    return names == 2 ? 1 : 2;
}
