// Bad input at every question: names of every printable kind and length,
// numbers at every edge of the number forms, and a starting directory whose
// listing scrolls far past the screen. Each run must end normally, with the
// menus on their rows and the command lines exactly those built from the
// answers, cut to 255 characters as handed over.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

namespace fs = std::filesystem;

// Statement counters of the two number questions, as a report shows them.
constexpr int kExtensionCounter = 310;
constexpr int kArchiveCounter = 760;

// The archive kinds of the parts variant, by choice 1 to 4.
struct Archive {
    // The question that asks for this archive's name, looked for on row 24 from column 11.
    const char* prompt;
    // Joined directly to the typed name, so the space between program and name has to be part of
    // it: "pkunzip " and "DATA" give "pkunzip DATA".
    const char* prefix;
};
// The rows follow the order of the menu, because a choice becomes an index by taking one off:
// choice 3 reads kArchives[2], the LZH row.
constexpr Archive kArchives[] = {{"Naam van ZIP-bestand zonder extensie:? ", "pkunzip "},
                                 {"Naam van ARJ-bestand zonder extensie:? ", "arj e "},
                                 {"Naam van LZH-bestand zonder extensie:? ", "lha e "},
                                 {"Naam van EXE-bestand zonder extensie:? ", ""}};

// The contents differ from file to file, so a file overwritten by another one of the set no longer
// counts as kept.
struct ReceivedFile {
    const char* name;
    const char* content;
};
// TEST.P01 and TEST.P02 are the set for extension choice 1, TEST.7PL the one for choice 2. Tests
// that answer the base question with plain TEST rely on this to expect a copy that succeeds.
constexpr ReceivedFile kReceived[] = {
    {"TEST.P01", "part one\n"}, {"TEST.P02", "part two\n"}, {"TEST.7PL", "single\n"}};

// The fixture with a received set and both decoder files in the starting directory. The
// constructor does all of this, so it is in place before a ToolRun starts the tool and takes its
// first listing.
struct Received : ToolFixture {
    Received() {
        for (const ReceivedFile& file : kReceived) write_file(start() / file.name, file.content);
        write_file(start() / "7plus.exe", "stand-in decoder\n");
        write_file(start() / "auto7.exe", "stand-in auto decoder\n");
        add_recording_standins({"auto7", "pkunzip", "arj", "lha"});
    }

    // A name may have sent a received file anywhere in the fixture, but it
    // must be somewhere, whole.
    void expect_received_files_kept() const {
        // Walks the whole tree below root() once for each received file. A copy elsewhere
        // satisfies the check as well as the original does, but a renamed or shortened file does
        // not.
        for (const ReceivedFile& file : kReceived) {
            bool found = false;
            for (const auto& entry : fs::recursive_directory_iterator(root())) {
                // The order of the tests matters: a directory may bear the name of a received
                // file, and content is read only for a regular file whose name already matches.
                if (entry.is_regular_file() && entry.path().filename() == file.name &&
                    read_file(entry.path()) == file.content) {
                    found = true;
                }
            }
            // EXPECT rather than ASSERT, so that the loop goes on and one run names each file that
            // is lost.
            EXPECT_TRUE(found) << file.name << " is lost";
        }
    }
};

// The widths are the exact lengths of the expected texts, so whatever an earlier listing left
// further right on these rows does not matter. The cell at column 12 is the digit 1, which follows
// eleven blanks.
void expect_extension_menu(const PtySession& s) {
    EXPECT_EQ(s.text(19, 11, 31), " Geef extensie van 7PL-file(s):") << s.dump();
    EXPECT_EQ(s.text(21, 1, 30), "           1 = P01, P02 enz...");
    EXPECT_EQ(s.text(22, 1, 18), "           2 = 7PL");
    EXPECT_EQ(s.cell(21, 12).foreground, terminal_colour(12));
    EXPECT_EQ(s.cell(21, 12).background, terminal_colour(0));
}

void expect_archive_menu(const PtySession& s) {
    const char* menu[] = {"          1 = ZIP", "          2 = ARJ", "          3 = LZH",
                          "          4 = EXE"};
    // Choice i + 1 stands on row 19 + i, so the four choices fill rows 19 to 22.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.text(19 + i, 1, 17), menu[i]) << s.dump();
    // Ten blanks come first here, one fewer than in the extension menu, so the digit is at column
    // 11.
    EXPECT_EQ(s.cell(19, 11).foreground, terminal_colour(12));
}

