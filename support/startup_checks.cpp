#include "support/startup_checks.h"

#include <sys/mman.h>
#include <sys/utsname.h>

#include <array>
#include <charconv>
#include <cstdlib>

#include "os/small_file.h"

namespace karvelon::startup {

std::optional<int> major_version(std::string_view release) {
    // Unsigned, so that a sign is not a number here.
    unsigned major = 0;
    const std::from_chars_result read =
        std::from_chars(release.data(), release.data() + release.size(), major);
    if (read.ec != std::errc() || major > 100000) return std::nullopt;
    return static_cast<int>(major);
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
    std::array<char, 128> buffer{};
    const std::string_view release = os::read_small_file("/proc/sys/kernel/osrelease", buffer);
    if (!release.empty()) return version_accepted(release);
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
