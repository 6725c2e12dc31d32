// The baseline for the opening-screen benchmark: the fewest bytes that show
// the same screen as the tool's opening screen, written to the terminal in
// one go by a program that does nothing else, then a wait for one key.
#include <fcntl.h>
#include <unistd.h>

#include "bench/opening_screen_bytes.h"

int main() {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY);
    if (fd < 0) return 1;
    const std::string_view bytes = karvelon::bench::kMinimalOpeningScreen;
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return 1;
    char key;
    return ::read(fd, &key, 1) == 1 ? 0 : 1;
}
