// The whole decode-and-unpack road as an operator walks it: the real tool in
// a pseudo-terminal, the bundled interpreter behind a wrapper that records
// each command line, and stand-ins for the outside programs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/harness/process_table.h"
#include "tests/harness/row_name.h"
#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

namespace fs = std::filesystem;

// A starting directory as the operator has it after receiving a file set.
struct Received : ToolFixture {
    // The base class is built first, so start() is usable here. Both kinds of received file are
    // put down, two parts and one single file, so that a test which decodes one kind can also
    // check that the other kind is left alone.
    Received() {
        write_file(start() / "TEST.P01", "part one\n");
        write_file(start() / "TEST.P02", "part two\n");
        write_file(start() / "TEST.7PL", "single\n");
        write_file(start() / "7plus.exe", "stand-in decoder\n");
        write_file(start() / "auto7.exe", "stand-in auto decoder\n");
        add_recording_standins({"auto7", "pkunzip", "arj", "lha", "SETUP"});
    }
};

// Drives one run of the tool up to a chosen question. The void helpers use ASSERT macros, which on
// failure leave only the helper and not the calling test, so a test may go on and report follow-up
// failures. The first failure in the output is the one to read.
struct ToolRun {
    PtySession session{25, 80};
    explicit ToolRun(const Command& command) { session.start(command); }

    // Stops with the extension question on the screen and unanswered, so the caller can look at
    // the menu above it or give its own answer.
    void to_extension_question() {
        ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j")) << session.dump();
        ASSERT_TRUE(wait_for_prompt(session, 24, 1, kExtensionPrompt)) << session.dump();
    }
    // With a count of 0 the answering loop never runs, so the empty question text is never
    // compared with anything.
    void decode(std::string_view choice, std::string_view base) {
        decode_answering(choice, base, "", 0);
    }
    // The same, answering "n" to `count` questions that stand at the start
    // of row 24 (where each command begins), such as the interpreter's
    // before a copy lands on an existing file.
    void decode_answering(std::string_view choice, std::string_view base, std::string_view question,
                          int count) {
        // The road is fixed: the decode question, the extension, the base name, then any overwrite
        // questions. On return the unpack question stands unanswered, and each caller must answer
        // it for the tool to go on.
        to_extension_question();
        ASSERT_TRUE(answer_prompt(session, 24, 1, kExtensionPrompt, choice)) << session.dump();
        ASSERT_TRUE(answer_prompt(session, 23, 11, kBasePrompt, base)) << session.dump();
        // An answered question is recognised by its echo: the question with "n" directly behind
        // it, as in "TEST overschrijven (Ja/Nee/Alles)?n".
        const std::string answered = std::string(question) + "n";
        for (int asked = 0; asked < count; ++asked) {
            // Told apart from the question before by the answers given so far.
            ASSERT_TRUE(session.wait_until([&] {
                // With count 2, the first round wants no answered row on the screen and the second
                // wants exactly one. Without this number, the old question could be taken for the
                // new one and a second "n" sent too early.
                int rows_answered = 0;
                for (int row = 1; row <= 24; ++row) {
                    if (session.row_text(row).starts_with(answered)) ++rows_answered;
                }
                // Requiring the cursor right behind the question rules out the moment when the "n"
                // is already echoed but the row has not yet scrolled up. For the 34-character
                // "TEST overschrijven" question that is column 35.
                return rows_answered == asked && session.text(24, 1, -1).starts_with(question) &&
                       session.cursor() == Position{24, static_cast<int>(question.size()) + 1};
            })) << session.dump();
            answer(session, "n");
        }
        // An overwrite question beyond `count` is not answered, so the tool does not get to this
        // prompt and the wait fails with a dump of the screen.
        ASSERT_TRUE(wait_for_prompt(session, 24, 11, kUnpackPrompt)) << session.dump();
    }
    ExitStatus finish() {
        auto status = session.wait_for_exit();
        if (!status) ADD_FAILURE() << "the tool did not end\n" << session.dump();
        return status.value_or(ExitStatus(-1));
    }
};

