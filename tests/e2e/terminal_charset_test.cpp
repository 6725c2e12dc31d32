// The opening screen, the extension menu and the ending on terminals of each
// character set, as the locale, TERM and KARVELON_CHARSET describe them: in
// UTF-8 the code-page-437 glyphs themselves; on an 8-bit or 7-bit terminal
// the box from the terminal's own line-drawing set, else in ASCII, and never
// a byte from 128 to 159, which such a terminal takes for a control; on a
// code-page-437 terminal the bytes of the code page.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "charset/cp437.h"
#include "tests/harness/operator_run.h"
#include "tests/harness/row_name.h"
#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

std::string repeated(std::string_view piece, int count) {
    std::string result;
    for (int i = 0; i < count; ++i) result += piece;
    return result;
}

// The banner's box, rows 7 to 11 from column 18, in the glyphs the terminal shows.
struct Box {
    std::string top, side, middle, bottom;
};

const Box kDoubleBox = {"╔" + repeated("═", 39) + "╗", "║", "╠" + repeated("═", 39) + "╣",
                        "╚" + repeated("═", 39) + "╝"};
const Box kLineDrawingBox = {"┌" + repeated("─", 39) + "┐", "│", "├" + repeated("─", 39) + "┤",
                             "└" + repeated("─", 39) + "┘"};
const Box kAsciiBox = {"+" + repeated("=", 39) + "+", "|", "+" + repeated("=", 39) + "+",
                       "+" + repeated("=", 39) + "+"};

struct CharsetCase {
    const char* name;
    std::vector<std::string> environment;  // besides PATH, HOME and COMSPEC
    bool eight_bit;                        // the terminal reads bytes, not UTF-8
    const Box* box;                        // empty: the bytes are code page 437
};

const CharsetCase kCases[] = {
    {"utf8_xterm", {"LANG=C.UTF-8", "TERM=xterm-256color"}, false, &kDoubleBox},
    {"c_vt220", {"LANG=C", "TERM=vt220"}, true, &kLineDrawingBox},
    {"c_vt100", {"LANG=C", "TERM=vt100"}, true, &kLineDrawingBox},
    {"c_xterm", {"LANG=C", "TERM=xterm"}, true, &kLineDrawingBox},
    {"c_screen", {"LANG=C", "TERM=screen"}, true, &kLineDrawingBox},
    {"c_linux", {"LANG=C", "TERM=linux"}, true, &kLineDrawingBox},
    {"latin1_vt220", {"LANG=nl_NL.ISO-8859-1", "TERM=vt220"}, true, &kLineDrawingBox},
    {"no_locale_vt220", {"TERM=vt220"}, true, &kLineDrawingBox},
    {"c_unknown_terminal", {"LANG=C", "TERM=karvelon-unknown"}, true, &kAsciiBox},
    {"cp437_by_variable", {"LANG=C.UTF-8", "TERM=xterm", "KARVELON_CHARSET=cp437"}, true, nullptr},
    {"cp437_ansi_terminal", {"LANG=C", "TERM=ansi"}, true, nullptr},
};

class TerminalCharset : public testing::TestWithParam<CharsetCase> {};

