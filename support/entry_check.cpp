// The process's first code, before the C library's own set-up: that set-up
// allocates memory and, in a static program, crashes when it cannot get it,
// before any code of the tool's could show the refusal. So the room for it is
// checked here first, with nothing but system calls, and the refusal shown
// from here when it is not there. Then the C library starts as usual.
#include <asm/unistd.h>
#include <fcntl.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

#include "support/raw_system_call.h"
#include "support/startup_checks.h"

// The entry is written for the processors whose start the build links it to.
#if KARVELON_HAS_RAW_SYSTEM_CALL && (defined(__x86_64__) || defined(__aarch64__))

namespace {

using karvelon::raw::system_call;

// More than the C library's set-up and the C++ runtime's take before main
// (the first heap block with its padding, the exception reserve), so that
// from main on the ordinary checks of the start-up decide.
constexpr long kRoomBeforeMain = 256L * 1024;

// No stack protector and no library call: neither is set up yet.
__attribute__((no_stack_protector)) void refuse() {
    const std::string_view message = karvelon::startup::kMemoryRefusal;
    long fd = system_call(__NR_openat, AT_FDCWD, reinterpret_cast<long>("/dev/tty"),
                          O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) fd = 2;
    std::size_t written = 0;
    while (written < message.size()) {
        const long n = system_call(__NR_write, fd, reinterpret_cast<long>(message.data() + written),
                                   static_cast<long>(message.size() - written));
        if (n == -EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    system_call(__NR_exit_group, 0);
    __builtin_unreachable();
}

}  // namespace

extern "C" [[gnu::used]] __attribute__((no_stack_protector)) void karvelon_check_room_at_entry() {
    const long block =
        system_call(karvelon::raw::kMapMemory, 0, kRoomBeforeMain, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block < 0 && block > -4096) refuse();
    system_call(__NR_munmap, block, kRoomBeforeMain);
}

// The entry point: the check, with the registers that the C library's entry
// reads kept as the kernel set them, then that entry.
#if defined(__x86_64__)
__asm__(
    ".globl karvelon_entry\nkarvelon_entry:\n  mov %rdx, %r12\n"
    "  call karvelon_check_room_at_entry\n  mov %r12, %rdx\n  jmp _start\n");
#elif defined(__aarch64__)
__asm__(
    ".globl karvelon_entry\nkarvelon_entry:\n  mov x19, x0\n"
    "  bl karvelon_check_room_at_entry\n  mov x0, x19\n  b _start\n");
#endif

#endif
