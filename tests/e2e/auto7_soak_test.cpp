// The round trip as a radio link plays it, many times over: random files
// encoded with random options, random lines of the parts damaged in random
// ways, decoded, the error report answered with a correction file from the
// sender's copy, decoded again. Counted: decoded whole at once, repaired on
// the way, completed by a correction, failed (refused or still lacking
// lines after three rounds), and wrong: a file written that is not the
// original. Wrong must stay 0.
//
// A short run is part of the test command. On demand, more sets and another
// seed (the seed is printed, so that a run can be repeated):
//   KARVELON_SOAK_SETS=2000 KARVELON_SOAK_SEED=7 e2e_tests --gtest_filter='Auto7Soak*'
// KARVELON_SOAK_VERBOSE=1 says for each failed set how auto7 ended.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/sevenplus_test_sets.h"
#include "tests/harness/built_programs.h"
#include "tests/harness/files.h"
#include "tests/harness/run_process.h"
#include "tests/harness/temporary_directory.h"

namespace {

namespace fs = std::filesystem;
using karvelon::process::ProcessResult;
using karvelon::testing_support::read_file;
using karvelon::testing_support::write_file;
using TempDir = karvelon::testing_support::TemporaryDirectory;

const fs::path kEncoder = fs::path(KARVELON_BUILD_DIR) / "bin/karvelon-7plus";
const fs::path kAuto7 = fs::path(karvelon::testing_support::kAuto7Path);

// No terminal: every question is answered no.
ProcessResult run(const fs::path& program, const fs::path& dir,
                  const std::vector<std::string>& arguments) {
    return karvelon::process::run_without_terminal(program, dir, arguments);
}

unsigned long from_environment(const char* name, unsigned long fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoul(value, nullptr, 10) : fallback;
}

struct Counts {
    unsigned decoded = 0;    // whole at the first decode, nothing damaged
    unsigned repaired = 0;   // whole at the first decode, damage repaired
    unsigned corrected = 0;  // whole after one or more correction files
    unsigned failed = 0;     // refused, or lines still missing after three rounds
    unsigned wrong = 0;      // a file written that is not the original
};

class Soak {
  public:
    explicit Soak(std::uint32_t seed) : random_(seed) {}

    void one_set(Counts& counts) {
        TempDir sender, sent, receiver;
        const std::string name = random_name();
        const std::string bytes = random_file();
        write_file(sender.path() / name, bytes);
        ProcessResult e =
            run(kEncoder, sent.path(), random_options(sender.path() / name, bytes.size()));
        ASSERT_EQ(e.exit_code(), 0) << e.output;
        std::vector<std::string> parts = karvelon::testing_support::names_in(sent.path());
        for (const auto& p : parts) fs::copy_file(sent.path() / p, receiver.path() / p);
        const bool damaged = damage(receiver.path(), parts);

        ProcessResult r = run(kAuto7, receiver.path(), {});
        if (!all_right(receiver.path(), bytes, name, counts)) return;
        if (r.exit_code() == 0) {
            ++(damaged ? counts.repaired : counts.decoded);
            return;
        }
        for (int round = 0; round < 3 && r.exit_code() == 3; ++round) {
            if (!answer(receiver.path(), sender.path())) break;
            r = run(kAuto7, receiver.path(), {});
            if (!all_right(receiver.path(), bytes, name, counts)) return;
            if (r.exit_code() == 0) {
                ++counts.corrected;
                return;
            }
        }
        ++counts.failed;
        if (std::getenv("KARVELON_SOAK_VERBOSE")) {
            std::string last = r.output.substr(0, r.output.find_last_not_of('\n') + 1);
            last = last.substr(last.find_last_of('\n') + 1);
            std::printf("soak: failed, exit %d: %s\n", r.exit_code(), last.c_str());
        }
    }

  private:
    unsigned below(unsigned n) {
        return std::uniform_int_distribution<unsigned>(0, n - 1)(random_);
    }

    std::string random_name() {
        static const char* const extensions[] = {".bin", ".zip", ".txt", ".lzh", ""};
        std::string base = "f" + std::to_string(below(1000));
        if (below(8) == 0) base = std::string(40 + below(40), 'L');
        return base + extensions[below(5)];
    }

    std::string random_file() {
        const unsigned size = below(6) == 0 ? 1 + below(200'000) : 1 + below(12'000);
        std::string bytes(size, '\0');
        for (char& b : bytes) b = static_cast<char>(below(256));
        // Runs of zeros, as files have, and as the padding of the last line is.
        if (below(3) == 0) std::fill(bytes.begin(), bytes.begin() + below(size) / 2, '\0');
        return bytes;
    }

    // A split that fits: at most 255 parts, at most 512 lines a part.
    std::vector<std::string> random_options(const fs::path& file, std::size_t size) {
        const auto lines = static_cast<unsigned>((size + 61) / 62);
        std::vector<std::string> options;
        switch (below(3)) {
            case 0:
                options = {"-s", std::to_string(std::max((lines + 254) / 255, 1 + below(200)))};
                break;
            case 1:
                options = {"-sp", std::to_string((lines + 511) / 512 + below(12))};
                break;
            default:
                break;
        }
        if (below(4) == 0) options.push_back("-p");
        if (below(4) == 0) options.push_back("-tijd64");
        if (below(5) == 0) options.insert(options.end(), {"-send", "sp pa0abc @pi8xyz"});
        if (below(5) == 0) options.insert(options.end(), {"-t", "/ex"});
        options.push_back(file.string());
        return options;
    }

