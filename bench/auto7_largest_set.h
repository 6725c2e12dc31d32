// The largest set the 7PLUS format allows, written to a directory, and a way
// to run a program there from outside with nothing in between: what the
// auto7 benchmarks share.
//
// 255 parts of 512 lines of 62 bytes: a file of 8,094,720 bytes, parts of
// about 36 kB. The bytes come from a fixed generator, so every run decodes
// the same set and the decoded file can be checked against them.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sevenplus/alphabet.h"
#include "sevenplus/data_line.h"
#include "sevenplus/footer_line.h"
#include "sevenplus/line_check.h"

extern char** environ;

namespace karvelon::bench {

namespace fs = std::filesystem;

inline constexpr unsigned kLargestParts = 255;
inline constexpr unsigned kLargestLinesPerPart = 512;
inline constexpr auto kLargestSize = static_cast<std::uint32_t>(
    std::size_t{kLargestParts} * kLargestLinesPerPart * sevenplus::kBytesPerLine);

struct LargestSet {
    std::vector<fs::path> parts;
    std::string original;  // the file the set decodes to
};

inline std::string sealed_control_line(std::string text, std::string_view marks) {
    text.resize(62, ' ');
    text += marks;
    sevenplus::seal_control_line(text);
    return text + "\n";
}

// Writes big.p01 ... big.pff into dir.
inline LargestSet write_largest_set(const fs::path& dir) {
    using namespace sevenplus;
    LargestSet set;
    set.original.reserve(kLargestSize);
    std::uint32_t seed = 12345;
    for (unsigned k = 1; k <= kLargestParts; ++k) {
        char head[80];
        std::snprintf(head, sizeof head,
                      " go_7+. %03u of %03u BIG.BIN      %07u %04X %03X (7PLUS v2.2)", k,
                      kLargestParts, kLargestSize, kLargestLinesPerPart * 64, kLargestLinesPerPart);
        std::string part = sealed_control_line(head, "\xB0\xB1\xB2\xDB");
        for (unsigned i = 0; i < kLargestLinesPerPart; ++i) {
            std::array<std::uint8_t, kBytesPerLine> bytes{};
            for (auto& b : bytes)
                b = static_cast<std::uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
            set.original.append(bytes.begin(), bytes.end());
            part += encode_data_line(bytes, i) + "\n";
        }
        part += sealed_control_line(
            " stop_7+. (" + footer_label("BIG.BIN", k, kLargestParts) + ") [28746000]",
            "\xB0\xB1\xB2\xDB");
        char file[16];
        std::snprintf(file, sizeof file, "big.p%02x", k);
        set.parts.push_back(dir / file);
        std::ofstream(set.parts.back(), std::ios::binary) << part;
    }
    return set;
}

// Changes `symbols` characters of every data line to the next code digit.
inline void damage_every_line(const LargestSet& set, int symbols) {
    for (const auto& part : set.parts) {
        std::ifstream in(part, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), {}};
        std::string out;
        std::size_t line = 0;
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = text.find('\n', start);
            std::string l = text.substr(start, end - start);
            const bool data = line > 0 && !l.starts_with(" stop_7+.");
            if (data) {
                for (int s = 0; s < symbols; ++s) {
                    const std::size_t column = 10 + 20 * static_cast<std::size_t>(s);
                    l[column] = sevenplus::code_char((sevenplus::digit_of(l[column]) + 1) % 216);
                }
            }
            out += l + "\n";
            start = end + 1;
            ++line;
        }
        std::ofstream(part, std::ios::binary | std::ios::trunc) << out;
    }
}

struct Timed {
    double ms = 0;
    int status = -1;  // exit status; -1 when it did not start or did not exit
};

// Runs argv in dir with standard input from /dev/null and its output to
// output (a file name; /dev/null by default), timed from just before the
// spawn to its end. No session of its own with a terminal: auto7 asks
// nothing and never waits.
inline Timed run_in(const std::vector<std::string>& argv, const fs::path& dir,
                    const std::string& output = "/dev/null") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    Timed timed;
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int error = posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) return timed;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return timed;
    timed.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (WIFEXITED(status)) timed.status = WEXITSTATUS(status);
    return timed;
}

}  // namespace karvelon::bench
