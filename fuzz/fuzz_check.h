#pragma once

#include <cstdio>
#include <cstdlib>

namespace karvelon::fuzz {

// A broken invariant is a crash to libFuzzer: it keeps the input and stops.
inline void check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

}  // namespace karvelon::fuzz