TEST(Dialogue, MenusAndPromptsStandWhereTheScriptPutsThem) {
    Received fixture;
    ToolRun run(fixture.command());
    run.to_extension_question();
    auto& s = run.session;
    EXPECT_EQ(s.text(19, 11, 31), " Geef extensie van 7PL-file(s):");
    // npos means that the row has nothing but blanks: the line between the heading and the two
    // choices is empty.
    EXPECT_EQ(s.row_text(20).find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(s.text(21, 1, 30), "           1 = P01, P02 enz...");
    EXPECT_EQ(s.text(22, 1, 18), "           2 = 7PL");
    // Two samples from the row checked above: after eleven blanks, column 12 holds the "1" of the
    // choice and column 17 the "0" in "P01".
    for (int column : {12, 17}) {
        EXPECT_EQ(s.cell(21, column).foreground, terminal_colour(12)) << column;
        EXPECT_EQ(s.cell(21, column).background, terminal_colour(0)) << column;
        EXPECT_FALSE(s.cell(21, column).blink);
    }
    ASSERT_TRUE(answer_prompt(s, 24, 1, kExtensionPrompt, "1")) << s.dump();
    ASSERT_TRUE(answer_prompt(s, 23, 11, kBasePrompt, "TEST")) << s.dump();
    ASSERT_TRUE(wait_for_prompt(s, 24, 11, kUnpackPrompt)) << s.dump();
    EXPECT_EQ(s.cell(24, 11).foreground, terminal_colour(12));
    ASSERT_TRUE(answer_prompt(s, 24, 11, kUnpackPrompt, "j")) << s.dump();
    ASSERT_TRUE(wait_for_prompt(s, 24, 1, "Nummer: ? ")) << s.dump();
    const char* menu[] = {"          1 = ZIP", "          2 = ARJ", "          3 = LZH",
                          "          4 = EXE"};
    // The four choices stand on rows 19 to 22, so i = 0 is the ZIP line on row 19. Ten blanks and
    // seven characters make the 17 columns compared.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.text(19 + i, 1, 17), menu[i]);
    EXPECT_EQ(s.row_text(23).find_first_not_of(' '), std::string::npos);
    ASSERT_TRUE(answer_prompt(s, 24, 1, "Nummer: ? ", "1")) << s.dump();
    ASSERT_TRUE(answer_prompt(s, 24, 11, "Naam van ZIP-bestand zonder extensie:? ", "DATA"))
        << s.dump();
    EXPECT_TRUE(run.finish().exited_with(0));
    // The common ending: a cleared screen in light grey on black.
    EXPECT_EQ(s.row_text(1).find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(s.cell(12, 40).background, terminal_colour(0));
    EXPECT_TRUE(whole_screen_scrolls(s)) << "a scroll region is left set";
}

// One way through the dialogue together with its expected results. The first fields are the
// answers typed in; the two vectors are what the logs must show for them.
struct RoadCase {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* name;
    const char* extension;
    const char* archive_choice;
    // "-" means that the tool asks for no archive name, as with the choices 0 and 5, which are not
    // in the menu.
    const char* archive_name;
    // The blank at the end belongs to the value: the test compares with ".p* " exactly, and
    // without the blank a parts case would be handled as a single file.
    std::string pattern;
    std::vector<std::string> unpacking;  // commands after the unpack menu's listing
    std::vector<std::string> programs;   // what the stand-ins logged
};

class WholeRoad : public testing::TestWithParam<RoadCase> {};

// Walks one case from the first question to the tool's end, then checks three things
// independently: the command lines handed to the interpreter, the programs that ran, and where the
// files ended up.
TEST_P(WholeRoad, CommandLinesFilesAndFinalDirectory) {
    const RoadCase& c = GetParam();
    Received fixture;
    ToolRun run(fixture.command());
    run.decode(c.extension, "TEST");
    auto& s = run.session;
    ASSERT_TRUE(answer_prompt(s, 24, 11, kUnpackPrompt, "j")) << s.dump();
    // The two menus word this question differently, and the prompt must match exactly, so the
    // pattern selects the text to wait for.
    ASSERT_TRUE(answer_prompt(
        s, 24, 1, c.pattern == ".p* " ? kPartsNumberPrompt : kSingleNumberPrompt, c.archive_choice))
        << s.dump();
    if (std::string_view(c.archive_name) != "-") {
        // Indexed by the menu number less one: "3" gives kinds[2], LZH. The choices 0 and 5 would
        // fall outside the array, so their cases must keep "-" as archive name, which skips this
        // block.
        const char* kinds[] = {"ZIP", "ARJ", "LZH", "EXE"};
        // The single file's menu asks without the "van".
        const std::string prompt = std::string(c.pattern == ".p* " ? "Naam van " : "Naam ") +
                                   kinds[std::stoi(c.archive_choice) - 1] +
                                   "-bestand zonder extensie:? ";
        ASSERT_TRUE(answer_prompt(s, 24, 11, prompt, c.archive_name)) << s.dump();
    }
    EXPECT_TRUE(run.finish().exited_with(0));

    // The expected log is put together in running order. For PartsZip it is the decoding commands,
    // "dir/w" for the yes to unpacking, then "dir/w" and "pkunzip DATA" from the case, and "cd.."
    // at the end. PartsChoice0 adds nothing between the first "dir/w" and "cd..".
    std::vector<std::string> expected = decoding_commands("TEST", c.pattern);
    expected.push_back("dir/w");
    for (const std::string& u : c.unpacking) expected.push_back(u);
    expected.push_back("cd..");
    EXPECT_EQ(fixture.command_log(), handed_over(expected));
    // The decoder runs in each case and comes before the unpacker. An entry has the program, a
    // blank, its arguments and then " | ", so a call without arguments shows two blanks before the
    // bar.
    std::vector<std::string> programs = {"auto7  | TEST"};
    for (const std::string& p : c.programs) programs.push_back(p);
    EXPECT_EQ(fixture.program_log(), programs);

    // The received set moved into TEST; the decoder copies went again.
    const fs::path start = fixture.start();
    const fs::path b = start / "TEST";
    // Only the files that match the chosen pattern may leave the starting directory. The last
    // check in each branch makes sure that the kind not chosen is still there.
    if (c.pattern == ".p* ") {
        EXPECT_FALSE(fs::exists(start / "TEST.P01"));
        EXPECT_FALSE(fs::exists(start / "TEST.P02"));
        EXPECT_EQ(read_file(b / "TEST.P01"), "part one\n");
        EXPECT_EQ(read_file(b / "TEST.P02"), "part two\n");
        EXPECT_TRUE(fs::exists(start / "TEST.7PL"));
    } else {
        EXPECT_FALSE(fs::exists(start / "TEST.7PL"));
        EXPECT_EQ(read_file(b / "TEST.7PL"), "single\n");
        EXPECT_TRUE(fs::exists(start / "TEST.P01"));
    }
    // Only the copies in the new directory may be deleted. The originals must survive in the
    // starting directory, or the next file set could not be decoded.
    EXPECT_FALSE(fs::exists(b / "7plus.exe"));
    EXPECT_FALSE(fs::exists(b / "auto7.exe"));
    EXPECT_TRUE(fs::exists(start / "7plus.exe"));
    EXPECT_TRUE(fs::exists(start / "auto7.exe"));
}

// Each of the four archive kinds is run for both extensions, and then one number below and one
// above the menu. The command differs between the extensions only for ZIP, where the single file's
// menu adds "-d".
INSTANTIATE_TEST_SUITE_P(
    EveryChoice, WholeRoad,
    testing::Values(
        RoadCase{"PartsZip",
                 "1",
                 "1",
                 "DATA",
                 ".p* ",
                 {"dir/w", "pkunzip DATA"},
                 {"pkunzip DATA | TEST"}},
        RoadCase{"SingleZip",
                 "2",
                 "1",
                 "DATA",
                 ".7pl ",
                 {"dir/w", "pkunzip -d DATA"},
                 {"pkunzip -d DATA | TEST"}},
        RoadCase{
            "PartsArj", "1", "2", "DATA", ".p* ", {"dir/w", "arj e DATA"}, {"arj e DATA | TEST"}},
        RoadCase{
            "SingleArj", "2", "2", "DATA", ".7pl ", {"dir/w", "arj e DATA"}, {"arj e DATA | TEST"}},
        RoadCase{
            "PartsLzh", "1", "3", "DATA", ".p* ", {"dir/w", "lha e DATA"}, {"lha e DATA | TEST"}},
        RoadCase{
            "SingleLzh", "2", "3", "DATA", ".7pl ", {"dir/w", "lha e DATA"}, {"lha e DATA | TEST"}},
        RoadCase{"PartsExe", "1", "4", "SETUP", ".p* ", {"dir/w", "SETUP"}, {"SETUP  | TEST"}},
        RoadCase{"SingleExe", "2", "4", "SETUP", ".7pl ", {"dir/w", "SETUP"}, {"SETUP  | TEST"}},
        RoadCase{"PartsChoice0", "1", "0", "-", ".p* ", {}, {}},
        RoadCase{"SingleChoice5", "2", "5", "-", ".7pl ", {}, {}}),
    [](const testing::TestParamInfo<RoadCase>& param) { return std::string(param.param.name); });

// Yes is a lone j or J, after blanks and before a comma; every other
// answer is no. Both questions judge alike.
struct Typed {
    const char* typed;
    bool yes;
    const char* name;  // the test's, as the typed words alone would repeat
};

const Typed kTypeds[] = {
    {"j", true, "j"},
    {"J", true, "capital J"},
    {"  j", true, "blanks then j"},
    {"j,x", true, "j then a comma"},
    {"ja", false, "ja"},
    {"j ", false, "j then a blank"},
    {"n", false, "n"},
    {"", false, "nothing"},
};

// The row in words, as its trace.
std::string what(const Typed& c) {
    return std::string("[") + c.typed + "]";
}

void PrintTo(const Typed& c, std::ostream* out) {
    *out << what(c);
}

// One test per row, so that one runs alone.
class Dialogue : public testing::TestWithParam<Typed> {};

TEST_P(Dialogue, YesAndNoAtTheDecodeAndUnpackQuestions) {
    const Typed& c = GetParam();
    SCOPED_TRACE(what(c));
    {
        SCOPED_TRACE("decode question");
        Received fixture;
        ToolRun run(fixture.command());
        ASSERT_TRUE(answer_prompt(run.session, 21, 1, kDecodePrompt, c.typed))
            << run.session.dump();
        if (c.yes) {
            ASSERT_TRUE(wait_for_prompt(run.session, 24, 1, kExtensionPrompt))
                << run.session.dump();
            ASSERT_TRUE(answer_prompt(run.session, 24, 1, kExtensionPrompt, "3"));
        }
        EXPECT_TRUE(run.finish().exited_with(0));
        EXPECT_EQ(fixture.command_log(),
                  handed_over(c.yes ? std::vector<std::string>{"dir/w", "cd.."}
                                    : std::vector<std::string>{}));
    }
    {
        SCOPED_TRACE("unpack question");
        Received fixture;
        ToolRun run(fixture.command());
        run.decode("1", "TEST");
        ASSERT_TRUE(answer_prompt(run.session, 24, 11, kUnpackPrompt, c.typed))
            << run.session.dump();
        std::vector<std::string> expected = decoding_commands("TEST", ".p* ");
        if (c.yes) {
            ASSERT_TRUE(wait_for_prompt(run.session, 24, 1, kPartsNumberPrompt))
                << run.session.dump();
            // No archive kind: the common ending.
            ASSERT_TRUE(answer_prompt(run.session, 24, 1, kPartsNumberPrompt, "5"));
            expected.insert(expected.end(), {"dir/w", "cd.."});
        }
        EXPECT_TRUE(run.finish().exited_with(0));
        EXPECT_EQ(fixture.command_log(), handed_over(expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Dialogue, testing::ValuesIn(kTypeds),
                         [](const testing::TestParamInfo<Typed>& row) {
                             return karvelon::testing_support::row_name(row.param.name);
                         });

TEST(Dialogue, EmptyExeNameStartsTheInterpreterWithNoCommand) {
    Received fixture;
    ToolRun run(fixture.command());
    run.decode("1", "TEST");
    auto& s = run.session;
    ASSERT_TRUE(answer_prompt(s, 24, 11, kUnpackPrompt, "j")) << s.dump();
    ASSERT_TRUE(answer_prompt(s, 24, 1, "Nummer: ? ", "4")) << s.dump();
    ASSERT_TRUE(answer_prompt(s, 24, 11, "Naam van EXE-bestand zonder extensie:? ", ""))
        << s.dump();
    // The interpreter's own session: leave it with its own command.
    // Its prompt, the directory's name and ">", ends right before the cursor.
    ASSERT_TRUE(s.wait_until([&] {
        const Position at = s.cursor();
        return at.column > 5 && s.text(at.row, at.column - 5, 5) == "TEST>";
    })) << s.dump();
    ASSERT_EQ(fixture.command_log().size(), 17u);
    EXPECT_EQ(fixture.command_log().back(), "(none)");
    // Its first line says what it is and how to go back.
    const int prompt_row = s.cursor().row;
    EXPECT_EQ(s.text(prompt_row - 1, 1, 80),
              "KARVELON-opdrachtinterpreter. EXIT: terug naar KARVELON; HELP: de opdrachten.   ");
    // Ctrl-C there gives a new prompt line, and the session goes on.
    s.send("\x03");
    ASSERT_TRUE(s.wait_until([&] {
        const Position at = s.cursor();
        return at.column > 5 && s.text(at.row, at.column - 5, 5) == "TEST>" &&
               s.text(at.row - 1, at.column - 5, 7) == "TEST>^C";
    })) << s.dump();
    s.send("exit\r");
    EXPECT_TRUE(run.finish().exited_with(0));
    EXPECT_EQ(fixture.command_log().back(), "/C cd..");
}

TEST(Dialogue, NoToTheUnpackQuestionLeavesTheOperatorInTheNewDirectory) {
    Received fixture;
    const fs::path cwd_file = fixture.root() / "final-directory";
    // Left from an earlier run that ended deeper down: none of it may stay.
    write_file(cwd_file, (fixture.start() / "TEST" / "a" / "deeper" / "directory").string() + "\n");
    Command command = fixture.command();
    command.environment.push_back("KARVELON_CWD_FILE=" + cwd_file.string());
    ToolRun run(command);
    run.decode("1", "TEST");
    ASSERT_TRUE(answer_prompt(run.session, 24, 11, kUnpackPrompt, "n")) << run.session.dump();
    EXPECT_TRUE(run.finish().exited_with(0));
    EXPECT_EQ(fixture.command_log(), handed_over(decoding_commands("TEST", ".p* ")));
    EXPECT_EQ(read_file(cwd_file), (fixture.start() / "TEST").string() + "\n");
    // The listing of B and the question stay, one row up after the answer's line end.
    EXPECT_EQ(run.session.text(23, 11, 25), "Bestand uitpakken: j/n? n");
}

// The question takes a menu number, so typing an extension itself, such as "P01" or "7PL", chooses
// nothing, just like a number outside the menu. The base name is never asked for and no file is
// touched.
TEST(Dialogue, OtherExtensionChoicesTakeTheCommonEndingOneDirectoryUp) {
    for (const char* choice : {"3", "0", "-1", "P01", "7PL"}) {
        SCOPED_TRACE(choice);
        // A new fixture for each answer: the command log and the directory tree belong to it, and
        // an old log would add its lines to the comparison below.
        Received fixture;
        const fs::path cwd_file = fixture.root() / "final-directory";
        Command command = fixture.command();
        command.environment.push_back("KARVELON_CWD_FILE=" + cwd_file.string());
        ToolRun run(command);
        run.to_extension_question();
        ASSERT_TRUE(answer_prompt(run.session, 24, 1, kExtensionPrompt, choice));
        EXPECT_TRUE(run.finish().exited_with(0));
        EXPECT_EQ(fixture.command_log(), handed_over(std::vector<std::string>{"dir/w", "cd.."}));
        // "cd.." goes one level up from the starting directory, which lies directly under the
        // fixture's root.
        EXPECT_EQ(read_file(cwd_file), fixture.root().string() + "\n");
        EXPECT_TRUE(fs::exists(fixture.start() / "TEST.P01"));
    }
}

TEST(Dialogue, BaseNameIsTheFirstFieldWithItsTrailingSpace) {
    Received fixture;
    ToolRun run(fixture.command());
    // The leading blanks are dropped and the comma ends the field, so "  TEST,X" must give exactly
    // the commands that "TEST" gives.
    run.decode("1", "  TEST,X");
    ASSERT_TRUE(answer_prompt(run.session, 24, 11, kUnpackPrompt, "n")) << run.session.dump();
    EXPECT_TRUE(run.finish().exited_with(0));
    EXPECT_EQ(fixture.command_log(), handed_over(decoding_commands("TEST", ".p* ")));
}

TEST(Dialogue, ReceivedFilesStayWhenTheyCouldNotBeCopied) {
    Received fixture;
    // A file in the way: "md TEST" fails, and B names no directory, so none
    // of the three copies runs (they would land on the file).
    write_file(fixture.start() / "TEST", "in the way\n");
    ToolRun run(fixture.command());
    run.to_extension_question();
    ASSERT_TRUE(answer_prompt(run.session, 24, 1, kExtensionPrompt, "1")) << run.session.dump();
    ASSERT_TRUE(answer_prompt(run.session, 23, 11, kBasePrompt, "TEST")) << run.session.dump();
    // "md TEST" says why and both "cd TEST" fail; each failure stays on the
    // screen until Enter.
    int pauses = 0;
    ASSERT_TRUE(answer_prompt_after_pauses(run.session, 24, 11, kUnpackPrompt, "n", pauses))
        << run.session.dump();
    EXPECT_EQ(pauses, 3);
    EXPECT_TRUE(run.finish().exited_with(0));
    const auto log = fixture.command_log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "/C del TEST.p* "), 0);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) { return line.starts_with("/C copy"); }),
              0);
    EXPECT_EQ(read_file(fixture.start() / "TEST.P01"), "part one\n");
    EXPECT_EQ(read_file(fixture.start() / "TEST.P02"), "part two\n");
    EXPECT_EQ(read_file(fixture.start() / "TEST"), "in the way\n");
}

