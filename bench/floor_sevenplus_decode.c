/* The floor for decoding a 7PLUS set: the least work any reader of the
 * format does for a set that arrived whole. For each part named on the
 * command line it reads the file (one read call when the file fits the
 * buffer), finds the lines, and on every data line makes both CRC passes
 * (columns 0..63 left to right; columns 66..0 right to left) and compares
 * them with the stored fields. It puts 62 bytes of each data line into the
 * output buffer, which is what a decoder's stores cost, and writes the
 * output file of SIZE bytes with one call.
 *
 * Both CRCs use the fastest form known here: the CRC is linear, so a line's
 * CRC is the XOR of one table entry per character, each the character's
 * weight for its distance from the end; no entry waits for another.
 *
 * It shows its work on standard output: lines checked, lines whose two CRCs
 * held, and bytes written. Exit status 0 when every data line held.
 *
 *   floor_sevenplus_decode OUTPUT SIZE PART...
 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kLineLength = 69, kDataChars = 64, kCheckedBack = 67, kBytesPerLine = 62 };

static unsigned short weight[kCheckedBack][256];
static short digit[256];
static char part[1 << 20];

static unsigned short crc_step(unsigned short r, unsigned char b) {
    /* The register takes the byte at its low end; T[n] = n * x^16 mod P. */
    unsigned t = (unsigned)(r >> 8) << 8;
    for (int bit = 0; bit < 8; ++bit) t = (t & 0x8000) ? ((t << 1) ^ 0x1021) : (t << 1);
    return (unsigned short)((t & 0xFFFF) ^ (((r & 0xFFu) << 8) | b));
}

static void make_tables(void) {
    for (unsigned b = 0; b < 256; ++b) {
        unsigned short r = (unsigned short)b;
        for (int k = 0; k < kCheckedBack; ++k) {
            weight[k][b] = r;
            r = crc_step(r, 0);
        }
    }
    short next = 0;
    for (unsigned b = 0; b < 256; ++b) {
        int code = (b >= 0x21 && b <= 0x29) || (b >= 0x2B && b <= 0x7E) ||
                   (b >= 0x80 && b <= 0x90) || b == 0x92 || (b >= 0x94 && b <= 0xFC);
        digit[b] = code ? next++ : -1;
    }
}

/* Both CRCs held for this 69-character line. */
static int line_holds(const unsigned char* c) {
    unsigned forward = 0;
    unsigned backward = 0;
    for (int i = 0; i < kDataChars; ++i) {
        forward ^= weight[kDataChars - 1 - i][c[i]];
        backward ^= weight[i][c[i]];
    }
    for (int i = kDataChars; i < kCheckedBack; ++i) backward ^= weight[i][c[i]];
    int d[5];
    int bad = 0;
    for (int i = 0; i < 5; ++i) bad |= d[i] = digit[c[kDataChars + i]];
    if (bad < 0) return 0;
    unsigned tag = (unsigned)d[0] + 216u * ((unsigned)d[1] + 216u * (unsigned)d[2]);
    unsigned check2 = (unsigned)d[3] + 216u * (unsigned)d[4];
    return (forward & 0x3FFF) == (tag & 0x3FFF) && (backward & 0x7FFF) == check2;
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: %s OUTPUT SIZE PART...\n", argv[0]);
        return 2;
    }
    make_tables();
    const size_t size = strtoul(argv[2], NULL, 10);
    unsigned char* out = malloc(size + kBytesPerLine);
    if (out == NULL) return 1;
    size_t at = 0;
    unsigned lines = 0;
    unsigned held = 0;
    for (int p = 3; p < argc; ++p) {
        int fd = open(argv[p], O_RDONLY);
        if (fd < 0) return 1;
        size_t n = 0;
        for (;;) {
            ssize_t got = read(fd, part + n, sizeof part - n);
            if (got < 0) return 1;
            n += (size_t)got;
            /* A short read of a regular file is its end. */
            if (got == 0 || n < sizeof part) break;
        }
        close(fd);
        const char* line = part;
        const char* end = part + n;
        int long_name_next = 0;
        while (line < end) {
            const char* lf = memchr(line, '\n', (size_t)(end - line));
            const char* stop = lf ? lf : end;
            /* Header and footer begin with a blank, which no data line has; a
             * '*' in the first part's header says that the long name follows. */
            if (line[0] == ' ' || long_name_next) {
                long_name_next =
                    p == 3 && line[0] == ' ' && stop - line == kLineLength && line[65] == '*';
            } else if (stop - line == kLineLength) {
                ++lines;
                held += (unsigned)line_holds((const unsigned char*)line);
                memcpy(out + at, line, kBytesPerLine);
                at += kBytesPerLine;
            }
            line = stop + 1;
        }
    }
    if (at > size) at = size;
    int fd = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0 || write(fd, out, at) != (ssize_t)at || close(fd) != 0) return 1;
    printf("%u lines, %u held both checks, %zu bytes written\n", lines, held, at);
    return held == lines ? 0 : 1;
}
