// Sets crafted to tempt a decoder into calling a wrong file whole, each made
// by the encoder in the test: parts of two encodings, a line with two
// passing repairs, footers all damaged, a sender's copy with another time,
// a set without its first part, a long name. For every row and after every
// step: no file is written whole unless it is the original, byte for byte.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/sevenplus_test_sets.h"
#include "tests/harness/built_programs.h"
#include "tests/harness/companion_at_terminal.h"
#include "tests/harness/files.h"
#include "tests/harness/pty_session.h"
#include "tests/harness/row_name.h"
#include "tests/harness/run_process.h"
#include "tests/harness/temporary_directory.h"
#include "tests/harness/tool_fixture.h"

namespace {

namespace fs = std::filesystem;
using karvelon::process::ProcessResult;
using karvelon::testing_support::read_file;
using karvelon::testing_support::write_file;
using TempDir = karvelon::testing_support::TemporaryDirectory;

// Makes sets with the real encoder, damages or mixes them, has auto7 decode them and checks the
// receiver's directory after each decoding. An Exchange holds the sender's original and the
// receiver's directory, and parts go from one to the other by copying. When a decoding leaves a
// report, answer_report has the encoder turn it into a correction, which the next decoding finds
// beside the kept data. decode brings the check with it; the terminal test at the end runs its own
// session and calls the check itself. File times are test data too, so they are set explicitly
// after each write of the original.
const fs::path kEncoder = fs::path(KARVELON_BUILD_DIR) / "bin/karvelon-7plus";
const fs::path kAuto7 = fs::path(karvelon::testing_support::kAuto7Path);
// 2000-03-20 12:00:00 UTC, and a later time of the same file.
constexpr std::time_t kSent = 953553600;
// One day on, 953640000, which the expected messages show as 21-03-2000 12:00:00.
constexpr std::time_t kTouched = kSent + 86400;

// Returns void because a failed ASSERT returns from the function it stands in; the caller carries
// on with the failure recorded.
void set_mtime(const fs::path& path, std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// A file that cannot be read by stat gives 0, which equals neither kSent nor kTouched, so a
// comparison with either fails.
std::time_t mtime_of(const fs::path& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

// No terminal: every question is answered no.
ProcessResult run(const fs::path& program, const fs::path& dir,
                  const std::vector<std::string>& arguments) {
    return karvelon::process::run_without_terminal(program, dir, arguments);
}

// A sender with one original, and a receiver's directory.
struct Exchange {
    TempDir sender;
    TempDir receiver;
    std::string name;
    // What a whole decoding must equal, not always what the sender's file holds now: rows
    // overwrite that file without touching this, and only the row that expects the new version
    // assigns it again.
    std::string bytes;

    Exchange(std::string file_name, std::string contents, std::time_t when = kSent)
        : name(std::move(file_name)), bytes(std::move(contents)) {
        // The parameters have been moved from, so the members are used here; the time is set after
        // the write, which would otherwise leave the current time.
        write_file(sender.path() / name, bytes);
        set_mtime(sender.path() / name, when);
    }
    // Encodes the original into dir (a directory of its own per encoding).
    ProcessResult encode(const fs::path& dir, const std::vector<std::string>& options) const {
        std::vector<std::string> arguments = options;
        arguments.push_back((sender.path() / name).string());
        // The encoder runs inside dir, so the parts land there, while the original is given by its
        // full path.
        return run(kEncoder, dir, arguments);
    }
    void copy_to_receiver(const fs::path& from, const std::string& part) const {
        // Overwriting lets a good part replace a damaged one received earlier; without it
        // copy_file throws on an existing name.
        fs::copy_file(from / part, receiver.path() / part, fs::copy_options::overwrite_existing);
    }
};

// The invariant: every file in dir is a received or kept file of the round
// trip, or the original under its name, byte for byte.
void expect_nothing_wrong(const fs::path& dir, const std::string& original_name,
                          const std::string& original) {
    // A directory without any decoded file passes, so rows that expect the file also check the
    // exit status or the file itself.
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename();
        // "data.p02" gives ".p02". The size test keeps substr from starting before the name; a
        // name of four characters or fewer gets no extension and is treated as a decoded file.
        const std::string ext = name.size() > 4 ? name.substr(name.size() - 4) : "";
        // Files with these extensions are skipped without a look at their contents. The originals
        // here end in .bin or .zip, so they are always compared.
        const bool round_trip = ext == ".7pl" || ext == ".7mf" || ext == ".7ix" || ext == ".err" ||
                                ext == ".cor" || (ext.size() == 4 && ext.starts_with(".p"));
        if (round_trip) continue;
        EXPECT_EQ(name, original_name) << "a file that is not the original's";
        // Compared as a bool, so a mismatch does not print both files into the log.
        EXPECT_TRUE(read_file(entry.path()) == original) << name << " is not the original";
    }
}

// Line n (0 is the first) of a part file, replaced.
void replace_line(const fs::path& file, std::size_t n, const std::string& line) {
    // The file is read, changed and written back whole, with a newline after each line, so the
    // other lines keep their text and their place.
    auto lines = karvelon::testing_support::lines_of(file);
    ASSERT_LT(n, lines.size());
    lines[n] = line;
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    write_file(file, text);
}

void remove_line(const fs::path& file, std::size_t n) {
    auto lines = karvelon::testing_support::lines_of(file);
    ASSERT_LT(n, lines.size());
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(n));
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    write_file(file, text);
}

// Two characters of the footer's blank run changed: past a one-character repair.
void damage_footer(const fs::path& file) {
    auto lines = karvelon::testing_support::lines_of(file);
    // Looked for by its first characters, not its place, because parts differ in length: the last
    // part of a set is often shorter.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].starts_with(" stop_7+.")) continue;
        std::string footer = lines[i];
        // The length and the start of the line stay as they were, so it is still found as a
        // footer. The line must have at least 51 characters.
        footer[45] = 'x';
        footer[50] = 'y';
        replace_line(file, i, footer);
        return;
    }
    // Reached when no line matched; otherwise the row would go on with an undamaged footer and
    // prove nothing.
    ADD_FAILURE() << "no footer in " << file;
}

