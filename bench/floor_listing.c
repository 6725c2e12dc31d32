/* The floor for a wide listing: the least program that writes the bytes of
 * "dir/w" for the current directory. It reads the directory once with
 * getdents64, keeps the names packed, sorts them as the listing does (case
 * folded, ties by bytes), looks at each entry only where the directory's
 * own note of its kind leaves its size unknown, and writes everything in one
 * call: header, rows of five columns of 16, count, bytes and bytes free. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

/* Entries pass from main through add into one packed buffer, and only their offsets are sorted;
   cell and grouped then format them through put into a second buffer. Positions are kept as
   offsets rather than pointers because realloc may move either buffer as it grows. The column
   position is kept between calls of cell, so main has to close a partly filled row before it
   appends the totals. */
static char* names; /* per entry: type byte, name, NUL */
static size_t used, room;
static size_t* at; /* offsets of the entries */
static size_t count, slots;

static int fold(int c) {
    return c >= 'a' && c <= 'z' ? c - 32 : c;
}

/* Skips the type byte at each offset. Bytes compare unsigned and letters as capitals, so "ab"
   comes before "a_": B is 66, the underscore 95. */
static int order(const void* pa, const void* pb) {
    const unsigned char* a = (const unsigned char*)names + *(const size_t*)pa + 1;
    const unsigned char* b = (const unsigned char*)names + *(const size_t*)pb + 1;
    const unsigned char *x = a, *y = b;
    for (; *x && *y; ++x, ++y)
        if (fold(*x) != fold(*y)) return fold(*x) - fold(*y);
    /* At least one name has ended here; the one that is a prefix of the other sorts first. */
    if (*x || *y) return *x ? 1 : -1;
    /* Names that differ only in case get a fixed order, which qsort alone does not promise for
       equal elements. */
    return strcmp((const char*)a, (const char*)b);
}

static void add(const char* name, unsigned char type) {
    /* Two extra bytes: the type in front and the NUL behind. */
    size_t length = strlen(name) + 2;
    if (used + length > room) names = realloc(names, room = (room + length) * 2);
    if (count == slots) at = realloc(at, (slots = slots * 2 + 64) * sizeof *at);
    at[count++] = used;
    names[used] = (char)type;
    memcpy(names + used + 1, name, length - 1);
    used += length;
}

static char* out;
static size_t out_used, out_room;
static void put(const char* text, size_t length) {
    if (out_used + length > out_room) out = realloc(out, out_room = (out_room + length) * 2);
    memcpy(out + out_used, text, length);
    out_used += length;
}

static void grouped(unsigned long long value, int width) {
    char digits[32], text[48];
    int n = snprintf(digits, sizeof digits, "%llu", value), k = 0;
    for (int i = 0; i < n; ++i) {
        /* A dot goes wherever a multiple of three digits remains: 1234567 gets one before i = 1
           and i = 4, giving 1.234.567. */
        if (i > 0 && (n - i) % 3 == 0) text[k++] = '.';
        text[k++] = digits[i];
    }
    for (int i = k; i < width; ++i) put(" ", 1);
    put(text, (size_t)k);
}

static int cells_used;
static void cell(const char* name, int directory) {
    size_t length = strlen(name) + (directory ? 2 : 0);
    /* At least one blank always follows the text: length 15 takes one cell, length 16 takes two. */
    int cells = (int)(length / 16) + 1;
    /* An entry wider than five cells still goes out whole, on a row of its own. */
    if (cells_used > 0 && cells_used + cells > 5) {
        while (out_used > 0 && out[out_used - 1] == ' ') --out_used;
        put("\n", 1);
        cells_used = 0;
    }
    if (directory) put("[", 1);
    put(name, strlen(name));
    if (directory) put("]", 1);
    for (size_t i = length; i < (size_t)cells * 16; ++i) put(" ", 1);
    cells_used += cells;
    if (cells_used >= 5) {
        while (out_used > 0 && out[out_used - 1] == ' ') --out_used;
        put("\n", 1);
        cells_used = 0;
    }
}

int main(void) {
    char here[4096], buffer[32768];
    if (!getcwd(here, sizeof here)) return 1;
    int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 1;
    long got;
    while ((got = syscall(SYS_getdents64, fd, buffer, sizeof buffer)) > 0) {
        for (long offset = 0; offset < got;) {
            struct dirent64* entry = (struct dirent64*)(buffer + offset);
            /* Records vary in length, so d_reclen is the only way to the next one. */
            offset += entry->d_reclen;
            if (entry->d_name[0] != '.') add(entry->d_name, entry->d_type);
        }
    }
    qsort(at, count, sizeof *at, order);
    put(" Map van ", 9);
    put(here, strlen(here));
    put("\n\n", 2);
    int root = strcmp(here, "/") == 0;
    if (!root) {
        cell(".", 1);
        cell("..", 1);
    }
    unsigned long long files = 0, bytes = 0;
    for (size_t i = 0; i < count; ++i) {
        unsigned char type = (unsigned char)names[at[i]];
        const char* name = names + at[i] + 1;
        struct stat info;
        int directory = type == DT_DIR;
        if (!directory) {
            /* Following links first lists a link to a directory as a directory; a dangling link
               falls back to its own size. If both calls fail, the entry is neither shown nor
               counted. */
            if (fstatat(fd, name, &info, 0) != 0 &&
                fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            directory = S_ISDIR(info.st_mode);
        }
        cell(name, directory);
        if (!directory) {
            ++files;
            bytes += (unsigned long long)info.st_size;
        }
    }
    if (cells_used > 0) {
        while (out_used > 0 && out[out_used - 1] == ' ') --out_used;
        put("\n", 1);
    }
    char number[32];
    int n = snprintf(number, sizeof number, "%9llu", files);
    put(number, (size_t)n);
    put(" bestand(en)", 12);
    grouped(bytes, 15);
    put(" bytes\n", 7);
    struct statvfs volume;
    unsigned long long free_bytes = 0;
    /* f_bavail counts blocks of f_frsize bytes; on failure the figure stays 0. */
    if (statvfs(here, &volume) == 0)
        free_bytes = (unsigned long long)volume.f_bavail * volume.f_frsize;
    grouped(free_bytes, 36);
    put(" bytes vrij\n", 12);
    return write(1, out, out_used) == (ssize_t)out_used ? 0 : 1;
}
