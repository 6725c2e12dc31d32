/* The floor for a command on a pattern: one read of the current directory
 * with getdents64, every name looked at and none kept, nothing written. A
 * pattern such as "B.p*" cannot be answered with less. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

int main(void) {
    char buffer[32768];
    int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 1;
    long got;
    unsigned long names = 0;
    while ((got = syscall(SYS_getdents64, fd, buffer, sizeof buffer)) > 0) {
        for (long offset = 0; offset < got; ++names) {
            offset += ((struct dirent64*)(buffer + offset))->d_reclen;
        }
    }
    return got == 0 && names > 0 ? 0 : 1;
}