// Takes names with a dot fourth from the end that is followed by p, such as "data.p02", or that
// end in ".7pl"; reports, corrections and kept decodings are left out.
std::vector<std::string> parts_of(const fs::path& dir) {
    std::vector<std::string> parts;
    for (const auto& n : karvelon::testing_support::names_in(dir))
        if (n.size() > 4 && n[n.size() - 4] == '.' &&
            (n[n.size() - 3] == 'p' || n.ends_with(".7pl")))
            parts.push_back(n);
    return parts;
}

// auto7 in the receiver's directory, with the invariant checked after it.
ProcessResult decode(const Exchange& x, const std::vector<std::string>& arguments = {},
                     const std::string& output_name = "") {
    ProcessResult r = run(kAuto7, x.receiver.path(), arguments);
    // The check runs whatever the exit status was, and the status is left to the caller.
    // output_name is needed only when the received file has another name than the original.
    expect_nothing_wrong(x.receiver.path(), output_name.empty() ? x.name : output_name, x.bytes);
    return r;
}

// The receiver's report answered by the sender's encoder, and the .cor put
// beside the kept decoding.
void answer_report(const Exchange& x, const std::string& base) {
    TempDir answer;
    // The report must exist, so a decoding that ended in 3 has to come first; copy_file throws
    // otherwise.
    fs::copy_file(x.receiver.path() / (base + ".err"), answer.path() / (base + ".err"));
    // The encoder reads the sender's file as it stands now, with its present time, so a row that
    // changes either must do so before this call.
    ProcessResult r = run(kEncoder, answer.path(), {base + ".err", x.sender.path().string() + "/"});
    ASSERT_EQ(r.exit_code(), 0) << r.output;
    // Does not overwrite, so a second answer for the same base throws while the earlier .cor is
    // still there.
    fs::copy_file(answer.path() / (base + ".cor"), x.receiver.path() / (base + ".cor"));
}

// One scenario: run builds everything it needs when called, and what serves as the trace and as
// the source of the test's name.
struct Row {
    const char* what;
    std::function<void()> run;
};

