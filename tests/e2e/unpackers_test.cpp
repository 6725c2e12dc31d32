// The companions pkunzip, arj and lha as the dialogue runs them: real
// processes in a scratch directory, on archives made at test time by Debian's
// zip and arj, and on an LZH archive built here byte by byte (Debian ships no
// LZH maker).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/files.h"
#include "tests/harness/pty_session.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kCompanions = fs::path(KARVELON_BUILD_DIR) / "libexec/karvelon/companions";

class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_;
};

class SpawnActions {
  public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_;
};

struct Outcome {
    bool finished = false;  // false: killed at the deadline
    int exit_code = -1;     // when it exited normally
    std::string output;     // stdout and stderr together, in order
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
    return out << "finished=" << outcome.finished << " exit=" << outcome.exit_code << " output:\n"
               << outcome.output;
}

// Runs program (looked up along the test's own PATH when it has no slash)
// in directory, with PATH set to search_path and standard input at end of
// file, as a command has it in CI. A program still running after the
// deadline (a companion that keeps starting itself, say) is killed.
Outcome run(const std::string& program, const std::vector<std::string>& arguments,
            const fs::path& directory, const std::string& search_path) {
    Outcome outcome;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2: " << std::strerror(errno);
        return outcome;
    }
    Fd read_end(fds[0]);
    Fd write_end(fds[1]);

    SpawnActions actions;
    posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(actions.get(), write_end.get(), 1);
    posix_spawn_file_actions_adddup2(actions.get(), write_end.get(), 2);
    posix_spawn_file_actions_addchdir_np(actions.get(), directory.c_str());

    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    std::vector<std::string> variables{"PATH=" + search_path, "LC_ALL=C"};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        if (!variable.starts_with("PATH=") && !variable.starts_with("LC_ALL=")) {
            variables.emplace_back(variable);
        }
    }
    std::vector<char*> envp;
    envp.reserve(variables.size() + 1);
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    pid_t child = -1;
    const int error = program.find('/') == std::string::npos
                          ? posix_spawnp(&child, program.c_str(), actions.get(), nullptr,
                                         argv.data(), envp.data())
                          : posix_spawn(&child, program.c_str(), actions.get(), nullptr,
                                        argv.data(), envp.data());
    if (error != 0) {
        ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(error);
        return outcome;
    }
    // Only the child holds the write end now, so end of file means it has ended.
    write_end.reset();

    const auto deadline = std::chrono::steady_clock::now() + 30s;
    bool timed_out = false;
    char buffer[4096];
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left <= 0ms) {
            timed_out = true;
            break;
        }
        pollfd waiting{read_end.get(), POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        const ssize_t n = ::read(read_end.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        outcome.output.append(buffer, static_cast<std::size_t>(n));
    }
    if (timed_out) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.finished = !timed_out && WIFEXITED(status);
    if (WIFEXITED(status)) outcome.exit_code = WEXITSTATUS(status);
    return outcome;
}

using karvelon::testing_support::read_file;
using karvelon::testing_support::write_file;

// The CRC that LZH headers carry: CRC-16 with the reflected polynomial 0xA001.
std::uint16_t lzh_crc(std::string_view data) {
    std::uint16_t crc = 0;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) != 0 ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                                 : static_cast<std::uint16_t>(crc >> 1);
        }
    }
    return crc;
}