// One run of the tool, led from question to question. Each to_ method starts from a fresh session,
// calls the one before it and stops with its last question unanswered, so call just one of them
// per run. A failed ASSERT leaves only the method it stands in, which is why callers wrap these
// calls in ASSERT_NO_FATAL_FAILURE.
struct ToolRun {
    PtySession session{25, 80};
    explicit ToolRun(const Command& command) { session.start(command); }

    // The menu is checked after the prompt has appeared, because the prompt is written last;
    // checked earlier, the rows could still be half drawn.
    void to_extension_question() {
        ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j")) << session.dump();
        ASSERT_TRUE(wait_for_prompt(session, 24, 1, kExtensionPrompt)) << session.dump();
        expect_extension_menu(session);
    }
    // Choices 1 and 2 lead to the base name question; with another number the tool ends instead,
    // and the last wait here would fail.
    void to_base_name_question(std::string_view choice) {
        ASSERT_NO_FATAL_FAILURE(to_extension_question());
        ASSERT_TRUE(answer_prompt(session, 24, 1, kExtensionPrompt, choice)) << session.dump();
        ASSERT_TRUE(wait_for_prompt(session, 23, 11, kBasePrompt)) << session.dump();
    }
    // Goes by extension choice 1, the parts variant, and says yes to unpacking. The archive menu
    // has been checked when this returns, and the archive number is still to be typed.
    void to_archive_question(std::string_view base, bool asks_overwrite = false) {
        ASSERT_NO_FATAL_FAILURE(to_base_name_question("1"));
        ASSERT_TRUE(answer_prompt(session, 23, 11, kBasePrompt, base)) << session.dump();
        if (asks_overwrite) {
            // The interpreter's question before a copy lands on an existing file.
            constexpr std::string_view kEnd = "(Ja/Nee/Alles)?";
            const int width = static_cast<int>(kEnd.size());
            ASSERT_TRUE(session.wait_until([&] {
                // Looks at the text that ends just left of the cursor, on whatever row that is.
                // The ending is 15 characters long, so with the cursor at column 40 columns 25 to
                // 39 are compared. The test on the column comes first to keep the start at 1 or
                // higher.
                const Position at = session.cursor();
                return at.column > width && session.text(at.row, at.column - width, width) == kEnd;
            })) << session.dump();
            answer(session, "n");
        }
        // A name that md cannot make or cd cannot enter keeps its failure on
        // the screen until Enter.
        int pauses = 0;
        ASSERT_TRUE(answer_prompt_after_pauses(session, 24, 11, kUnpackPrompt, "j", pauses))
            << session.dump();
        ASSERT_TRUE(wait_for_prompt(session, 24, 1, kPartsNumberPrompt)) << session.dump();
        expect_archive_menu(session);
    }
    // An exit status of 0 is not enough: a run that stops with an error report also exits with 0,
    // as expect_report shows. The screen must therefore be free of "Error" too.
    void expect_normal_end() {
        const auto status = session.wait_for_exit();
        // Has to be an ASSERT, since the next line reads through the optional.
        ASSERT_TRUE(status.has_value()) << "the tool did not end\n" << session.dump();
        EXPECT_TRUE(status->exited_with(0)) << *status;
        EXPECT_EQ(find_row(session, "Error"), 0) << session.dump();
    }
    // Waits for the end first, so that the report is complete on the screen. Error 6 at counter
    // 310 must read "Error 6  at pgm-ctr: 310 " from column 1; the blank at the end keeps a longer
    // number such as 3101 from passing.
    void expect_report(int error, int counter) {
        const auto status = session.wait_for_exit();
        ASSERT_TRUE(status.has_value()) << "the tool did not end\n" << session.dump();
        EXPECT_TRUE(status->exited_with(0)) << *status;
        const std::string report =
            "Error " + std::to_string(error) + "  at pgm-ctr: " + std::to_string(counter) + " ";
        const int row = find_row(session, "Error ");
        // find_row gives 0 when the text is nowhere on the screen, and 0 is no row that text()
        // could be asked for.
        ASSERT_NE(row, 0) << session.dump();
        EXPECT_EQ(session.text(row, 1, static_cast<int>(report.size())), report);
    }
};

