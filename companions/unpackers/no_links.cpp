/*
 * Builds a small seccomp filter that the kernel runs at each system call, and installs it on the
 * calling process. The filter checks the processor's numbering first, then compares the call
 * number with each refused one; a match returns EPERM and what matches nothing is allowed. It
 * cannot be taken off again and is inherited over fork and exec, so it must be in place before the
 * real unpacker starts.
 */
#include "companions/unpackers/no_links.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <vector>

namespace karvelon::unpackers {

namespace {

#if defined(__x86_64__)
constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#elif defined(__arm__)
constexpr unsigned kArch = AUDIT_ARCH_ARM;
#elif defined(__i386__)
constexpr unsigned kArch = AUDIT_ARCH_I386;
#elif defined(__riscv) && __riscv_xlen == 64
constexpr unsigned kArch = AUDIT_ARCH_RISCV64;
#else
// Zero marks a processor not listed above, for which no filter is built.
constexpr unsigned kArch = 0;
#endif

// The calls refused; the old ones exist only on some processors.
constexpr std::array kRefused{
#ifdef SYS_symlink
    SYS_symlink,
#endif
#ifdef SYS_link
    SYS_link,
#endif
#ifdef SYS_mknod
    SYS_mknod,
#endif
    SYS_symlinkat, SYS_linkat, SYS_mknodat,
};

sock_filter statement(unsigned short code, unsigned value) {
    return sock_filter{code, 0, 0, value};
}

// The two counts are instructions to skip, so 0 goes on with the next one.
sock_filter jump_if_equal(unsigned value, unsigned char if_true, unsigned char if_false) {
    return sock_filter{BPF_JMP | BPF_JEQ | BPF_K, if_true, if_false, value};
}

}  // namespace

bool refuse_links_and_devices() {
    if constexpr (kArch == 0) {
        return false;
    } else {
        constexpr unsigned kRefuse = SECCOMP_RET_ERRNO | EPERM;
        std::vector<sock_filter> program;
        // A call made in another processor's numbering is refused outright,
        // since its numbers do not mean the calls below.
        program.push_back(statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
        program.push_back(jump_if_equal(kArch, 1, 0));
        program.push_back(statement(BPF_RET | BPF_K, kRefuse));
        // This load overwrites the architecture in the accumulator, so that check must be finished
        // by now.
        program.push_back(statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
#if defined(__x86_64__)
        // The x32 numbering shares the processor's: refused as well.
        program.push_back(sock_filter{BPF_JMP | BPF_JGE | BPF_K, 0, 1, 0x40000000U});
        program.push_back(statement(BPF_RET | BPF_K, kRefuse));
#endif
        for (const long number : kRefused) {
            // An equal number falls into the refusal, another skips it: SYS_linkat passes over the
            // return for SYS_symlinkat and stops at its own.
            program.push_back(jump_if_equal(static_cast<unsigned>(number), 0, 1));
            program.push_back(statement(BPF_RET | BPF_K, kRefuse));
        }
        program.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
        const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
        // Without privileges the kernel accepts a filter only after no_new_privs is set, hence
        // this order.
        return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
               ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
    }
}

}  // namespace karvelon::unpackers