void append_le(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// One stored (-lh0-) member with a level-0 header: size byte, checksum of
// the rest, method, packed and original size, DOS time stamp, attribute,
// level, name (DOS separators), CRC of the data; then the data itself.
std::string lzh_member(std::string_view name, std::string_view data) {
    std::string header = "-lh0-";
    append_le(header, static_cast<std::uint32_t>(data.size()), 4);
    append_le(header, static_cast<std::uint32_t>(data.size()), 4);
    append_le(header, 0x5A8C7000, 4);  // 12 April 2025, 14:00
    header += '\x20';                  // archive attribute
    header += '\0';                    // header level 0
    header += static_cast<char>(name.size());
    header += name;
    append_le(header, lzh_crc(data), 2);
    unsigned checksum = 0;
    for (unsigned char byte : header) checksum += byte;
    return std::string{static_cast<char>(header.size()), static_cast<char>(checksum & 0xFF)} +
           header + std::string(data);
}

// The test's own PATH, where Debian's zip, unzip, arj and lhasa are.
std::string system_path() {
    const char* path = std::getenv("PATH");
    return path != nullptr ? path : "/usr/bin:/bin";
}

constexpr std::string_view kFirst = "een\n";
constexpr std::string_view kSecond = "twee\n";

enum class Kind { kZip, kArj, kLzh };

// A scratch directory with one archive of each kind, all holding a.txt and
// sub/b.txt, and an empty directory to unpack in.
class Unpackers : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "karvelon-unpackers-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        const fs::path source = root_ / "source";
        fs::create_directories(source / "sub");
        write_file(source / "a.txt", kFirst);
        write_file(source / "sub/b.txt", kSecond);
        fs::create_directories(root_ / "archives");
        fs::create_directories(work());

        const Outcome zip = run("zip", {"-q", "-r", archive(Kind::kZip).string(), "a.txt", "sub"},
                                source, system_path());
        ASSERT_EQ(zip.exit_code, 0) << zip;
        const Outcome arj = run("arj", {"a", archive(Kind::kArj).string(), "a.txt", "sub/b.txt"},
                                source, system_path());
        ASSERT_EQ(arj.exit_code, 0) << arj;
        write_file(archive(Kind::kLzh),
                   lzh_member("a.txt", kFirst) + lzh_member("sub\\b.txt", kSecond) + '\0');
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    fs::path archive(Kind kind) const {
        constexpr std::array<const char*, 3> kNames{"DATA.ZIP", "DATA.ARJ", "DATA.LZH"};
        return root_ / "archives" / kNames[static_cast<std::size_t>(kind)];
    }
    fs::path work() const { return root_ / "work"; }
    void place(Kind kind, const std::string& name) const {
        fs::create_directories((work() / name).parent_path());
        fs::copy_file(archive(kind), work() / name);
    }
    static std::string companion(const std::string& name) { return (kCompanions / name).string(); }
    // The companions first, then the system, as the launcher arranges it.
    static std::string normal_path() { return kCompanions.string() + ":" + system_path(); }

    // What is in work() now, apart from the archives placed there.
    void expect_unpacked(bool with_folders) const {
        EXPECT_EQ(read_file(work() / "a.txt"), kFirst);
        if (with_folders) {
            EXPECT_EQ(read_file(work() / "sub/b.txt"), kSecond);
            EXPECT_FALSE(fs::exists(work() / "b.txt"));
        } else {
            EXPECT_EQ(read_file(work() / "b.txt"), kSecond);
            EXPECT_FALSE(fs::exists(work() / "sub"));
        }
    }

    fs::path root_;
};

struct UnpackCase {
    const char* command;
    std::vector<std::string> arguments;
    Kind kind;
    const char* name_on_disk;
    bool with_folders;
};

TEST_F(Unpackers, UnpackTheArchiveFoundInAnyCase) {
    const UnpackCase cases[] = {
        {"pkunzip", {"DATA"}, Kind::kZip, "DATA.ZIP", false},
        {"pkunzip", {"DATA"}, Kind::kZip, "data.zip", false},
        {"pkunzip", {"data"}, Kind::kZip, "DATA.ZIP", false},
        {"pkunzip", {"DATA.zip"}, Kind::kZip, "DATA.ZIP", false},
        {"pkunzip", {"DATA"}, Kind::kZip, "DATA", false},
        {"pkunzip", {"-d", "DATA"}, Kind::kZip, "DATA.ZIP", true},
        {"pkunzip", {"-D", "data"}, Kind::kZip, "Data.Zip", true},
        {"pkunzip", {"in/DATA"}, Kind::kZip, "in/data.zip", false},
        {"arj", {"e", "DATA"}, Kind::kArj, "DATA.ARJ", false},
        {"arj", {"e", "data"}, Kind::kArj, "DATA.ARJ", false},
        {"arj", {"E", "DATA"}, Kind::kArj, "data.arj", false},
        {"arj", {"e", "in/DATA"}, Kind::kArj, "in/Data.Arj", false},
        {"lha", {"e", "DATA"}, Kind::kLzh, "DATA.LZH", false},
        {"lha", {"e", "data"}, Kind::kLzh, "DATA.LZH", false},
        {"lha", {"e", "DATA"}, Kind::kLzh, "data.lha", false},
        {"lha", {"E", "Data"}, Kind::kLzh, "DATA.LHA", false},
    };
    for (const UnpackCase& c : cases) {
        std::string call = c.command;
        for (const std::string& argument : c.arguments) call += " " + argument;
        SCOPED_TRACE(call + " with " + c.name_on_disk);
        fs::remove_all(work());
        place(c.kind, c.name_on_disk);

        const Outcome outcome = run(companion(c.command), c.arguments, work(), normal_path());

        ASSERT_TRUE(outcome.finished) << outcome;
        EXPECT_EQ(outcome.exit_code, 0) << outcome;
        expect_unpacked(c.with_folders);
    }
}