struct ReportCase {
    const char* name;
    int error;
    int counter;
};

// Finds the report line and checks its characters, colours and the cursor after it.
void expect_report(PtySession& s, int error, int counter, int row_expected = 0) {
    // For error 6 at counter 310 this gives "Error 6  at pgm-ctr: 310 ", 25 characters with two
    // blanks after the number and one at the end.
    const std::string report =
        "Error " + std::to_string(error) + "  at pgm-ctr: " + std::to_string(counter) + " ";
    // The screen is read only after the tool has ended, so nothing can still be drawn over the
    // report while it is being checked.
    ASSERT_TRUE(s.wait_for_exit().has_value()) << s.dump();
    const int row = find_row(s, "Error ");
    ASSERT_NE(row, 0) << s.dump();
    // Rows count from 1, so 0 is free to mean that the caller does not care on which row the
    // report stands.
    if (row_expected != 0) {
        EXPECT_EQ(row, row_expected);
    }
    EXPECT_EQ(s.text(row, 1, static_cast<int>(report.size())), report) << s.dump();
    for (int column = 1; column <= static_cast<int>(report.size()); ++column) {
        EXPECT_EQ(s.cell(row, column).background, terminal_colour(0)) << column;
        // A blank shows no foreground and no blink.
        if (s.cell(row, column).blank()) continue;
        EXPECT_EQ(s.cell(row, column).foreground, terminal_colour(7)) << column;
        EXPECT_FALSE(s.cell(row, column).blink);
    }
    // The cursor stays right behind the report's last blank, at column 26 for a report of 25
    // characters, and must be visible again for whatever uses the terminal next.
    EXPECT_EQ(s.cursor(), (Position{row, static_cast<int>(report.size()) + 1}));
    EXPECT_TRUE(s.cursor_visible());
}

