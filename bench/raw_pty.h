// A program started in a pseudo-terminal of its own and timed from outside,
// with as little as possible between the clock and the program: posix_spawn
// (no copy of this process), the terminal made the controlling one by the
// child's own open after setsid, and the output read raw, with no terminal
// emulator on the timed path.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/process_table.h"

namespace karvelon::bench {

using bench_clock = std::chrono::steady_clock;

class RawPty {
  public:
    RawPty(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
           const std::string& directory = {}) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) die("pty");
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        ::ioctl(master_, TIOCSWINSZ, &size);
        const std::string slave = ::ptsname(master_);
        // Held open here too, so that the master never reads as hung up
        // before the child has opened its side.
        slave_ = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave_ < 0) die("open pty slave");

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Opened after setsid, without O_NOCTTY: it becomes the controlling terminal.
        posix_spawn_file_actions_addopen(&actions, 0, slave.c_str(), O_RDWR, 0);
        posix_spawn_file_actions_adddup2(&actions, 0, 1);
        posix_spawn_file_actions_adddup2(&actions, 0, 2);
        if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

        std::vector<char*> args;
        args.reserve(argv.size() + 1);
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<char*> env;
        env.reserve(environment.size() + 1);
        for (const auto& e : environment) env.push_back(const_cast<char*>(e.c_str()));
        env.push_back(nullptr);
        start_ = bench_clock::now();
        const int error =
            ::posix_spawn(&pid_, args[0], &actions, &attributes, args.data(), env.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        if (error != 0) die(("spawn " + argv[0]).c_str());
    }
    ~RawPty() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        if (slave_ >= 0) ::close(slave_);
        if (master_ >= 0) ::close(master_);
    }
    RawPty(const RawPty&) = delete;
    RawPty& operator=(const RawPty&) = delete;

    pid_t pid() const { return pid_; }
    const std::string& output() const { return output_; }
    bench_clock::time_point started() const { return start_; }

    // Reads until the output holds `count` bytes; the time when it did.
    bench_clock::time_point read_bytes(std::size_t count) {
        while (output_.size() < count) {
            if (!read_some()) die_with_output("ended before its output was complete");
        }
        return last_read_;
    }
    // Reads until `text` appears at or after `from` in the output; where it ends.
    std::size_t read_until(std::string_view text, std::size_t from) {
        for (;;) {
            const std::size_t at = output_.find(text, from);
            if (at != std::string::npos) return at + text.size();
            if (!read_some())
                die_with_output(("ended before \"" + std::string(text) + "\"").c_str());
        }
    }
    void send(std::string_view bytes) const {
        if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            die("write to pty");
        }
    }
    // Reads everything up to the end of the program; the time it ended.
    bench_clock::time_point wait_for_exit() {
        for (;;) {
            int status = 0;
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                const auto end = bench_clock::now();
                pid_ = -1;
                drain();
                return end;
            }
            if (!read_some(20)) ::usleep(200);
        }
    }

  private:
    [[noreturn]] static void die(const char* what) {
        std::perror(what);
        std::exit(1);
    }
    [[noreturn]] void die_with_output(const char* what) const {
        std::fprintf(stderr, "program %s; its output:\n%s\n", what, output_.c_str());
        std::exit(1);
    }
    // False when there is nothing more to read: the program has let go of the terminal.
    bool read_some(int timeout_ms = 10000) {
        pollfd fd{master_, POLLIN, 0};
        const int ready = ::poll(&fd, 1, timeout_ms);
        if (ready == 0) {
            if (timeout_ms == 10000) die_with_output("wrote nothing for 10 s");
            return true;
        }
        char buffer[65536];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        last_read_ = bench_clock::now();
        if (n <= 0) return false;
        output_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    void drain() {
        for (;;) {
            pollfd fd{master_, POLLIN, 0};
            if (::poll(&fd, 1, 0) <= 0) return;
            char buffer[65536];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) return;
            output_.append(buffer, static_cast<std::size_t>(n));
        }
    }

    int master_ = -1;
    int slave_ = -1;
    pid_t pid_ = -1;
    std::string output_;
    bench_clock::time_point start_;
    bench_clock::time_point last_read_;
};

// VmHWM of a running process, in kB; -1 when it cannot be read.
inline long peak_kb(pid_t pid) {
    const auto peak = testing_support::peak_resident_kib(pid);
    return peak ? static_cast<long>(*peak) : -1;
}

// Minor page faults of a running process so far; -1 when it cannot be read.
inline long minor_faults(pid_t pid) {
    const auto stat = testing_support::process_stat(pid);
    return stat ? stat->minor_faults : -1;
}

inline double milliseconds(bench_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// One row of bench/run.sh's table: figure, project, floor, ratio, target.
inline void table_row(const std::string& figure, const std::string& project,
                      const std::string& floor, double ratio, double target) {
    std::printf("row\t%s\t%s\t%s\t%.3f\t%.2f\n", figure.c_str(), project.c_str(), floor.c_str(),
                ratio, target);
}

}  // namespace karvelon::bench