// Every printable character but the comma (unless asked for), in words that
// each begin with a letter: a word beginning with "\" would name the root of
// the real file system, and the commands would act there.
std::string every_printable(std::size_t length, bool with_comma, bool with_quote) {
    // A segment is "A", the characters from "!" to "~" and a blank: 96 characters with comma and
    // quote, 95 without one of them. A length of 255 without the comma thus takes two whole
    // segments and 65 characters of a third.
    std::string segment = "A";
    // The loop can end even where char is signed, because the value after "~" is 127 and still
    // fits.
    for (char c = '!'; c <= '~'; ++c) {
        if ((c != ',' || with_comma) && (c != '"' || with_quote)) segment += c;
    }
    segment += ' ';
    std::string line;
    while (line.size() < length) line += segment;
    // The loop above stops at or past the wanted length, so this can only shorten the line, never
    // pad it.
    line.resize(length);
    return line;
}

// Rows fill the fields by position, and flags left off at the end keep their defaults. A new field
// in the middle would shift the values of existing rows.
struct NameCase {
    // Becomes part of the test's name, so it must be unique in its table and made of letters,
    // digits or underscores.
    const char* name;
    std::string typed;
    // A comma ends the field unless a quote opened it: TEST,"X" gives TEST, while "QUOTE, NAAM"
    // rest gives QUOTE, NAAM. A quote further in is an ordinary character, so TE"ST stays whole,
    // and so does the blank at the end of "TEST ".
    std::string base;     // the first field of what was typed
    bool copied;          // whether the interpreter's copy of the set into B succeeds
    bool entered = true;  // whether "cd B" enters a directory directly below the start
    // Whether B, cut short in the command line, names the copy of 7plus.exe
    // when auto7.exe is copied, so that the interpreter asks to overwrite it;
    // answered no, that copy fails and its delete is skipped.
    bool asks_overwrite = false;
    // Whether B names one directory after "md B", so that the copies run.
    bool into_b = true;
};

class BaseName : public testing::TestWithParam<NameCase> {};

TEST_P(BaseName, CommandLinesAreBuiltFromTheFirstField) {
    const NameCase& c = GetParam();
    // Guards the table itself: a longer answer would test something other than the name it was
    // meant for.
    ASSERT_LE(c.typed.size(), 255u);
    Received fixture;
    ToolRun run(fixture.command());
    ASSERT_NO_FATAL_FAILURE(run.to_archive_question(c.typed, c.asks_overwrite));
    // Choice 0 is no archive, so no name is asked for and no unpacker runs.
    ASSERT_TRUE(answer_prompt(run.session, 24, 1, kPartsNumberPrompt, "0")) << run.session.dump();
    ASSERT_NO_FATAL_FAILURE(run.expect_normal_end());
    std::vector<std::string> expected =
        decoding_commands(c.base, ".p* ", c.copied, c.entered, true, !c.asks_overwrite, c.into_b);
    // The listing belongs to the archive question and "cd.." to the end of the run. The log is
    // compared as a sequence, so the order of these lines counts as much as their text.
    expected.push_back("dir/w");
    expected.push_back("cd..");
    // The expected lines are written uncut, and handed_over brings them to the form of the log.
    // "md " with a name of 255 characters makes 258, of which 255 are kept, so the name loses its
    // last three.
    EXPECT_EQ(fixture.command_log(), handed_over(expected));
    fixture.expect_received_files_kept();
}

// 252 characters, because two quotes and an X around them bring the typed answer to exactly 255.
// Commas may be in it, as the field is quoted, but a quote would end the field too soon.
const std::string kQuotedInner = every_printable(252, true, false);