// 40000 is above 32767, the largest signed 16-bit number. The tool stops at once: the log holds
// only the first listing, without the "cd.." that other unlisted answers lead to.
TEST(ErrorReport, NumberTooLargeAtTheExtensionQuestion) {
    Received fixture;
    ToolRun run(fixture.command());
    run.to_extension_question();
    ASSERT_TRUE(answer_prompt(run.session, 24, 1, kExtensionPrompt, "40000"));
    expect_report(run.session, 6, 310);
    EXPECT_EQ(fixture.command_log(), handed_over(std::vector<std::string>{"dir/w"}));
}

TEST(ErrorReport, NumbersAtTheEdgesRaiseNoError) {
    // Both ends of the signed 16-bit range, and a fraction half a step below the lower end that is
    // still accepted. None of them is 1 or 2, so all take the common ending.
    for (const char* number : {"32767", "-32768", "-32768.5"}) {
        SCOPED_TRACE(number);
        Received fixture;
        ToolRun run(fixture.command());
        run.to_extension_question();
        ASSERT_TRUE(answer_prompt(run.session, 24, 1, kExtensionPrompt, number));
        EXPECT_TRUE(run.finish().exited_with(0));
        EXPECT_EQ(find_row(run.session, "Error"), 0);
        EXPECT_EQ(fixture.command_log(), handed_over(std::vector<std::string>{"dir/w", "cd.."}));
    }
}

