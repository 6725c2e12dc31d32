/* The floor for taking the parts out of a saved session: the least work any
 * such tool does. It reads the log once, in pieces of 64 KiB, finds the
 * lines, and copies each part (from a line that begins " go_7+." to one
 * that begins " stop_7+.") into a buffer that it writes to a file of its
 * own, part001, part002 ..., in the current directory, with one call.
 * Memory is the piece and one part.
 *
 * It shows its work on standard output: lines read, parts and bytes written.
 *
 *   floor_capture_split LOG
 */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum { kPiece = 64 * 1024, kMaxLine = 256, kMaxPart = 1 << 20 };

static char piece[kPiece];
static char line[kMaxLine];
static char part[kMaxPart];

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    int in = open(argv[1], O_RDONLY);
    if (in < 0) return 1;
    size_t line_length = 0;
    size_t part_length = 0;
    int in_part = 0;
    unsigned long lines = 0;
    unsigned parts = 0;
    unsigned long long written = 0;
    for (;;) {
        ssize_t n = read(in, piece, sizeof piece);
        if (n < 0) return 1;
        if (n == 0) break;
        const char* p = piece;
        const char* end = piece + n;
        while (p < end) {
            const char* lf = memchr(p, '\n', (size_t)(end - p));
            const char* stop = lf ? lf : end;
            size_t take = (size_t)(stop - p);
            if (line_length + take > kMaxLine) take = kMaxLine - line_length;
            memcpy(line + line_length, p, take);
            line_length += take;
            if (!lf) break;
            ++lines;
            if (!in_part && line_length >= 7 && memcmp(line, " go_7+.", 7) == 0) in_part = 1;
            if (in_part && part_length + line_length + 1 <= kMaxPart) {
                memcpy(part + part_length, line, line_length);
                part_length += line_length;
                part[part_length++] = '\n';
            }
            if (in_part && line_length >= 9 && memcmp(line, " stop_7+.", 9) == 0) {
                char name[16];
                snprintf(name, sizeof name, "part%03u", ++parts);
                int out = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (out < 0 || write(out, part, part_length) != (ssize_t)part_length) return 1;
                close(out);
                written += part_length;
                part_length = 0;
                in_part = 0;
            }
            line_length = 0;
            p = lf + 1;
        }
    }
    close(in);
    printf("%lu lines read, %u parts, %llu bytes written\n", lines, parts, written);
    return 0;
}