TEST_P(TerminalCharset, ScreensInTheTerminalsOwnCharacters) {
    const CharsetCase& c = GetParam();
    ToolFixture fixture;
    Command tool = fixture.command();
    std::erase_if(tool.environment, [](const std::string& entry) {
        return entry.rfind("LANG=", 0) == 0 || entry.rfind("TERM=", 0) == 0;
    });
    tool.environment.insert(tool.environment.end(), c.environment.begin(), c.environment.end());
    PtySession session(25, 80);
    if (c.eight_bit) session.use_eight_bit_characters();
    session.start(tool);
    ASSERT_TRUE(wait_for_prompt(session, 21, 1, kDecodePrompt)) << session.dump();
    const std::string opening = session.output();
    EXPECT_EQ(session.text(16, 19, 40), "DECODEREN EN UITPAKKEN VAN 7PL-BESTANDEN");
    // The emulator cannot show code page 437; its bytes are checked below.
    if (c.box != nullptr) {
        EXPECT_EQ(session.text(8, 28, 23), "K A R V E L O N   1.00 ");
        EXPECT_EQ(session.text(7, 18, 41), c.box->top) << session.dump();
        EXPECT_EQ(session.text(8, 18, 1), c.box->side);
        EXPECT_EQ(session.text(8, 58, 1), c.box->side);
        EXPECT_EQ(session.text(9, 18, 41), c.box->middle);
        EXPECT_EQ(session.text(11, 18, 41), c.box->bottom);
    }
    ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 24, 1, kExtensionPrompt, "3")) << session.dump();
    const auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << session.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;

    const std::string& bytes = session.output();
    if (c.box == nullptr) {
        // A code-page-437 terminal, made of libvterm by showing each byte
        // above 127 as its glyph (escape sequences are ASCII): the opening
        // screen is the UTF-8 one, cell for cell, so every glyph went out as
        // its own byte of the code page.
        std::string shown;
        for (const char byte : opening) {
            const auto value = static_cast<unsigned char>(byte);
            shown += value >= 0x80 ? std::string(charset::cp437_utf8(value)) : std::string(1, byte);
        }
        const PtySession::Replay cp437_terminal(25, 80, shown);
        auto row = [&](int r, int from, int count) {
            std::string text;
            for (int column = from; column < from + count; ++column) {
                const std::string glyph = cp437_terminal.glyph(r, column);
                text += glyph.empty() ? " " : glyph;
            }
            return text;
        };
        EXPECT_EQ(row(7, 18, 41), kDoubleBox.top);
        EXPECT_EQ(row(8, 18, 41), "║         K A R V E L O N   1.00        ║");
        EXPECT_EQ(row(9, 18, 41), kDoubleBox.middle);
        EXPECT_EQ(row(11, 18, 41), kDoubleBox.bottom);
        EXPECT_EQ(row(16, 19, 40), "DECODEREN EN UITPAKKEN VAN 7PL-BESTANDEN");
        return;
    }
    if (c.eight_bit) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            ASSERT_FALSE(byte >= 0x80 && byte < 0xA0)
                << "byte 0x" << std::hex << int{byte} << " at " << std::dec << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalCharset, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CharsetCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

// A whole dialogue through the launcher, decoding and unpacking a real set,
// on 8-bit terminals: the tool, the interpreter's listings, auto7 and the
// unpacker together send no byte from 128 to 159.
TEST(TerminalCharsetOfAWholeDialogue, NoControlOfAnEightBitTerminalIsSent) {
    for (const char* terminal : {"TERM=vt220", "TERM=karvelon-unknown"}) {
        SCOPED_TRACE(terminal);
        OperatorTree tree;
        for (const char* part : {"archive.p01", "archive.p02", "archive.p03"}) {
            std::filesystem::copy_file(
                std::filesystem::path(KARVELON_FIXTURE_DIR) / "7plus/archive-parts" / part,
                tree.start() / part);
        }
        Command launcher = tree.launcher();
        std::erase_if(launcher.environment, [](const std::string& entry) {
            return entry.rfind("LANG=", 0) == 0 || entry.rfind("TERM=", 0) == 0;
        });
        launcher.environment.insert(launcher.environment.end(), {"LANG=C", terminal});
        Choices choices;
        choices.base = "archive";
        choices.unpack = "j";
        choices.archive = "1";
        choices.archive_value = 1;
        choices.archive_name = "archive";
        PtySession session(25, 80);
        session.use_eight_bit_characters();
        session.start(launcher);
        const DialogueResult result = walk_dialogue(session, choices, 60s);
        ASSERT_TRUE(result.ended) << "waiting for " << result.missing_prompt << "\n"
                                  << result.screen;
        EXPECT_TRUE(result.status && result.status->exited_with(0));
        EXPECT_TRUE(std::filesystem::exists(tree.start() / "archive" / "readme.txt"))
            << result.screen;
        const std::string& bytes = session.output();
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            ASSERT_FALSE(byte >= 0x80 && byte < 0xA0)
                << "byte 0x" << std::hex << int{byte} << " at " << std::dec << i << " in "
                << testing::PrintToString(bytes.substr(i < 40 ? 0 : i - 40, 80));
        }
    }
}

