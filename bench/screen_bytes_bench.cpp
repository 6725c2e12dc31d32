// Bytes the tool writes to the terminal over one whole dialogue, screen by
// screen (from one clearing of the screen to the next), against the least
// stream that shows the same screens (bench/screen_bytes_floors.h).
//
// The dialogue runs once in a pseudo-terminal through bin/karvelon: a real
// 7PLUS set of a ZIP archive decoded and unpacked by menu choice 1. The
// command interpreter is wrapped so that each command's output is marked
// (an APC string, which terminals ignore): the commands' bytes are not the
// tool's and count on neither side. The tool's bytes are cut into pieces
// at each command and at each answer typed; the floor has one piece for
// each. Both streams are replayed in libvterm, the commands' output between
// the pieces, and after every piece the two screens must agree in every
// cell, colour, blink, the cursor and its visibility.
//
// Run: build/.../bench/screen_bytes_bench [--pieces]   (--pieces: print the
// tool's pieces, escaped, to compare them with the floor's)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/raw_pty.h"
#include "bench/screen_bytes_floors.h"
#include "bench/screen_difference.h"
#include "tests/harness/pty_session.h"
#include "tests/harness/temporary_directory.h"

namespace {

namespace fs = std::filesystem;
using karvelon::pty::PtySession;

const fs::path kBuild = KARVELON_BUILD_DIR;
const fs::path kSets = fs::path(KARVELON_SOURCE_DIR) / "tests/fixtures/7plus";

constexpr std::string_view kCommandStarts = "\x1b_karvelon-command\x1b\\";
constexpr std::string_view kCommandEnds = "\x1b_karvelon-done\x1b\\";
// What the tool sends after a command that may have changed the terminal's modes.
constexpr std::string_view kModesReset = "\x1b[?1049;6;25l\x1b[?7h\x1b[4l\x1b(B\x0f\x1b[r";

struct Question {
    std::string_view prompt;  // as shown, up to the cursor
    const char* answer;
};
const Question kQuestions[] = {
    {"     7PL-file(s) decoderen: j/n? ", "j\r"},
    {"           EXTENSIE:? ", "1\r"},
    {"          Naam 7PL-file(s) zonder extensie:? ", "archive\r"},
    {"          Bestand uitpakken: j/n? ", "j\r"},
    {"Nummer: ? ", "1\r"},
    {"          Naam van ZIP-bestand zonder extensie:? ", "archive\r"},
};

// What a shell may have left: text, colours and attributes of its own, the
// cursor hidden somewhere.
constexpr std::string_view kDirtyStart =
    "\x1b[31;44;1;4;7mleft over\r\n\x1b[33mmore\x1b[?25l\x1b[12;40H\x1b[35m$ ";

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
}

// The question waits with its prompt on the cursor's row, the cursor shown
// right after it.
bool asked(const PtySession& s, std::string_view prompt) {
    const auto at = s.cursor();
    const int width = static_cast<int>(prompt.size());
    return s.cursor_visible() && at.column > width &&
           s.text(at.row, at.column - width, width) == prompt;
}

void make_start(const fs::path& start) {
    fs::create_directories(start);
    for (const char* part : {"archive.p01", "archive.p02", "archive.p03"}) {
        fs::copy_file(kSets / "archive-parts" / part, start / part);
    }
    std::ofstream(start / "7plus.exe") << "stand-in\n";
    std::ofstream(start / "auto7.exe") << "stand-in\n";
}

struct Recording {
    std::string output;
    std::vector<std::size_t> answered;  // where in the output each answer was typed
};

