// descriptor_log LOG PROGRAM [ARGUMENT...]
//
// Appends to LOG one line that names every descriptor above 2 this process
// was started with, each as "N=what it leads to", then becomes PROGRAM with
// the arguments. Put in front of a command, it shows what the command
// inherited and lets it run as ever.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    DIR* listing = opendir("/proc/self/fd");
    if (listing == NULL) return 126;
    char line[8192] = "";
    size_t used = 0;
    for (struct dirent* entry; (entry = readdir(listing)) != NULL;) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        const int fd = atoi(entry->d_name);
        if (fd <= 2 || fd == dirfd(listing)) continue;
        char path[64];
        char target[256] = "";
        snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
        const ssize_t length = readlink(path, target, sizeof target - 1);
        if (length > 0) target[length] = '\0';
        const int written =
            snprintf(line + used, sizeof line - used, "%s%d=%s", used ? " " : "", fd, target);
        if (written < 0 || (size_t)written >= sizeof line - used) return 126;
        used += (size_t)written;
    }
    closedir(listing);
    line[used++] = '\n';
    const int log = open(argv[1], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0 || write(log, line, used) != (ssize_t)used) return 126;
    close(log);
    execv(argv[2], argv + 2);
    return 127;
}