INSTANTIATE_TEST_SUITE_P(
    Names, BaseName,
    testing::Values(NameCase{"Space", "SPATIE NAAM", "SPATIE NAAM", false, false, false, false},
                    NameCase{"TrailingSpace", "TEST ", "TEST ", false},
                    NameCase{"Quoted", "\"QUOTE, NAAM\" rest", "QUOTE, NAAM", false, false, false,
                             false},
                    NameCase{"QuoteNotClosed", "\"TEST", "TEST", true},
                    NameCase{"QuoteInside", "TE\"ST", "TE\"ST", false},
                    NameCase{"CommaEndsTheField", "TEST,\"X\"", "TEST", true},
                    // No name with a wildcard is made, so nothing is copied and nothing entered.
                    NameCase{"Wildcards", "T*?", "T*?", false, false, false, false},
                    NameCase{"WildcardMatchingTheSet", "T*", "T*", false, false, false, false},
                    // One directory up is still inside the fixture.
                    NameCase{"Up", "..\\UP", "..\\UP", false, false},
                    NameCase{"DotsInside", "A..B", "A..B", false},
                    NameCase{"Slash", "SUB/DIR", "SUB/DIR", false, false, false, false},
                    NameCase{"Backslash", "SUB\\DIR", "SUB\\DIR", false, false, false, false},
                    // "md " and "cd " with nothing after them.
                    NameCase{"Empty", "", "", false, false, false, false},
                    NameCase{"LoneComma", ",", "", false, false, false, false},
                    NameCase{"EveryPrintable255", every_printable(255, false, true),
                             every_printable(255, false, true), false, false, false, false},
                    NameCase{"EveryPrintableWithCommas255", every_printable(255, true, true),
                             "A!\"#$%&'()*+", false, false, false, false},
                    NameCase{"EveryPrintableQuoted255", "\"" + kQuotedInner + "\"X", kQuotedInner,
                             false, false, false, false},
                    NameCase{"Letters255", std::string(255, 'A'), std::string(255, 'A'), false,
                             false, false, false},
                    NameCase{"Spaces255", std::string(255, ' '), "", false, false, false, false},
                    NameCase{"Stars255", std::string(255, '*'), std::string(255, '*'), false, false,
                             false, false},
                    NameCase{"QuestionMarks255", std::string(255, '?'), std::string(255, '?'),
                             false, false, false, false},
                    NameCase{"Dots255", std::string(255, '.'), std::string(255, '.'), false, false,
                             false, false},
                    NameCase{"Quotes255", std::string(255, '"'), "", false, false, false, false},
                    NameCase{"Commas255", std::string(255, ','), "", false, false, false, false}),
    [](const testing::TestParamInfo<NameCase>& param) { return param.param.name; });

struct ArchiveNameCase {
    const char* name;
    // Kept as text because it is typed as it stands; the test turns it into a number to find the
    // prompt.
    const char* choice;
    std::string typed;
    // The whole line before the cut. "pkunzip " and 255 characters make 263, so the last eight are
    // missing from what is handed over.
    std::string command;
};

class ArchiveName : public testing::TestWithParam<ArchiveNameCase> {};

