#include "support/startup_checks.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>

namespace karvelon::startup {

std::optional<int> major_version(std::string_view release) {
    int major = 0;
    std::size_t i = 0;
    for (; i < release.size() && release[i] >= '0' && release[i] <= '9'; ++i) {
        major = major * 10 + (release[i] - '0');
        if (major > 100000) return std::nullopt;
    }
    if (i == 0) return std::nullopt;
    return major;
}

bool version_accepted(std::string_view release) {
    const auto major = major_version(release);
    return !major || *major >= 2;
}

namespace {
// The kernel's own file first: a test can put another release there in a
// private mount namespace, even for a statically linked tool. uname() when
// there is no /proc.
bool kernel_release_accepted() {
    const int fd = ::open("/proc/sys/kernel/osrelease", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char release[128];
        ssize_t n = 0;
        do {
            n = ::read(fd, release, sizeof release);
        } while (n < 0 && errno == EINTR);
        ::close(fd);
        if (n > 0) return version_accepted(std::string_view(release, static_cast<std::size_t>(n)));
    }
    utsname system{};
    return uname(&system) != 0 || version_accepted(system.release);
}

// One block of the size the tool needs, taken fresh from the system so that
// memory already held cannot hide a limit that is too low. It is granted or
// refused when it is mapped; touching its pages would only cost page faults.
bool memory_granted() {
    void* block =
        mmap(nullptr, kMemoryNeeded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return false;
    munmap(block, kMemoryNeeded);
    return true;
}
}  // namespace

std::optional<std::string_view> refusal() {
    if (!kernel_release_accepted()) return kVersionRefusal;
    if (!memory_granted()) return kMemoryRefusal;
    return std::nullopt;
}

HeapReserve::HeapReserve() : block_(std::malloc(kHeapReserve)) {}

HeapReserve::~HeapReserve() {
    release();
}

void HeapReserve::release() {
    std::free(block_);
    block_ = nullptr;
}

}  // namespace karvelon::startup