// One test each, so that one row runs alone.
std::vector<Row> never_wrong_rows() {
    return {
        {"parts of two encodings of one name and size",
         [] {
             Exchange x("data.bin", karvelon::test_sets::file_bytes(1240, 1));
             TempDir first, second;
             ASSERT_EQ(x.encode(first.path(), {"-s", "8"}).exit_code(), 0);
             // Sent again another day: the same name and size, other bytes.
             write_file(x.sender.path() / x.name, karvelon::test_sets::file_bytes(1240, 2));
             // Set after the write, which changes the time itself; this is the time the message
             // below must name.
             set_mtime(x.sender.path() / x.name, kTouched);
             ASSERT_EQ(x.encode(second.path(), {"-s", "8"}).exit_code(), 0);
             x.copy_to_receiver(first.path(), "data.p01");
             x.copy_to_receiver(second.path(), "data.p02");
             x.copy_to_receiver(first.path(), "data.p03");
             ProcessResult r = decode(x);
             // For auto7 these rows expect 2 when it refuses the set or the correction, 3 when
             // lines are lost and a report is left, and 0 when the file is whole.
             EXPECT_EQ(r.exit_code(), 2) << r.output;
             EXPECT_NE(r.output.find("data.p02: deel 2 hoort bij een andere verzending (tijd "
                                     "21-03-2000 12:00:00)."),
                       std::string::npos)
                 << r.output;
             // Three parts and, below, three names in all: together they show that there is
             // nothing in the directory but the parts.
             EXPECT_EQ(parts_of(x.receiver.path()).size(), 3u);
             EXPECT_EQ(karvelon::testing_support::names_in(x.receiver.path()).size(), 3u)
                 << "nothing kept or reported for a mix";
         }},
        {"-x: the first sending damaged, the file sent again re-encoded",
         [] {
             Exchange x("data.bin", karvelon::test_sets::file_bytes(1240, 3));
             TempDir first, second;
             ASSERT_EQ(x.encode(first.path(), {"-s", "8"}).exit_code(), 0);
             // Only the time changes here, not the bytes, so the two encodings carry the same
             // contents.
             set_mtime(x.sender.path() / x.name, kTouched);
             ASSERT_EQ(x.encode(second.path(), {"-s", "8"}).exit_code(), 0);
             remove_line(first.path() / "data.p02", 3);
             // Each part of the first sending stands between a mail line and a closing 73, which
             // the split has to leave out; the second sending follows without such lines.
             std::string capture;
             for (const char* p : {"data.p01", "data.p02", "data.p03"})
                 capture += "Subject: data\n" + read_file(first.path() / p) + "73\n";
             for (const char* p : {"data.p01", "data.p02", "data.p03"})
                 capture += read_file(second.path() / p);
             write_file(x.receiver.path() / "session.log", capture);
             ProcessResult split = run(kEncoder, x.receiver.path(), {"-x", "session.log"});
             // All three sent again: that encoding is taken whole, the first
             // left out, and the exit status says so.
             EXPECT_EQ(split.exit_code(), 3) << split.output;
             // The log has to go before decode: .log is not among the extensions the check skips,
             // so it would count as a wrong file.
             fs::remove(x.receiver.path() / "session.log");
             for (const char* p : {"data.p01", "data.p02", "data.p03"})
                 EXPECT_TRUE(read_file(x.receiver.path() / p) == read_file(second.path() / p)) << p;
             ProcessResult r = decode(x);
             EXPECT_EQ(r.exit_code(), 0) << r.output;
             // Both encodings hold the same bytes, so only the time tells which of them was
             // decoded.
             EXPECT_EQ(mtime_of(x.receiver.path() / x.name), kTouched);
         }},
        {"-x: only the damaged part sent again, from another encoding",
         [] {
             Exchange x("data.bin", karvelon::test_sets::file_bytes(1240, 4));
             TempDir first, second;
             ASSERT_EQ(x.encode(first.path(), {"-s", "8"}).exit_code(), 0);
             write_file(x.sender.path() / x.name, karvelon::test_sets::file_bytes(1240, 5));
             set_mtime(x.sender.path() / x.name, kTouched);
             ASSERT_EQ(x.encode(second.path(), {"-s", "8"}).exit_code(), 0);
             // The sender's copy of the first sending, as it was.
             write_file(x.sender.path() / x.name, karvelon::test_sets::file_bytes(1240, 4));
             // The time is put back along with the bytes because answer_report encodes from this
             // copy; with kTouched left on it auto7 would refuse the correction, as a later row
             // shows.
             set_mtime(x.sender.path() / x.name, kSent);
             remove_line(first.path() / "data.p02", 3);
             // Part 2 comes twice: damaged from the first sending, and whole at the end from the
             // second.
             std::string capture =
                 read_file(first.path() / "data.p01") + read_file(first.path() / "data.p02") +
                 read_file(first.path() / "data.p03") + read_file(second.path() / "data.p02");
             write_file(x.receiver.path() / "session.log", capture);
             ProcessResult split = run(kEncoder, x.receiver.path(), {"-x", "session.log"});
             EXPECT_EQ(split.exit_code(), 3) << split.output;
             EXPECT_NE(split.output.find("hoort bij een andere verzending van 'data.p02' (tijd "
                                         "21-03-2000 12:00:00); overgeslagen."),
                       std::string::npos)
                 << split.output;
             fs::remove(x.receiver.path() / "session.log");
             // The damaged part stays, since the whole one would bring in bytes of another file;
             // the lost line comes from the sender through the correction.
             EXPECT_TRUE(read_file(x.receiver.path() / "data.p02") ==
                         read_file(first.path() / "data.p02"));
             ProcessResult r = decode(x);
             EXPECT_EQ(r.exit_code(), 3) << r.output;
             answer_report(x, "data");
             r = decode(x);
             EXPECT_EQ(r.exit_code(), 0) << r.output;
             EXPECT_TRUE(fs::exists(x.receiver.path() / x.name));
         }},
        {"a line with two repairs that pass both checks",
         [] {
             // Part 2, line 3 of -s 8: file line 11.
             const auto twin = karvelon::test_sets::find_twin_line(3, 77);
             // The premise of the row: the sent line and its twin both pass the checks and the
             // damaged one does not, so the checks alone cannot tell which of the two was sent.
             ASSERT_TRUE(karvelon::test_sets::data_line_passes(twin.sent));
             ASSERT_TRUE(karvelon::test_sets::data_line_passes(twin.twin));
             ASSERT_FALSE(karvelon::test_sets::data_line_passes(twin.damaged));
             std::string bytes = karvelon::test_sets::file_bytes(1240, 6);
             std::copy(twin.bytes.begin(), twin.bytes.end(),
                       bytes.begin() + std::ptrdiff_t{11} * 62);
             Exchange x("data.bin", bytes);
             TempDir sent;
             ASSERT_EQ(x.encode(sent.path(), {"-s", "8"}).exit_code(), 0);
             ASSERT_EQ(karvelon::testing_support::lines_of(sent.path() / "data.p02").at(4),
                       twin.sent);
             for (const char* p : {"data.p01", "data.p02", "data.p03"})
                 x.copy_to_receiver(sent.path(), p);
             replace_line(x.receiver.path() / "data.p02", 4, twin.damaged);
             ProcessResult r = decode(x);
             EXPECT_EQ(r.exit_code(), 3) << r.output;
             // The same line counted in two ways: data lines from 0 give 003, lines of text from 1
             // give 5.
             EXPECT_NE(r.output.find("data.p02: regel 003 onherstelbaar (tekstregel 5)."),
                       std::string::npos)
                 << r.output;
             answer_report(x, "data");
             r = decode(x);
             EXPECT_EQ(r.exit_code(), 0) << r.output;
             EXPECT_TRUE(fs::exists(x.receiver.path() / x.name));
         }},
        {"every footer damaged and a line lost",
         [] {
             Exchange x("data.bin", karvelon::test_sets::file_bytes(1240, 7));
             TempDir sent;
             ASSERT_EQ(x.encode(sent.path(), {"-s", "8"}).exit_code(), 0);
             for (const char* p : {"data.p01", "data.p02", "data.p03"}) {
                 x.copy_to_receiver(sent.path(), p);
                 // Done to the receiver's copy, so the parts in sent stay as they were encoded.
                 damage_footer(x.receiver.path() / p);
             }
             remove_line(x.receiver.path() / "data.p03", 2);
             ProcessResult r = decode(x);
             EXPECT_EQ(r.exit_code(), 3) << r.output;
             answer_report(x, "data");
             // The kept time is unknown: the correction's is taken.
             r = decode(x);
             EXPECT_EQ(r.exit_code(), 0) << r.output;
             EXPECT_EQ(mtime_of(x.receiver.path() / x.name), kSent);
         }},
        {"the sender's copy has another time than the one sent",
         [] {
             Exchange x("data.bin", karvelon::test_sets::file_bytes(1240, 8));
             TempDir sent;
             ASSERT_EQ(x.encode(sent.path(), {"-s", "8"}).exit_code(), 0);
             for (const char* p : {"data.p01", "data.p02", "data.p03"})
                 x.copy_to_receiver(sent.path(), p);
             remove_line(x.receiver.path() / "data.p01", 5);
             // This decoding comes before the touch below, so the kept data goes back to the file
             // as it was sent, with time kSent.
             EXPECT_EQ(decode(x).exit_code(), 3);
             // Touched since it was sent; the bytes are the same.
             set_mtime(x.sender.path() / x.name, kTouched);
             answer_report(x, "data");
             ProcessResult r = decode(x);
             // The bytes are equal, but the correction carries the later time, so auto7 stops and
             // writes no file until told otherwise.
             EXPECT_EQ(r.exit_code(), 2) << r.output;
             EXPECT_NE(r.output.find("de kopie van de afzender heeft een andere tijd "
                                     "(21-03-2000 12:00:00) dan het verzonden bestand "
                                     "(20-03-2000 12:00:00)"),
                       std::string::npos)
                 << r.output;
             EXPECT_NE(r.output.find("auto7 -f data.cor"), std::string::npos) << r.output;
             EXPECT_FALSE(fs::exists(x.receiver.path() / x.name));
             // The .cor is still in the directory, so -f alone is enough to apply it.
             r = decode(x, {"-f"});
             EXPECT_EQ(r.exit_code(), 0) << r.output;
             // The time is that of the file as sent, not the later one from the sender's copy.
             EXPECT_EQ(mtime_of(x.receiver.path() / x.name), kSent);
             EXPECT_FALSE(fs::exists(x.receiver.path() / "data.7mf"));
         }},
        {"the first part missing",
         [] {
             Exchange x("data.bin", karvelon::test_sets::file_bytes(1240, 9));
             TempDir sent;
             ASSERT_EQ(x.encode(sent.path(), {"-s", "8"}).exit_code(), 0);
             for (const char* p : {"data.p02", "data.p03"}) x.copy_to_receiver(sent.path(), p);
             // First auto7 has to find the set by itself, then it is given the base name; the
             // answer must be the same, and nothing is put back between the two runs.
             for (const auto& arguments :
                  {std::vector<std::string>{}, std::vector<std::string>{"data"}}) {
                 ProcessResult r = decode(x, arguments);
                 EXPECT_EQ(r.exit_code(), 2) << r.output;
                 EXPECT_NE(r.output.find("'data.p01' ontbreekt; alle delen zijn nodig."),
                           std::string::npos)
                     << r.output;
             }
         }},
        {"a name longer than the set carries",
         [] {
             // 70 + 4 = 74 bytes. Cut to 60, the name keeps its extension and loses 14 of the n's:
             // 56 + 4.
             const std::string name = std::string(70, 'n') + ".zip";
             Exchange x(name, karvelon::test_sets::file_bytes(500, 10));
             TempDir sent;
             ProcessResult e = x.encode(sent.path(), {});
             ASSERT_EQ(e.exit_code(), 0) << e.output;
             const std::string received = std::string(56, 'n') + ".zip";
             EXPECT_NE(e.output.find("Naam ingekort tot 60 bytes; de ontvanger krijgt '" +
                                     received + "'."),
                       std::string::npos)
                 << e.output;
             x.copy_to_receiver(sent.path(), "nnnnnnnn.7pl");
             // The check is given the shortened name; with x.name it would report the decoded file
             // as a wrong one.
             ProcessResult r = decode(x, {}, received);
             EXPECT_EQ(r.exit_code(), 0) << r.output;
             EXPECT_TRUE(read_file(x.receiver.path() / received) == x.bytes);
         }},
        {"-x: a session log over 64 MiB with the set at its end",
         [] {
             Exchange x("data.bin", karvelon::test_sets::file_bytes(1240, 12));
             TempDir sent;
             ASSERT_EQ(x.encode(sent.path(), {"-s", "8"}).exit_code(), 0);
             {
                 std::string chatter;
                 while (chatter.size() < (1u << 20))
                     chatter += "PI8XYZ de PA0ABC> 73, the files follow later tonight\r\n";
                 // The stream closes at the end of this block, so the whole log is written out
                 // before the encoder reads it.
                 std::ofstream log(x.receiver.path() / "session.log", std::ios::binary);
                 // Each block of chatter is at least 1 MiB, so 65 of them put the first part
                 // beyond the 64 MiB mark.
                 for (int i = 0; i < 65; ++i) log << chatter;
                 for (const char* p : {"data.p01", "data.p02", "data.p03"})
                     log << read_file(sent.path() / p);
             }
             ProcessResult split = run(kEncoder, x.receiver.path(), {"-x", "session.log"});
             // 0 and not 3, as the log holds a single sending and no part is left out.
             EXPECT_EQ(split.exit_code(), 0) << split.output;
             fs::remove(x.receiver.path() / "session.log");
             ProcessResult r = decode(x);
             EXPECT_EQ(r.exit_code(), 0) << r.output;
             EXPECT_TRUE(fs::exists(x.receiver.path() / x.name));
         }},
        {"a whole copy after a damaged one: the kept decoding goes",
         [] {
             Exchange x("data.bin", karvelon::test_sets::file_bytes(1240, 11));
             TempDir sent;
             ASSERT_EQ(x.encode(sent.path(), {"-s", "8"}).exit_code(), 0);
             for (const char* p : {"data.p01", "data.p02", "data.p03"})
                 x.copy_to_receiver(sent.path(), p);
             remove_line(x.receiver.path() / "data.p02", 1);
             EXPECT_EQ(decode(x).exit_code(), 3);
             ASSERT_TRUE(fs::exists(x.receiver.path() / "data.7mf"));
             // Replaces the damaged part, so the set is whole without any correction.
             x.copy_to_receiver(sent.path(), "data.p02");
             ProcessResult r = decode(x, {"data"});
             EXPECT_EQ(r.exit_code(), 0) << r.output;
             // Once the file itself is there, the kept decoding and its index have no more use and
             // must be gone.
             EXPECT_FALSE(fs::exists(x.receiver.path() / "data.7mf"));
             EXPECT_FALSE(fs::exists(x.receiver.path() / "data.7ix"));
         }},
        {"a whole set of another version after a damaged one: the kept decoding stays",
         [] {
             Exchange x("data.bin", karvelon::test_sets::file_bytes(1240, 14));
             TempDir first, second;
             ASSERT_EQ(x.encode(first.path(), {"-s", "8"}).exit_code(), 0);
             for (const char* p : {"data.p01", "data.p02", "data.p03"})
                 x.copy_to_receiver(first.path(), p);
             remove_line(x.receiver.path() / "data.p02", 1);
             EXPECT_EQ(decode(x).exit_code(), 3);
             // Held in memory to compare with later: the file must stay the same, not merely
             // exist.
             const std::string kept = read_file(x.receiver.path() / "data.7mf");
             // The file changed at the sender and was sent again whole.
             x.bytes = karvelon::test_sets::file_bytes(1240, 15);
             write_file(x.sender.path() / x.name, x.bytes);
             set_mtime(x.sender.path() / x.name, kTouched);
             ASSERT_EQ(x.encode(second.path(), {"-s", "8"}).exit_code(), 0);
             for (const char* p : {"data.p01", "data.p02", "data.p03"})
                 x.copy_to_receiver(second.path(), p);
             ProcessResult r = decode(x, {"data"});
             EXPECT_EQ(r.exit_code(), 0) << r.output;
             // What was kept belongs to the first version, so a whole copy of the second must
             // neither remove it nor write over it.
             EXPECT_TRUE(read_file(x.receiver.path() / "data.7mf") == kept);
             EXPECT_TRUE(fs::exists(x.receiver.path() / "data.7ix"));
         }},
    };
}