TEST_P(ArchiveName, TheUnpackerGetsTheFirstField) {
    const ArchiveNameCase& c = GetParam();
    Received fixture;
    ToolRun run(fixture.command());
    ASSERT_NO_FATAL_FAILURE(run.to_archive_question("TEST"));
    ASSERT_TRUE(answer_prompt(run.session, 24, 1, kPartsNumberPrompt, c.choice))
        << run.session.dump();
    // Must be 1 to 4, since it is used as an index without a further check.
    const int choice = std::stoi(c.choice);
    ASSERT_TRUE(answer_prompt(run.session, 24, 11, kArchives[choice - 1].prompt, c.typed))
        << run.session.dump();
    ASSERT_NO_FATAL_FAILURE(run.expect_normal_end());
    std::vector<std::string> expected = decoding_commands("TEST", ".p* ", true);
    // One listing comes before the archive number is asked for, the second after a valid choice
    // and before the unpacker runs. With choice 0 there is just the first.
    expected.push_back("dir/w");
    expected.push_back("dir/w");
    expected.push_back(c.command);
    expected.push_back("cd..");
    EXPECT_EQ(fixture.command_log(), handed_over(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Names, ArchiveName,
    testing::Values(ArchiveNameCase{"ZipWithSpaces", "1", "MIJN DATA", "pkunzip MIJN DATA"},
                    ArchiveNameCase{"ZipQuoted", "1", "\"A,B\",C", "pkunzip A,B"},
                    ArchiveNameCase{"ZipWildcards", "1", "*.?", "pkunzip *.?"},
                    ArchiveNameCase{"ArjUp", "2", "..\\DATA", "arj e ..\\DATA"},
                    ArchiveNameCase{"LzhSlash", "3", "DATA/X", "lha e DATA/X"},
                    ArchiveNameCase{"ZipEveryPrintable255", "1", every_printable(255, false, true),
                                    "pkunzip " + every_printable(255, false, true)},
                    ArchiveNameCase{"ExeNotThere255", "4", std::string(255, 'Q'),
                                    std::string(255, 'Q')}),
    [](const testing::TestParamInfo<ArchiveNameCase>& param) { return param.param.name; });

struct NumberCase {
    const char* name;
    std::string typed;
    // The value after rounding, with halves going to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    std::optional<int> value;  // empty: run-time error 6
};

// The limits apply after rounding: 32767.4 is still 32767, but 32767.5 becomes 32768 and is an
// error, while -32768.5 goes to the even -32768 and passes. Text that does not form a number gives
// 0 rather than an error, as "&O8" does, and so do some forms that are too long or too large, such
// as "&H10000" and "1e307". Letters after a number are dropped.
const NumberCase kNumbers[] = {
    {"Max", "32767", 32767},
    {"MaxAndFraction", "32767.4", 32767},
    {"HalfOverMax", "32767.5", std::nullopt},
    {"Min", "-32768", -32768},
    {"HalfUnderMin", "-32768.5", -32768},
    {"BelowMin", "-32769", std::nullopt},
    {"BelowMinByFraction", "-32768.6", std::nullopt},
    {"FarOver", "1e5", std::nullopt},
    {"HexMinusOne", "&HFFFF", -1},
    {"HexMin", "&H8000", -32768},
    {"HexMax", "&H7FFF", 32767},
    {"HexTooWide", "&H10000", 0},
    {"HexOne", "&h1", 1},
    {"BinaryFour", "&B100", 4},
    {"OctalTwo", "&O2", 2},
    {"OctalWithoutLetter", "&3", 3},
    {"NoOctalDigit", "&O8", 0},
    {"LoneAmpersand", "&", 0},
    {"Exponent306", "1e306", std::nullopt},
    {"Exponent307", "1e307", 0},
    {"ExponentMinus307", "1E-307", 0},
    {"ExponentD", "3D0", 3},
    {"ExponentWithoutDigits", "2e", 0},
    {"ScaledToFour", "0.0004e4", 4},
    {"PointFiveTimesTen", ".5e1", 5},
    {"HalfToEvenTwo", "2.5", 2},
    {"HalfToEvenFour", "3.5", 4},
    {"HalfToZero", "0.5", 0},
    {"EighteenDigits", "000000000000000001", 1},
    {"NineteenDigits", "0000000000000000001", 0},
    {"Nines255", std::string(255, '9'), 0},
    {"ThreeAnd254Letters", "3" + std::string(254, 'x'), 3},
    {"Spaces254AndTwo", std::string(254, ' ') + "2", 2},
    {"Plus", "+4", 4},
    {"SpaceAfterSign", "- 1", 0},
};

class NumberAnswer : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberAnswer, AtTheExtensionQuestion) {
    const NumberCase& c = GetParam();
    Received fixture;
    ToolRun run(fixture.command());
    ASSERT_NO_FATAL_FAILURE(run.to_extension_question());
    ASSERT_TRUE(answer_prompt(run.session, 24, 1, kExtensionPrompt, c.typed)) << run.session.dump();
    if (!c.value) {
        ASSERT_NO_FATAL_FAILURE(run.expect_report(6, kExtensionCounter));
        // The error stops the tool before "cd..", so the first listing is the only command in the
        // log.
        EXPECT_EQ(fixture.command_log(), handed_over(std::vector<std::string>{"dir/w"}));
        return;
    }
    // These two values go on to the base name question; the others end the run at once, and
    // waiting for a prompt would fail.
    if (*c.value == 1 || *c.value == 2) {
        ASSERT_TRUE(answer_prompt(run.session, 23, 11, kBasePrompt, "TEST")) << run.session.dump();
        ASSERT_TRUE(answer_prompt(run.session, 24, 11, kUnpackPrompt, "n")) << run.session.dump();
    }
    ASSERT_NO_FATAL_FAILURE(run.expect_normal_end());
    // The log is read only after the tool has ended, when no further command can be added to it.
    if (*c.value == 1 || *c.value == 2) {
        // With unpacking refused, neither a second listing nor "cd.." follows the decoding
        // commands.
        EXPECT_EQ(fixture.command_log(),
                  handed_over(decoding_commands("TEST", *c.value == 1 ? ".p* " : ".7pl ", true)));
    } else {
        EXPECT_EQ(fixture.command_log(), handed_over(std::vector<std::string>{"dir/w", "cd.."}));
    }
}

TEST_P(NumberAnswer, AtTheArchiveQuestion) {
    const NumberCase& c = GetParam();
    Received fixture;
    ToolRun run(fixture.command());
    ASSERT_NO_FATAL_FAILURE(run.to_archive_question("TEST"));
    ASSERT_TRUE(answer_prompt(run.session, 24, 1, kPartsNumberPrompt, c.typed))
        << run.session.dump();
    // These commands have run by the time the number is typed, so they are expected whatever the
    // answer is. The lines that depend on it are added below.
    std::vector<std::string> expected = decoding_commands("TEST", ".p* ", true);
    expected.push_back("dir/w");
    if (!c.value) {
        ASSERT_NO_FATAL_FAILURE(run.expect_report(6, kArchiveCounter));
        // Neither an unpacker nor "cd.." is expected, because the error ends the run at the
        // question.
        EXPECT_EQ(fixture.command_log(), handed_over(expected));
        return;
    }
    // Only 1 to 4 bring up the name question and a second listing. Values such as 0, 5 or -32768
    // go straight on to "cd..".
    if (*c.value >= 1 && *c.value <= 4) {
        const Archive& archive = kArchives[*c.value - 1];
        ASSERT_TRUE(answer_prompt(run.session, 24, 11, archive.prompt, "DATA"))
            << run.session.dump();
        expected.push_back("dir/w");
        expected.push_back(std::string(archive.prefix) + "DATA");
    }
    expected.push_back("cd..");
    ASSERT_NO_FATAL_FAILURE(run.expect_normal_end());
    EXPECT_EQ(fixture.command_log(), handed_over(expected));
}

// Each row runs in both tests, so a new row has to hold at both questions. The value 3, for
// example, ends the run at the extension question but chooses LZH at the archive question.
INSTANTIATE_TEST_SUITE_P(Edges, NumberAnswer, testing::ValuesIn(kNumbers),
                         [](const testing::TestParamInfo<NumberCase>& param) {
                             return param.param.name;
                         });

// 2,000 files in the starting directory, 2,000 more made by the decoder: each
// listing scrolls far past the screen, and the menus and prompts are written
// over the listing's end, on their rows.
TEST(LongListing, MenusStandOverTheEndOfTheListing) {
    Received fixture;
    for (int i = 0; i < 2000; ++i) {
        // Counting from 10000 gives names of equal length, F10000.TXT to F11999.TXT.
        write_file(fixture.start() / ("F" + std::to_string(10000 + i) + ".TXT"), "");
    }
    // Written after the fixture is built, so that this script is the auto7 that runs. It makes
    // empty files D10000.DAT to D11999.DAT in the directory it is started in.
    write_script(fixture.bin() / "auto7",
                 "i=0\nwhile [ $i -lt 2000 ]; do : >D$((10000 + i)).DAT; i=$((i + 1)); done\n");
    ToolRun run(fixture.command());
    ASSERT_NO_FATAL_FAILURE(run.to_extension_question());
    PtySession& s = run.session;
    // Where the menu writes nothing, the listing's end still shows.
    EXPECT_NE(s.last_nonblank_column(20), 0) << s.dump();
    // The menu text on row 21 ends at column 30, so anything beyond that must come from the
    // listing.
    EXPECT_GT(s.last_nonblank_column(21), 30) << s.dump();
    ASSERT_TRUE(answer_prompt(s, 24, 1, kExtensionPrompt, "1")) << s.dump();
    ASSERT_TRUE(answer_prompt(s, 23, 11, kBasePrompt, "TEST")) << s.dump();
    ASSERT_TRUE(answer_prompt(s, 24, 11, kUnpackPrompt, "j")) << s.dump();
    ASSERT_TRUE(wait_for_prompt(s, 24, 1, kPartsNumberPrompt)) << s.dump();
    expect_archive_menu(s);
    // Row 23 lies between the last menu row, 22, and the prompt on row 24, so what shows there is
    // the listing.
    EXPECT_NE(s.last_nonblank_column(23), 0) << s.dump();
    ASSERT_TRUE(answer_prompt(s, 24, 1, kPartsNumberPrompt, "1")) << s.dump();
    ASSERT_TRUE(answer_prompt(s, 24, 11, "Naam van ZIP-bestand zonder extensie:? ", "DATA"))
        << s.dump();
    ASSERT_NO_FATAL_FAILURE(run.expect_normal_end());
    std::vector<std::string> expected = decoding_commands("TEST", ".p* ", true);
    for (const char* text : {"dir/w", "dir/w", "pkunzip DATA", "cd.."}) expected.push_back(text);
    EXPECT_EQ(fixture.command_log(), handed_over(expected));
    // The last file the script makes. Finding it below TEST shows that the loop ran to its end and
    // that the decoder was started inside the new directory.
    EXPECT_TRUE(fs::exists(fixture.start() / "TEST" / "D11999.DAT"));
}

}  // namespace
}  // namespace karvelon::pty