TEST_F(Unpackers, PkunzipUnpacksOnlyTheMembersNamed) {
    place(Kind::kZip, "DATA.ZIP");
    const Outcome outcome = run(companion("pkunzip"), {"DATA", "a.txt"}, work(), normal_path());
    EXPECT_EQ(outcome.exit_code, 0) << outcome;
    EXPECT_EQ(read_file(work() / "a.txt"), kFirst);
    EXPECT_FALSE(fs::exists(work() / "b.txt"));
}

// Directories, longer names and other file-set files that lie about in the
// decoding directory are not the archive.
TEST_F(Unpackers, AMissingArchiveIsNamedAndFails) {
    for (const char* decoy : {"data.zip", "Data.Arj", "DATA.LZH", "data.lha"}) {
        fs::create_directories(work() / decoy);
    }
    write_file(work() / "DATA1.ZIP", "x");
    write_file(work() / "DATA.P01", "x");
    struct Case {
        const char* command;
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {"pkunzip", {"DATA"}, "pkunzip: DATA niet gevonden (ook niet als DATA.ZIP)\n"},
        {"pkunzip", {"-d", "DATA"}, "pkunzip: DATA niet gevonden (ook niet als DATA.ZIP)\n"},
        {"arj", {"e", "DATA"}, "arj: DATA niet gevonden (ook niet als DATA.ARJ)\n"},
        {"lha", {"e", "DATA"}, "lha: DATA niet gevonden (ook niet als DATA.LZH of DATA.LHA)\n"},
        {"lha",
         {"e", "sub/DATA"},
         "lha: sub/DATA niet gevonden (ook niet als sub/DATA.LZH of sub/DATA.LHA)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome outcome = run(companion(c.command), c.arguments, work(), normal_path());
        ASSERT_TRUE(outcome.finished) << outcome;
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_EQ(outcome.output, c.message);
    }
}

TEST_F(Unpackers, PkunzipRefusesWhatItCannotMeanAndSaysHow) {
    place(Kind::kZip, "DATA.ZIP");
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{}, "gebruik: pkunzip [-d] NAAM [BESTAND...]\n"},
        {{"-d"}, "gebruik: pkunzip [-d] NAAM [BESTAND...]\n"},
        {{"-o", "DATA"}, "pkunzip: onbekende optie -o\ngebruik: pkunzip [-d] NAAM [BESTAND...]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome outcome = run(companion("pkunzip"), c.arguments, work(), normal_path());
        EXPECT_EQ(outcome.exit_code, 2);
        EXPECT_EQ(outcome.output, c.message);
        EXPECT_FALSE(fs::exists(work() / "a.txt"));
    }
}