TEST(ErrorReport, NumberTooLargeAtTheArchiveQuestionHasALargerCounter) {
    Received fixture;
    ToolRun run(fixture.command());
    run.decode("2", "TEST");
    ASSERT_TRUE(answer_prompt(run.session, 24, 11, kUnpackPrompt, "j"));
    // Extension choice 2 leads to the single file's menu, which asks "Nummer:? " without the blank
    // that the parts menu has before the question mark. The error is 6 as at the extension
    // question; only the counter, 760 against 310, tells the two places apart.
    ASSERT_TRUE(answer_prompt(run.session, 24, 1, "Nummer:? ", "40000")) << run.session.dump();
    expect_report(run.session, 6, 760);
}

TEST(ErrorReport, NoComspecIsError5AtTheFirstCommand) {
    Received fixture;
    ToolRun run(fixture.command(""));
    ASSERT_TRUE(answer_prompt(run.session, 21, 1, kDecodePrompt, "j"));
    // Counter 210 and row 2 are the same as for an interpreter that cannot be started: both fail
    // at the first command, right after the decode question.
    expect_report(run.session, 5, 210, 2);
}

TEST(ErrorReport, InterpreterThatCannotBeStarted) {
    struct Case {
        const char* name;
        std::string comspec;
        int error;
    };
    // One fixture serves all the cases, because no interpreter ever starts and so no command can
    // change the files.
    Received fixture;
    // The file is there and has a proper first line, so the missing execute permission is the only
    // reason left for the start to fail, and it must give 75 and not the 53 of a missing file.
    write_file(fixture.root() / "not-executable", "#!/bin/sh\n");
    const Case cases[] = {
        {"missing file", (fixture.root() / "missing").string(), 53},
        {"missing directory", (fixture.root() / "no-such-dir" / "cmd").string(), 76},
        {"no execute permission", (fixture.root() / "not-executable").string(), 75},
        // COMSPEC names the file itself: no search along PATH, where the
        // wrapper of that name stands.
        {"bare name", "recording-cmd", 53},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolRun run(fixture.command(c.comspec));
        ASSERT_TRUE(answer_prompt(run.session, 21, 1, kDecodePrompt, "j"));
        expect_report(run.session, c.error, 210, 2);
    }
}