Recording record(const fs::path& root) {
    const fs::path start = root / "start";
    make_start(start);
    const fs::path wrapper = root / "cmd";
    {
        std::ofstream script(wrapper);
        // The interpreter's records pass through the wrapper, which vouches
        // for its marks as plain text of its own: so the tool sees the same
        // reports as from the interpreter alone.
        script
            << "#!/bin/bash\n"
            << "printf '\\033_karvelon-command\\033\\\\' >/dev/tty\n"
            << "report=$KARVELON_REPORT_FD\n"
            << "records=$(mktemp)\n"
            << "KARVELON_REPORT_FD=9 '" << (kBuild / "libexec/karvelon/karvelon-cmd").string()
            << "' \"$@\" 9>\"$records\"\n"
            << "status=$?\n"
            << "printf '\\033_karvelon-done\\033\\\\' >/dev/tty\n"
            << "[ -n \"$report\" ] && sed -z \"s|^plain=.*|plain=$$/$(stat -L -c %d/%i \"$0\")|\" "
               "\"$records\" "
               ">&\"$report\"\n"
            << "rm -f \"$records\"\n"
            << "exit $status\n";
    }
    fs::permissions(wrapper, fs::perms::owner_all);
    auto environment = karvelon::pty::terminal_environment();
    environment.push_back("COMSPEC=" + wrapper.string());

    PtySession session(25, 80);
    session.preload_screen(kDirtyStart);
    session.start({.program = kBuild / "bin/karvelon",
                   .arguments = {},
                   .environment = environment,
                   .working_directory = start,
                   .stdout_file = {}});
    Recording recording;
    for (const Question& question : kQuestions) {
        if (!session.wait_until([&] { return asked(session, question.prompt); })) {
            fail("no question \"" + std::string(question.prompt) + "\"\n" + session.dump());
        }
        session.pump();
        recording.answered.push_back(session.output().size());
        session.send(question.answer);
    }
    if (!session.wait_for_exit()) fail("the tool did not end\n" + session.dump());
    if (!fs::exists(start / "archive/readme.txt")) fail("the dialogue did not unpack the archive");
    recording.output = session.output();
    return recording;
}

struct Piece {
    bool command = false;
    std::string bytes;
};
using Screen = std::vector<Piece>;

// Where a clearing of the screen begins in a piece of the tool's own: at
// its erase, or at the colours sent just before it for the erase.
std::size_t clear_in(std::string_view bytes, std::size_t from) {
    const std::size_t erase = bytes.find("\x1b[2J", from);
    if (erase == std::string_view::npos) return erase;
    std::size_t at = erase;
    if (at > 0 && bytes[at - 1] == 'm') {
        std::size_t back = at - 1;
        while (back > 0 &&
               (bytes[back - 1] == ';' || (bytes[back - 1] >= '0' && bytes[back - 1] <= '9'))) {
            --back;
        }
        if (back >= 2 && bytes.substr(back - 2, 2) == "\x1b[") at = back - 2;
    }
    return at;
}

// The recording cut into pieces at commands and answers, and into screens at
// each clearing.
std::vector<Screen> screens_of(const Recording& recording) {
    const std::string& out = recording.output;
    std::vector<Piece> pieces;
    std::size_t at = 0;
    std::size_t next_answer = 0;
    while (at < out.size()) {
        const std::size_t command = out.find(kCommandStarts, at);
        std::size_t end = command == std::string::npos ? out.size() : command;
        if (next_answer < recording.answered.size() && recording.answered[next_answer] <= end) {
            end = recording.answered[next_answer++];
        }
        if (end > at) pieces.push_back({false, out.substr(at, end - at)});
        at = end;
        if (at == command) {
            const std::size_t done = out.find(kCommandEnds, command);
            if (done == std::string::npos) fail("a command's end is not marked");
            at = done + kCommandEnds.size();
            pieces.push_back({true, out.substr(command, at - command)});
        }
    }
    std::vector<Screen> screens(1);
    bool cleared = false;  // the screen being cut has had its clearing
    for (Piece& piece : pieces) {
        if (piece.command) {
            screens.back().push_back(std::move(piece));
            continue;
        }
        std::size_t from = 0;
        for (std::size_t clear = clear_in(piece.bytes, 0); clear != std::string::npos;
             clear = clear_in(piece.bytes, piece.bytes.find("\x1b[2J", clear) + 4)) {
            if (!cleared) {
                cleared = true;
                continue;
            }
            if (clear > from) {
                screens.back().push_back({false, piece.bytes.substr(from, clear - from)});
            }
            screens.emplace_back();
            from = clear;
        }
        if (from < piece.bytes.size()) screens.back().push_back({false, piece.bytes.substr(from)});
    }
    return screens;
}