// Forms other than "e NAME" reach arj and lhasa unchanged: x keeps the
// folders (arj's -y lets it make them unasked), l only lists.
TEST_F(Unpackers, OtherFormsPassThroughUnchanged) {
    struct Case {
        const char* command;
        std::vector<std::string> arguments;
        Kind kind;
        bool unpacks;
        const char* shown;
    };
    const Case cases[] = {
        {"arj", {"x", "DATA.ARJ", "-y"}, Kind::kArj, true, "sub/b.txt"},
        {"lha", {"x", "DATA.LZH"}, Kind::kLzh, true, "sub/b.txt"},
        {"arj", {"l", "DATA.ARJ"}, Kind::kArj, false, "b.txt"},
        {"lha", {"l", "DATA.LZH"}, Kind::kLzh, false, "sub/b.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.arguments[0]);
        fs::remove_all(work());
        place(c.kind, c.arguments[1]);
        const Outcome outcome = run(companion(c.command), c.arguments, work(), normal_path());
        EXPECT_EQ(outcome.exit_code, 0) << outcome;
        EXPECT_NE(outcome.output.find(c.shown), std::string::npos) << outcome;
        if (c.unpacks) {
            expect_unpacked(true);
        } else {
            EXPECT_FALSE(fs::exists(work() / "a.txt"));
        }
    }
}

// The real programs ask before they overwrite; with no one to answer (input
// at end of file) the file stays as it was.
TEST_F(Unpackers, AnExistingFileIsNotOverwrittenUnasked) {
    struct Case {
        const char* command;
        std::vector<std::string> arguments;
        Kind kind;
        const char* question;
    };
    const Case cases[] = {
        {"pkunzip", {"DATA"}, Kind::kZip, "replace a.txt?"},
        {"pkunzip", {"-d", "DATA"}, Kind::kZip, "replace a.txt?"},
        {"arj", {"e", "DATA"}, Kind::kArj, "Overwrite?"},
        {"lha", {"e", "DATA"}, Kind::kLzh, "OverWrite ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        fs::remove_all(work());
        place(c.kind, archive(c.kind).filename().string());
        write_file(work() / "a.txt", "oud\n");
        const Outcome outcome = run(companion(c.command), c.arguments, work(), normal_path());
        ASSERT_TRUE(outcome.finished) << outcome;
        EXPECT_NE(outcome.output.find(c.question), std::string::npos) << outcome;
        EXPECT_EQ(read_file(work() / "a.txt"), "oud\n");
    }
}

bool screen_shows(const karvelon::pty::PtySession& session, std::string_view text) {
    for (int row = 1; row <= session.rows(); ++row) {
        if (session.row_text(row).find(text) != std::string::npos) return true;
    }
    return false;
}

// At a terminal the question is the operator's: y replaces the file, n keeps it.
TEST_F(Unpackers, TheOperatorAnswersTheOverwriteQuestion) {
    struct Step {
        const char* question;
        const char* answer;
    };
    struct Case {
        const char* command;
        std::vector<std::string> arguments;
        Kind kind;
        std::vector<Step> steps;
        std::string_view left;
        // arj counts a file it skipped as an error, so the companion says
        // so and waits for Enter; unzip and lhasa end well.
        const char* failure;
    };
    const Case cases[] = {
        {"pkunzip", {"DATA"}, Kind::kZip, {{"replace a.txt?", "y\r"}}, kFirst, nullptr},
        {"pkunzip", {"DATA"}, Kind::kZip, {{"replace a.txt?", "n\r"}}, "oud\n", nullptr},
        {"arj", {"e", "DATA"}, Kind::kArj, {{"Overwrite?", "y\r"}}, kFirst, nullptr},
        // arj then offers another name for the new file.
        {"arj",
         {"e", "DATA"},
         Kind::kArj,
         {{"Overwrite?", "n\r"}, {"OK to extract to a new filename?", "n\r"}},
         "oud\n",
         "arj: arj is mislukt (afsluitstatus 2); zie de melding hierboven"},
        {"lha", {"e", "DATA"}, Kind::kLzh, {{"OverWrite ?", "y\r"}}, kFirst, nullptr},
        {"lha", {"e", "DATA"}, Kind::kLzh, {{"OverWrite ?", "n\r"}}, "oud\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " answered " + c.steps[0].answer);
        fs::remove_all(work());
        place(c.kind, archive(c.kind).filename().string());
        write_file(work() / "a.txt", "oud\n");
        std::vector<std::string> environment = karvelon::pty::terminal_environment();
        for (std::string& variable : environment) {
            if (variable.starts_with("PATH=")) variable = "PATH=" + normal_path();
        }

        karvelon::pty::PtySession session(25, 80);
        session.start({.program = kCompanions / c.command,
                       .arguments = c.arguments,
                       .environment = environment,
                       .working_directory = work(),
                       .stdout_file = {}});
        for (const Step& step : c.steps) {
            ASSERT_TRUE(session.wait_until([&] { return screen_shows(session, step.question); }))
                << session.output();
            session.send(step.answer);
        }
        if (c.failure != nullptr) {
            ASSERT_TRUE(session.wait_until([&] {
                const int row = session.cursor().row;
                return row > 1 && session.row_text(row - 1).starts_with(c.failure) &&
                       session.row_text(row).starts_with("Druk op Enter om verder te gaan") &&
                       session.cursor().column == 32;
            })) << session.dump();
            EXPECT_TRUE(session.running());
            session.send("\r");
        }
        const auto status = session.wait_for_exit();
        ASSERT_TRUE(status.has_value()) << session.output();
        EXPECT_TRUE(status->exited()) << *status;
        EXPECT_EQ(read_file(work() / "a.txt"), c.left);
        EXPECT_EQ(read_file(work() / "b.txt"), kSecond);
    }
}

// The real program's failure is the companion's failure. lhasa takes any
// bytes without a header for an empty archive, so its broken archive is a
// member whose data does not match its CRC.
TEST_F(Unpackers, ABrokenArchiveFailsWithTheProgramsStatus) {
    std::string bad_lzh = lzh_member("a.txt", kFirst) + '\0';
    bad_lzh[bad_lzh.size() - 2] ^= 0x20;
    struct Case {
        const char* command;
        std::vector<std::string> arguments;
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"pkunzip", {"DATA"}, "DATA.ZIP", "dit is geen archief\n"},
        {"arj", {"e", "DATA"}, "DATA.ARJ", "dit is geen archief\n"},
        {"lha", {"e", "DATA"}, "DATA.LZH", bad_lzh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        fs::remove_all(work());
        fs::create_directories(work());
        write_file(work() / c.name, c.bytes);
        const Outcome outcome = run(companion(c.command), c.arguments, work(), normal_path());
        ASSERT_TRUE(outcome.finished) << outcome;
        EXPECT_NE(outcome.exit_code, 0) << outcome;
    }
}

// Without the Debian program the companion says which package to install,
// also when copies of the companions themselves stand along PATH (a link
// named lha, as Debian's alternative for lhasa is, and a second copy of arj
// before and after the first).
TEST_F(Unpackers, AMissingProgramIsNamedWithItsPackage) {
    const fs::path copies = root_ / "copies";
    fs::create_directories(copies);
    fs::copy_file(kCompanions / "arj", copies / "arj");
    fs::create_symlink(kCompanions / "lha", copies / "lha");
    const std::string path = copies.string() + ":" + kCompanions.string() + ":" + copies.string();
    struct Case {
        std::string program;
        std::vector<std::string> arguments;
        Kind kind;
        const char* message;
    };
    const Case cases[] = {
        {companion("pkunzip"),
         {"DATA"},
         Kind::kZip,
         "unzip is niet geinstalleerd: apt-get install unzip\n"},
        {companion("arj"),
         {"e", "DATA"},
         Kind::kArj,
         "arj is niet geinstalleerd: apt-get install arj\n"},
        {(copies / "arj").string(),
         {"e", "DATA"},
         Kind::kArj,
         "arj is niet geinstalleerd: apt-get install arj\n"},
        {companion("lha"),
         {"e", "DATA"},
         Kind::kLzh,
         "lhasa is niet geinstalleerd: apt-get install lhasa\n"},
        {(copies / "lha").string(),
         {"l", "DATA.LZH"},
         Kind::kLzh,
         "lhasa is niet geinstalleerd: apt-get install lhasa\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program + " " + c.arguments[0]);
        fs::remove_all(work());
        place(c.kind, archive(c.kind).filename().string());
        const Outcome outcome = run(c.program, c.arguments, work(), path);
        ASSERT_TRUE(outcome.finished) << outcome;
        EXPECT_EQ(outcome.exit_code, 127);
        EXPECT_EQ(outcome.output, c.message);
    }
}

// Each copy of arj hands on only to an arj further along PATH, so a chain of
// copies, in whatever order, ends at the real one.
TEST_F(Unpackers, ArjReachesTheRealArjPastCopiesOfItself) {
    const fs::path copies = root_ / "copies";
    fs::create_directories(copies);
    fs::copy_file(kCompanions / "arj", copies / "arj");
    const std::string system = system_path();
    const std::string paths[] = {
        copies.string() + ":" + kCompanions.string() + ":" + copies.string() + ":" + system,
        kCompanions.string() + ":" + copies.string() + ":" + kCompanions.string() + ":" + system,
        kCompanions.string() + ":" + kCompanions.string() + ":" + system,
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        fs::remove_all(work());
        place(Kind::kArj, "data.ARJ");
        const std::string first = path.substr(0, path.find(':')) + "/arj";
        const Outcome outcome = run(first, {"e", "DATA"}, work(), path);
        ASSERT_TRUE(outcome.finished) << outcome;
        EXPECT_EQ(outcome.exit_code, 0) << outcome;
        expect_unpacked(false);
    }
}

}  // namespace