TEST(BreakKeys, CtrlCWhileTypingIsIgnored) {
    Received fixture;
    ToolRun run(fixture.command());
    run.to_extension_question();
    ASSERT_TRUE(answer_prompt(run.session, 24, 1, kExtensionPrompt, "1"));
    // send() is used below instead of answer_prompt(), so the question has to be waited for here
    // first.
    ASSERT_TRUE(wait_for_prompt(run.session, 23, 11, kBasePrompt));
    // The interrupt falls in the middle of the name. What was typed before it must be kept, so
    // that "TE" and "ST" still make TEST in the command lines.
    run.session.send("TE\x03");
    run.session.send("ST\r");
    ASSERT_TRUE(answer_prompt(run.session, 24, 11, kUnpackPrompt, "n")) << run.session.dump();
    EXPECT_TRUE(run.finish().exited_with(0));
    EXPECT_EQ(fixture.command_log(), handed_over(decoding_commands("TEST", ".p* ")));
}

TEST(BreakKeys, CtrlCDuringACommandEndsOnlyTheCommand) {
    Received fixture;
    const fs::path pid_file = fixture.root() / "slow.pid";
    // The script leaves three traces: its process number, "started" before the long sleep and
    // "finished" after it. The last one shows whether the script was allowed to run on.
    write_script(fixture.bin() / "SLOW", "echo $$ >'" + pid_file.string() + "'\necho started >'" +
                                             (fixture.root() / "slow").string() +
                                             "'\nsleep 60\necho finished >>'" +
                                             (fixture.root() / "slow").string() + "'\n");
    ToolRun run(fixture.command());
    run.decode("1", "TEST");
    auto& s = run.session;
    ASSERT_TRUE(answer_prompt(s, 24, 11, kUnpackPrompt, "j")) << s.dump();
    ASSERT_TRUE(answer_prompt(s, 24, 1, "Nummer: ? ", "4"));
    ASSERT_TRUE(answer_prompt(s, 24, 11, "Naam van EXE-bestand zonder extensie:? ", "SLOW"));
    // Ctrl-C once the program's own child runs its program: before that a
    // shell that is still forking may take the interrupt for itself.
    ASSERT_TRUE(s.wait_until([&] {
        // The file has no line until the script has written its process number; until then the
        // condition is simply tried again.
        const auto lines = lines_of(pid_file);
        if (lines.empty()) return false;
        const auto children = testing_support::children_of(std::stoi(lines.front()));
        return std::any_of(children.begin(), children.end(), [](pid_t child) {
            return testing_support::process_name(child) == "sleep";
        });
    })) << s.dump();
    s.send("\x03");
    EXPECT_TRUE(run.finish().exited_with(0));
    // "started" is written before sleep is launched, so it is certain to be there once the wait
    // above has seen sleep. A missing "finished" proves that the whole script ended, not just its
    // sleep.
    EXPECT_EQ(read_file(fixture.root() / "slow"), "started\n");
    // The tool itself outlived the interrupt: it handed over its closing "cd.." and, as checked
    // above, ended with status 0.
    EXPECT_EQ(fixture.command_log().back(), "/C cd..");
}