std::string escaped(std::string_view bytes) {
    std::string s;
    for (const unsigned char c : bytes) {
        if (c == 0x1b) {
            s += "ESC";
        } else if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02x>", c);
            s += hex;
        } else {
            s += static_cast<char>(c);
        }
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const bool show_pieces = argc > 1 && std::string_view(argv[1]) == "--pieces";
    karvelon::testing_support::TemporaryDirectory root;
    const Recording recording = record(root.path());
    const std::vector<Screen> screens = screens_of(recording);
    const auto& floors = karvelon::bench::kLeastScreens;

    if (show_pieces) {
        for (std::size_t s = 0; s < screens.size(); ++s) {
            std::printf("screen %zu\n", s + 1);
            for (const Piece& piece : screens[s]) {
                if (piece.command) {
                    std::printf("  [command, %zu bytes]\n", piece.bytes.size());
                } else {
                    std::printf("  %zu: %s\n", piece.bytes.size(), escaped(piece.bytes).c_str());
                }
            }
        }
    }
    if (screens.size() != floors.size()) {
        fail("the dialogue drew " + std::to_string(screens.size()) +
             " screens, the floors are for " + std::to_string(floors.size()));
    }

    PtySession tool(25, 80);
    PtySession least(25, 80);
    tool.preload_screen(kDirtyStart);
    least.preload_screen(kDirtyStart);
    std::size_t tool_total = 0;
    std::size_t floor_total = 0;
    double worst = 0;
    std::printf("bytes to the terminal per screen, the tool's own against the least\n");
    for (std::size_t s = 0; s < screens.size(); ++s) {
        const auto& floor = floors[s];
        std::size_t tool_bytes = 0;
        std::size_t floor_bytes = 0;
        std::size_t next = 0;
        for (const Piece& piece : screens[s]) {
            if (piece.command) {
                tool.preload_screen(piece.bytes);
                least.preload_screen(piece.bytes);
                continue;
            }
            if (next >= floor.pieces.size())
                fail(std::string(floor.name) + ": more pieces than its floor has");
            tool.preload_screen(piece.bytes);
            least.preload_screen(floor.pieces[next]);
            tool_bytes += piece.bytes.size();
            floor_bytes += floor.pieces[next].size();
            if (const int n = karvelon::bench::screen_differences(tool, least); n != 0) {
                fail(std::string(floor.name) + ", piece " + std::to_string(next + 1) + ": " +
                     std::to_string(n) + " cells differ\ntool:\n" + tool.dump() + "least:\n" +
                     least.dump() + "tool's piece: " + escaped(piece.bytes));
            }
            ++next;
        }
        if (next != floor.pieces.size())
            fail(std::string(floor.name) + ": fewer pieces than its floor has");
        if (floor_bytes != floor.count) {
            fail(std::string(floor.name) + ": the floor has " + std::to_string(floor_bytes) +
                 " bytes, its count says " + std::to_string(floor.count));
        }
        tool_total += tool_bytes;
        floor_total += floor_bytes;
        const double ratio = static_cast<double>(tool_bytes) / static_cast<double>(floor_bytes);
        worst = std::max(worst, ratio);
        std::printf("  %-26s %5zu %5zu  %.3f\n", floor.name, tool_bytes, floor_bytes, ratio);
        karvelon::bench::table_row(std::string("bytes, screen: ") + floor.name,
                                   std::to_string(tool_bytes), std::to_string(floor_bytes), ratio,
                                   floor.target);
    }
    // The tool's resets of the terminal's modes after commands are its own
    // bytes and count on its side; the least stream has none.
    std::size_t resets = 0;
    for (const Screen& screen : screens) {
        for (const Piece& piece : screen) {
            if (!piece.command && piece.bytes.find(kModesReset) != std::string::npos) ++resets;
        }
    }
    const double whole = static_cast<double>(tool_total) / static_cast<double>(floor_total);
    std::printf("  %-26s %5zu %5zu  %.3f (worst screen %.3f; %zu resets of %zu bytes counted)\n",
                "whole dialogue", tool_total, floor_total, whole, worst, resets,
                kModesReset.size());
    karvelon::bench::table_row("bytes, whole dialogue, resets counted", std::to_string(tool_total),
                               std::to_string(floor_total), whole, 1.15);
    return 0;
}