// Inside tmux, with LANG=C and TERM=vt220 for the tool: tmux draws the
// tool's line-drawing set on the outer terminal (here libvterm, in UTF-8) as
// lines, and the question stands on its row.
TEST(TerminalCharsetInTmux, TheBoxIsDrawnWithLines) {
    const std::filesystem::path tmux = "/usr/bin/tmux";
    if (!std::filesystem::exists(tmux))
        GTEST_SKIP() << "tmux is not installed (scripts/test installs it)";
    TemporaryDirectory directory;
    const std::string socket = (directory.path() / "tmux.socket").string();
    // 25 rows for the tool and one for tmux's status line.
    PtySession session(26, 80);
    session.start({.program = tmux,
                   .arguments = {"-S", socket, "-f", "/dev/null", "new-session", "-x", "80", "-y",
                                 "26", std::string("env LANG=C TERM=vt220 ") + kToolPath},
                   .environment = terminal_environment(),
                   .working_directory = directory.path(),
                   .stdout_file = {}});
    ASSERT_TRUE(wait_for_prompt(session, 21, 1, kDecodePrompt)) << session.dump();
    EXPECT_EQ(session.text(7, 18, 41), kLineDrawingBox.top) << session.dump();
    EXPECT_EQ(session.text(8, 18, 1), kLineDrawingBox.side);
    EXPECT_EQ(session.text(11, 18, 41), kLineDrawingBox.bottom);
    EXPECT_EQ(session.text(16, 19, 40), "DECODEREN EN UITPAKKEN VAN 7PL-BESTANDEN");
    session.send("n\r");
    const auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << session.dump();
}

// A name on disk in UTF-8 whose bytes include 0x89, listed by the interpreter:
// in a UTF-8 locale as it is, elsewhere in the terminal's own characters.
struct NamesAreListedInTheTerminalsCharactersCase {
    const char* locale;
    std::string_view shown;  // the name as the 8-bit terminal has it
};

const NamesAreListedInTheTerminalsCharactersCase kNamesAreListedInTheTerminalsCharactersCases[] = {
    {"LANG=C", "ETE.TXT"}, {"LANG=nl_NL.ISO-8859-1", "\xC9T\xC9.TXT"}};

void PrintTo(const NamesAreListedInTheTerminalsCharactersCase& c, std::ostream* out) {
    *out << c.locale;
}

// One test per row, so that one runs alone.
class TerminalCharsetOfTheInterpreter
    : public testing::TestWithParam<NamesAreListedInTheTerminalsCharactersCase> {};

TEST_P(TerminalCharsetOfTheInterpreter, NamesAreListedInTheTerminalsCharacters) {
    const NamesAreListedInTheTerminalsCharactersCase& c = GetParam();
    SCOPED_TRACE(c.locale);
    TemporaryDirectory directory;
    write_file(directory.path() / "\xC3\x89T\xC3\x89.TXT", "zomer");
    PtySession session(25, 80);
    session.use_eight_bit_characters();
    session.start({.program = kInterpreterPath,
                   .arguments = {"/C dir"},
                   .environment = {c.locale, "TERM=vt220",
                                   std::string("PATH=") + testing_support::kSystemPath},
                   .working_directory = directory.path(),
                   .stdout_file = {}});
    const auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << session.dump();
    const std::string& bytes = session.output();
    EXPECT_NE(bytes.find(c.shown), std::string::npos) << session.dump();
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        ASSERT_FALSE(value >= 0x80 && value < 0xA0) << session.dump();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TerminalCharsetOfTheInterpreter,
    testing::ValuesIn(kNamesAreListedInTheTerminalsCharactersCases),
    [](const testing::TestParamInfo<NamesAreListedInTheTerminalsCharactersCase>& row) {
        return karvelon::testing_support::row_name_in(
            kNamesAreListedInTheTerminalsCharactersCases, row.index,
            [](const NamesAreListedInTheTerminalsCharactersCase& c) { return c.locale; });
    });

}  // namespace
}  // namespace karvelon::pty