// After an answer the tool goes on with the cursor hidden: it shows while
// the answer is echoed, where the listing (a command that writes nothing
// here) is handed the screen, and at the end of the next question; nowhere
// on the way.
TEST(Dialogue, TheCursorIsHiddenFromTheAnswerToTheNextQuestion) {
    Received fixture;
    ToolRun run(fixture.command("/bin/true"));
    run.to_extension_question();
    auto& s = run.session;
    // Everything up to here belongs to the earlier questions. Only cursor events from this index
    // on are judged.
    const std::size_t from = s.cursor_events().size();
    ASSERT_TRUE(answer_prompt(s, 24, 1, kExtensionPrompt, "1")) << s.dump();
    ASSERT_TRUE(wait_for_prompt(s, 23, 11, kBasePrompt)) << s.dump();
    // The places follow from the prompt lengths. The echo stands one column further than the end
    // of its question because the answer "1" is a single character.
    const Position shown_at[] = {
        {24, 1 + static_cast<int>(kExtensionPrompt.size()) + 1},  // the echo
        {1, 1},                                                   // the listing's cleared screen
        {23, 11 + static_cast<int>(kBasePrompt.size())},          // the next question
    };
    const auto& events = s.cursor_events();
    // The loop must run before the next answer is given: `events` refers to the session's own
    // list, and echoing "TEST" would show the cursor at places that are not in the table.
    for (std::size_t i = from; i < events.size(); ++i) {
        if (!events[i].visible) continue;
        EXPECT_NE(std::find(std::begin(shown_at), std::end(shown_at), events[i].position),
                  std::end(shown_at))
            << "the cursor showed on the way at " << events[i].position;
    }
    ASSERT_TRUE(answer_prompt(s, 23, 11, kBasePrompt, "TEST")) << s.dump();
    ASSERT_TRUE(answer_prompt(s, 24, 11, kUnpackPrompt, "n")) << s.dump();
    EXPECT_TRUE(run.finish().exited_with(0));
}

