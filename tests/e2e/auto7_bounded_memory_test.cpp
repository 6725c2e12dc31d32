// auto7's memory stays bounded whatever it is given, and a limit too tight for
// the set ends in a message, never in an abort. Peak memory is the decoder's
// own: read from /proc at the moment it exits, with the process held there.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "tests/e2e/sevenplus_test_sets.h"
#include "tests/harness/built_programs.h"
#include "tests/harness/files.h"
#include "tests/harness/process_table.h"
#include "tests/harness/temporary_directory.h"

namespace {

namespace fs = std::filesystem;
using karvelon::testing_support::read_file;
using karvelon::testing_support::TemporaryDirectory;
using karvelon::testing_support::write_file;

const fs::path kAuto7 = fs::path(karvelon::testing_support::kAuto7Path);
const fs::path kFixtures = fs::path(KARVELON_FIXTURE_DIR) / "7plus";
constexpr std::size_t kMiB = std::size_t{1024} * 1024;

struct LimitedRun {
    int wait_status = 0;
    std::size_t peak_kib = 0;  // VmHWM as the program exits
    std::string output;
};

// auto7 in dir under an address-space limit, traced only so that it stops at
// its exit, where its peak memory can still be read.
LimitedRun run_limited(const fs::path& dir, std::size_t address_space) {
    const fs::path log = dir.parent_path() / "auto7.log";
    pid_t pid = fork();
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || chdir(dir.c_str()) != 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        setsid();
        rlimit limit{address_space, address_space};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(124);
        char* argv[] = {const_cast<char*>(kAuto7.c_str()), nullptr};
        char tz[] = "TZ=UTC";
        char* env[] = {tz, nullptr};
        execve(argv[0], argv, env);
        _exit(127);
    }
    LimitedRun run;
    int status = 0;
    waitpid(pid, &status, 0);  // stopped at its exec
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT));
    ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    for (;;) {
        if (waitpid(pid, &status, 0) != pid) break;
        if (WIFEXITED(status) || WIFSIGNALED(status)) break;
        if (!WIFSTOPPED(status)) continue;
        long pass_on = 0;
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8)))
            run.peak_kib = karvelon::testing_support::peak_resident_kib(pid).value_or(0);
        else
            pass_on = WSTOPSIG(status);
        ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(pass_on));
    }
    run.wait_status = status;
    run.output = read_file(log);
    return run;
}

// A part file of about 100 MB, written in pieces: first, then filler until
// the size is reached.
void write_big_part(const fs::path& path, const std::string& first, const std::string& filler) {
    std::ofstream out(path, std::ios::binary);
    out << first;
    std::string piece;
    while (piece.size() < kMiB) piece += filler;
    for (std::size_t written = 0; written < 100 * kMiB; written += piece.size()) out << piece;
}

std::string hello_header() {
    std::string part = read_file(kFixtures / "hello/hello.7pl");
    return part.substr(0, part.find('\n') + 1);
}

TEST(Auto7BoundedMemory, HugePartsAreReadInBoundedMemoryUnderA64MBLimit) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit allows";
#endif
    struct Case {
        const char* what;
        bool header;         // the hello set's header line first
        const char* filler;  // repeated for 100 MB
        int status;
        std::string message;
    } cases[] = {
        {"blank lines", false, "\n", 2, "'hello.7pl': geen 7PLUS-kopregel gevonden.\n"},
        {"one line", false, "x", 2, "'hello.7pl': geen 7PLUS-kopregel gevonden.\n"},
        {"header, then blank lines", true, "\r\n", 3,
         "Niet gelukt: 12 regels ontbreken (deel 1). Stuur hello.err naar de afzender.\n"},
        {"header, then one line", true, "!", 3,
         "Niet gelukt: 12 regels ontbreken (deel 1). Stuur hello.err naar de afzender.\n"},
        // Millions of lines past repair, each of which the part could have lost.
        {"header, then short junk lines", true, "junk line\n", 3,
         "Niet gelukt: 12 regels ontbreken (deel 1). Stuur hello.err naar de afzender.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryDirectory root;
        const fs::path dir = root.path() / "B";
        fs::create_directory(dir);
        write_big_part(dir / "hello.7pl", c.header ? hello_header() : "", c.filler);
        LimitedRun run = run_limited(dir, 64 * kMiB);
        ASSERT_TRUE(WIFEXITED(run.wait_status)) << "wait status " << run.wait_status;
        EXPECT_EQ(WEXITSTATUS(run.wait_status), c.status) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        // A few MB for the program itself and one piece of input.
        EXPECT_GT(run.peak_kib, 0u);
        EXPECT_LT(run.peak_kib, 16u * 1024) << run.output;
    }
}

// A header that asks for the largest file the format allows, under a limit
// that cannot hold it.
TEST(Auto7BoundedMemory, TooLittleMemoryForTheSetEndsInOneDutchLine) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit allows";
#endif
    TemporaryDirectory root;
    const fs::path dir = root.path() / "B";
    fs::create_directory(dir);
    const std::string header = karvelon::test_sets::control_line(
        " go_7+. 001 of 255 BIG.BIN      8094720 8000 200 (7PLUS v2.2)", "\xB0\xB1\xB2\xDB");
    write_file(dir / "big.p01", header + "\n");
    LimitedRun run = run_limited(dir, 8 * kMiB);
    ASSERT_TRUE(WIFEXITED(run.wait_status)) << "wait status " << run.wait_status;
    EXPECT_EQ(WEXITSTATUS(run.wait_status), 1) << run.output;
    EXPECT_EQ(run.output,
              "auto7: onvoldoende geheugen; sluit andere programma's en probeer het opnieuw.\n");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"big.p01"});
}

}  // namespace