// GoogleTest finds this by argument type and prints the row's description in place of its raw
// bytes.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.what;
}

class Auto7NeverWrong : public testing::TestWithParam<Row> {};

TEST_P(Auto7NeverWrong, NoFileIsCalledWholeUnlessItIsTheOriginal) {
    const Row& row = GetParam();
    SCOPED_TRACE(row.what);
    // A failed ASSERT in a row returns from its lambda; nothing follows here, so the test ends
    // with it.
    row.run();
}

// The names are made from the descriptions and must differ, as GoogleTest does not accept two
// equal names in one suite.
INSTANTIATE_TEST_SUITE_P(Rows, Auto7NeverWrong, testing::ValuesIn(never_wrong_rows()),
                         [](const testing::TestParamInfo<Row>& row) {
                             return karvelon::testing_support::row_name(row.param.what);
                         });

// At a terminal the operator who knows that the sender's copy was only
// touched may apply its correction all the same; a no writes nothing.
TEST(Auto7NeverWrong, AnotherTimeAtTheSenderIsAskedAtATerminal) {
    const std::string question =
        "Alleen toepassen als het bestand niet gewijzigd is. Toch toepassen? (j/n)";
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "j" : "n");
        Exchange x("data.bin", karvelon::test_sets::file_bytes(1240, 13));
        TempDir sent;
        ASSERT_EQ(x.encode(sent.path(), {"-s", "8"}).exit_code(), 0);
        for (const char* p : {"data.p01", "data.p02", "data.p03"})
            x.copy_to_receiver(sent.path(), p);
        remove_line(x.receiver.path() / "data.p02", 2);
        ASSERT_EQ(decode(x).exit_code(), 3);
        // After the decoding and before the answer, so that the correction carries a later time
        // than the kept data.
        set_mtime(x.sender.path() / x.name, kTouched);
        answer_report(x, "data");

        std::vector<std::string> environment = karvelon::pty::terminal_environment();
        environment.push_back("TZ=UTC");
        karvelon::pty::CompanionAtTerminal session(kAuto7, x.receiver.path(), {}, environment);
        // The question has to be on the screen before the directory is checked; an earlier look
        // would prove nothing.
        ASSERT_TRUE(session.wait_until([&] {
            return karvelon::pty::find_row(session, question) != 0;
        })) << session.dump();
        EXPECT_NE(karvelon::pty::find_row(session, "de kopie van de afzender heeft een andere"), 0)
            << session.dump();
        // Nothing is written while the question stands.
        EXPECT_FALSE(fs::exists(x.receiver.path() / x.name));
        // A carriage return is what the Enter key sends at a terminal.
        session.send(yes ? "j\r" : "n\r");
        // After a no, auto7 stops once more for Enter, and without that key wait_for_exit would
        // have nothing to wait for; after a yes it ends by itself.
        if (!yes) {
            ASSERT_TRUE(session.wait_until([&] {
                return karvelon::pty::find_row(session, "Druk op Enter") != 0;
            })) << session.dump();
            session.send("\r");
        }
        auto status = session.wait_for_exit();
        ASSERT_TRUE(status);
        EXPECT_TRUE(status->exited_with(yes ? 0 : 2)) << *status << session.dump();
        // This run did not go through decode, so the check is called here, for both answers.
        expect_nothing_wrong(x.receiver.path(), x.name, x.bytes);
        EXPECT_EQ(fs::exists(x.receiver.path() / x.name), yes);
        if (yes) {
            EXPECT_EQ(mtime_of(x.receiver.path() / x.name), kSent);
        } else {
            EXPECT_NE(karvelon::pty::find_row(session, "Niets geschreven."), 0) << session.dump();
            // A no must leave the kept decoding in place, so that the correction can still be
            // applied later.
            EXPECT_TRUE(fs::exists(x.receiver.path() / "data.7mf"));
        }
    }
}

}  // namespace