// Ctrl-C during one of the interpreter's own commands ends that command: a
// copy that waits at its overwrite question is broken off, and the next
// command asks its own question.
TEST(BreakKeys, CtrlCEndsTheInterpretersOwnCommand) {
    Received fixture;
    // B holds programs of its own, so that the copies of the two ask.
    fs::create_directory(fixture.start() / "TEST");
    write_file(fixture.start() / "TEST/7plus.exe", "B's own decoder\n");
    write_file(fixture.start() / "TEST/auto7.exe", "B's own auto decoder\n");
    ToolRun run(fixture.command());
    run.to_extension_question();
    auto& s = run.session;
    ASSERT_TRUE(answer_prompt(s, 24, 1, kExtensionPrompt, "1"));
    ASSERT_TRUE(answer_prompt(s, 23, 11, kBasePrompt, "TEST"));
    // "copy 7plus.exe TEST" asks; Ctrl-C instead of an answer.
    ASSERT_TRUE(wait_for_prompt(s, 24, 1, "TEST\\7plus.exe overschrijven (Ja/Nee/Alles)?"))
        << s.dump();
    s.send("\x03");
    // Only an ended copy lets "copy auto7.exe TEST" ask in its turn.
    ASSERT_TRUE(wait_for_prompt(s, 24, 1, "TEST\\auto7.exe overschrijven (Ja/Nee/Alles)?"))
        << "the copy went on\n"
        << s.dump();
    answer(s, "n");
    ASSERT_TRUE(answer_prompt(s, 24, 11, kUnpackPrompt, "n")) << s.dump();
    EXPECT_TRUE(run.finish().exited_with(0));
    EXPECT_EQ(read_file(fixture.start() / "TEST/7plus.exe"), "B's own decoder\n");
    EXPECT_EQ(read_file(fixture.start() / "TEST/auto7.exe"), "B's own auto decoder\n");
    EXPECT_EQ(read_file(fixture.start() / "TEST/TEST.P01"), "part one\n");
    EXPECT_EQ(read_file(fixture.start() / "TEST/TEST.P02"), "part two\n");
}

}  // namespace
}  // namespace karvelon::pty