    // A few lines of the parts damaged in one of the ways a link damages
    // them; now and then none, now and then a whole part lost.
    bool damage(const fs::path& dir, const std::vector<std::string>& parts) {
        const unsigned count = below(4) == 0 ? 0 : below(3) == 0 ? 1 + below(40) : 1 + below(4);
        if (parts.size() > 1 && below(40) == 0) {
            fs::remove(dir / parts[below(static_cast<unsigned>(parts.size()))]);
            return true;
        }
        for (unsigned i = 0; i < count; ++i) {
            const fs::path file = dir / parts[below(static_cast<unsigned>(parts.size()))];
            std::string text = read_file(file);
            const char end = text.find('\n') == std::string::npos ? '\r' : '\n';
            std::vector<std::string> lines;
            for (std::size_t start = 0; start < text.size();) {
                std::size_t stop = text.find(end, start);
                if (stop == std::string::npos) stop = text.size();
                lines.push_back(text.substr(start, stop - start));
                start = stop + 1;
            }
            if (lines.empty()) continue;
            const std::size_t n = below(static_cast<unsigned>(lines.size()));
            std::string& line = lines[n];
            auto column = [&] {
                return line.empty() ? 0 : below(static_cast<unsigned>(line.size()));
            };
            auto any_byte = [&] { return static_cast<char>(0x20 + below(0xE0)); };
            switch (below(9)) {
                case 0:
                case 1:
                    if (!line.empty()) line[column()] = any_byte();
                    break;
                case 2:
                    for (int k = 0; k < 2 && !line.empty(); ++k) line[column()] = any_byte();
                    break;
                case 3:
                    if (!line.empty()) line.erase(column(), 1);
                    break;
                case 4:
                    line.insert(line.begin() + column(), any_byte());
                    break;
                case 5:
                    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(n));
                    break;
                case 6:
                    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(n), line);
                    break;
                case 7:
                    line.resize(column());
                    break;
                default:
                    for (char& c : line) c = any_byte();
                    break;
            }
            std::string out;
            for (const auto& l : lines) out += l + end;
            write_file(file, out);
        }
        return count > 0;
    }

    // The invariant after every decode: whatever stands beside the parts and
    // the round trip's own files is the original.
    static bool all_right(const fs::path& dir, const std::string& bytes, const std::string& name,
                          Counts& counts) {
        for (const auto& entry : fs::directory_iterator(dir)) {
            std::string file = entry.path().filename();
            std::string ext = file.size() > 4 ? file.substr(file.size() - 4) : "";
            for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const bool round_trip = ext == ".7pl" || ext == ".7mf" || ext == ".7ix" ||
                                    ext == ".err" || ext == ".cor" ||
                                    (ext.size() == 4 && ext[1] == 'p' && std::isxdigit(ext[2]) &&
                                     std::isxdigit(ext[3]));
            if (round_trip && file != name) continue;
            if (read_file(entry.path()) != bytes) {
                ++counts.wrong;
                ADD_FAILURE() << "wrong file " << file << " for " << name;
                return false;
            }
        }
        return true;
    }

    // The sender answers the report with a correction from its copy.
    static bool answer(const fs::path& receiver, const fs::path& sender) {
        std::string report;
        for (const auto& n : karvelon::testing_support::names_in(receiver))
            if (n.ends_with(".err")) report = n;
        if (report.empty()) return false;
        TempDir answer;
        fs::copy_file(receiver / report, answer.path() / report);
        ProcessResult r = run(kEncoder, answer.path(), {report, sender.string() + "/"});
        if (r.exit_code() != 0) return false;
        for (const auto& n : karvelon::testing_support::names_in(answer.path()))
            if (n.ends_with(".cor"))
                fs::copy_file(answer.path() / n, receiver / n,
                              fs::copy_options::overwrite_existing);
        return true;
    }

    std::mt19937 random_;
};

TEST(Auto7Soak, RandomRoundTripsNeverGiveAWrongFile) {
    const auto sets = from_environment("KARVELON_SOAK_SETS", 40);
    const auto seed = static_cast<std::uint32_t>(from_environment("KARVELON_SOAK_SEED", 20270102));
    std::printf("soak: %lu sets, seed %u\n", sets, seed);
    Soak soak(seed);
    Counts counts;
    for (unsigned long i = 0; i < sets; ++i) {
        SCOPED_TRACE("set " + std::to_string(i));
        soak.one_set(counts);
        if (HasFatalFailure()) return;
    }
    std::printf("soak: decoded %u, repaired %u, corrected %u, failed %u, wrong %u\n",
                counts.decoded, counts.repaired, counts.corrected, counts.failed, counts.wrong);
    EXPECT_EQ(counts.wrong, 0u);
    // A soak that decodes nothing shows nothing.
    EXPECT_GT(counts.decoded + counts.repaired + counts.corrected, sets / 2);
}

}  // namespace
