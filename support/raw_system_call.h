// A system call made without the C library, for code that runs where the C
// library cannot be used: the launcher built without it, and the tool's check
// at its entry, before the C library has set itself up.
#pragma once

#include <asm/unistd.h>

namespace karvelon::raw {

// The call that maps memory: 32-bit ARM has only mmap2, whose offset counts
// pages; a map at offset 0, as every one here is, is the same with either.
#if defined(__NR_mmap2) && !defined(__NR_mmap)
inline constexpr long kMapMemory = __NR_mmap2;
#else
inline constexpr long kMapMemory = __NR_mmap;
#endif

}  // namespace karvelon::raw

#if defined(__x86_64__) || defined(__aarch64__) || defined(__arm__)
#define KARVELON_HAS_RAW_SYSTEM_CALL 1

namespace karvelon::raw {

// The kernel's result as it returns it: a negative errno on failure.
#if defined(__x86_64__)
inline long system_call(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0,
                        long f = 0) {
    long result;
    register long r10 __asm__("r10") = d;
    register long r8 __asm__("r8") = e;
    register long r9 __asm__("r9") = f;
    __asm__ volatile("syscall"
                     : "=a"(result)
                     : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10), "r"(r8), "r"(r9)
                     : "rcx", "r11", "memory");
    return result;
}
#elif defined(__aarch64__)
inline long system_call(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0,
                        long f = 0) {
    register long x8 __asm__("x8") = number;
    register long x0 __asm__("x0") = a;
    register long x1 __asm__("x1") = b;
    register long x2 __asm__("x2") = c;
    register long x3 __asm__("x3") = d;
    register long x4 __asm__("x4") = e;
    register long x5 __asm__("x5") = f;
    __asm__ volatile("svc 0"
                     : "+r"(x0)
                     : "r"(x8), "r"(x1), "r"(x2), "r"(x3), "r"(x4), "r"(x5)
                     : "memory");
    return x0;
}
#else
// 32-bit ARM (EABI): the number in r7, the arguments in r0 to r5. r7 is
// also Thumb code's frame pointer, which this build omits.
inline long system_call(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0,
                        long f = 0) {
    register long r7 __asm__("r7") = number;
    register long r0 __asm__("r0") = a;
    register long r1 __asm__("r1") = b;
    register long r2 __asm__("r2") = c;
    register long r3 __asm__("r3") = d;
    register long r4 __asm__("r4") = e;
    register long r5 __asm__("r5") = f;
    __asm__ volatile("svc 0"
                     : "+r"(r0)
                     : "r"(r7), "r"(r1), "r"(r2), "r"(r3), "r"(r4), "r"(r5)
                     : "memory");
    return r0;
}
#endif

}  // namespace karvelon::raw

#else
#define KARVELON_HAS_RAW_SYSTEM_CALL 0
#endif
