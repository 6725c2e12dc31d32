// Typing and correcting the answer to the decode question, key by key, as the
// operator would on a terminal: what the keys do to the answer row and the
// cursor, and which keys do nothing at all.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/harness/pty_session.h"
#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

constexpr std::string_view kPrompt = "     7PL-file(s) decoderen: j/n? ";
constexpr int kPromptRow = 21;
constexpr int kPromptLength = static_cast<int>(kPrompt.size());
constexpr int kLightRed = 12;

// Where the n-th character after the prompt goes (0-based), counting on across
// the 80-column rows as the text wraps.
Position answer_position(int index) {
    int offset = kPromptLength + index;
    return {kPromptRow + offset / 80, offset % 80 + 1};
}

// The answer row shows exactly `typed` after the prompt, in light red on black,
// blanks after it up to the end of row 24, and the cursor just after it.
bool answer_shows(const PtySession& session, std::string_view typed) {
    if (session.text(kPromptRow, 1, kPromptLength) != kPrompt) return false;
    if (session.cursor() != answer_position(static_cast<int>(typed.size()))) return false;
    if (!session.cursor_visible()) return false;
    for (int i = 0;; ++i) {
        Position at = answer_position(i);
        if (at.row > 24) break;
        Cell cell = session.cell(at.row, at.column);
        if (i >= static_cast<int>(typed.size())) {
            if (!cell.blank()) return false;
            continue;
        }
        if (cell.code_point != static_cast<unsigned char>(typed[static_cast<size_t>(i)])) {
            return false;
        }
        if (typed[static_cast<size_t>(i)] != ' ' &&
            (cell.foreground != terminal_colour(kLightRed) ||
             cell.background != terminal_colour(0) || cell.blink)) {
            return false;
        }
    }
    return true;
}

class LineEditorTest : public ::testing::Test {
  protected:
    void start_at_prompt() {
        session_.start(tool_in_terminal());
        ASSERT_TRUE(session_.wait_until([&] { return answer_shows(session_, ""); }))
            << session_.dump();
    }

    // Types keys and waits until the answer row shows `shown`, drawn since
    // the keys. A step whose keys change nothing cannot be waited for: follow
    // it, in the same keys, by a printable key that proves the earlier ones
    // were dealt with.
    void type_and_expect(std::string_view keys, std::string_view shown) {
        session_.send(keys);
        EXPECT_TRUE(session_.wait_until([&] {
            return session_.cursor_moved_since_keys() && answer_shows(session_, shown);
        })) << "after keys "
            << ::testing::PrintToString(std::string(keys)) << ", expected \"" << shown << "\"\n"
            << session_.dump();
        EXPECT_TRUE(session_.running()) << "the keys ended the tool";
    }

    // Any answer but j ends the tool; it must end well after any editing.
    void finish_with_no() {
        if (!answer_shows(session_, "")) {
            session_.send("\033");
            ASSERT_TRUE(session_.wait_until([&] {
                return session_.cursor_moved_since_keys() && answer_shows(session_, "");
            })) << session_.dump();
        }
        ASSERT_TRUE(answer_prompt(session_, kPromptRow, 1, kPrompt, "n")) << session_.dump();
        auto status = session_.wait_for_exit();
        ASSERT_TRUE(status.has_value()) << session_.dump();
        EXPECT_TRUE(status->exited_with(0)) << *status;
    }

    PtySession session_{25, 80};
};

struct Step {
    std::string keys;
    std::string shown;
};

struct EditCase {
    const char* name;
    std::vector<Step> steps;
};

// Keys go in one step at a time, each waited for, so that a lone Esc is never
// taken together with the key after it.
const EditCase kEditCases[] = {
    {"typing", {{"j/n abc", "j/n abc"}}},
    {"backspace_8", {{"abc", "abc"}, {"\b", "ab"}, {"\bZ", "aZ"}}},
    {"backspace_127", {{"abc", "abc"}, {"\x7f", "ab"}, {"\x7f\x7fZ", "Z"}}},
    {"left_arrow_erases", {{"abc", "abc"}, {"\033[D", "ab"}, {"\033[DZ", "aZ"}}},
    {"erasing_an_empty_line", {{"\b\x7f\033[DZ", "Z"}}},
    {"erasing_more_than_typed", {{"ab", "ab"}, {"\b\b\b\x7f\033[DZ", "Z"}}},
    {"esc_erases_all", {{"abc de", "abc de"}, {"\033", ""}, {"Z", "Z"}}},
    {"typing_after_esc", {{"first", "first"}, {"\033", ""}, {"second", "second"}}},
    // 33 prompt characters and 47 typed fill row 21: the cursor goes to the
    // start of row 22, and an erase from there blanks column 80 of row 21.
    {"erase_across_the_row_boundary",
     {{std::string(47, 'w'), std::string(47, 'w')},
      {"\b", std::string(46, 'w')},
      {"Z", std::string(46, 'w') + "Z"}}},
    {"erase_back_onto_the_first_row",
     {{std::string(50, 'w'), std::string(50, 'w')},
      {"\b\b\b", std::string(47, 'w')},
      {"\x7f", std::string(46, 'w')},
      {"\x7f", std::string(45, 'w')}}},
    {"esc_over_a_wrapped_answer",
     {{std::string(120, 'w'), std::string(120, 'w')}, {"\033", ""}, {"Z", "Z"}}},
};

class EditingTest : public LineEditorTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditingTest, AnswerRowAndCursorFollowTheKeys) {
    ASSERT_NO_FATAL_FAILURE(start_at_prompt());
    for (const Step& step : GetParam().steps) {
        type_and_expect(step.keys, step.shown);
        if (HasFailure()) return;
    }
    finish_with_no();
}

INSTANTIATE_TEST_SUITE_P(Keys, EditingTest, ::testing::ValuesIn(kEditCases),
                         [](const ::testing::TestParamInfo<EditCase>& param_info) {
                             return param_info.param.name;
                         });

struct IgnoredKey {
    const char* name;
    const char* bytes;
};

const IgnoredKey kIgnoredKeys[] = {
    {"tab", "\t"},
    {"ctrl_j", "\n"},
    {"delete", "\033[3~"},
    {"insert", "\033[2~"},
    {"home_csi", "\033[H"},
    {"home_tilde", "\033[1~"},
    {"end_csi", "\033[F"},
    {"end_tilde", "\033[4~"},
    {"right_arrow", "\033[C"},
    {"up_arrow", "\033[A"},
    {"down_arrow", "\033[B"},
    {"page_up", "\033[5~"},
    {"page_down", "\033[6~"},
    {"f1_ss3", "\033OP"},
    {"f5", "\033[15~"},
    {"f12", "\033[24~"},
    {"ctrl_left", "\033[1;5D"},
    {"alt_x", "\033x"},
    {"utf8_e_acute", "\xc3\xa9"},
    {"ctrl_c", "\x03"},
    {"ctrl_z", "\x1a"},
    {"ctrl_backslash", "\x1c"},
    {"ctrl_s", "\x13"},
    {"ctrl_q", "\x11"},
    {"ctrl_d", "\x04"},
};

class IgnoredKeyTest : public LineEditorTest, public ::testing::WithParamInterface<IgnoredKey> {};

// Typed between two letters: a key that acted would erase, insert or move,
// and a key taken as a signal would end the tool before the second letter.
TEST_P(IgnoredKeyTest, ChangesNothingAndDoesNotEndTheTool) {
    ASSERT_NO_FATAL_FAILURE(start_at_prompt());
    type_and_expect(std::string("a") + GetParam().bytes + "b", "ab");
    if (HasFailure()) return;
    finish_with_no();
}

INSTANTIATE_TEST_SUITE_P(Keys, IgnoredKeyTest, ::testing::ValuesIn(kIgnoredKeys),
                         [](const ::testing::TestParamInfo<IgnoredKey>& param_info) {
                             return param_info.param.name;
                         });

// 255 different printable characters, so that a character lost or doubled
// anywhere shows.
std::string long_answer() {
    std::string text;
    for (int i = 0; i < 255; ++i) text += static_cast<char>('!' + i % 94);
    return text;
}

TEST_F(LineEditorTest, TheLineHoldsAtMost255Characters) {
    ASSERT_NO_FATAL_FAILURE(start_at_prompt());
    const std::string full = long_answer();
    type_and_expect(full, full);
    // The 256th key is ignored, so the Backspace after it removes the 255th.
    type_and_expect("Q\b", full.substr(0, 254));
    type_and_expect("R", full.substr(0, 254) + "R");
    type_and_expect("S\x7f", full.substr(0, 254));
    finish_with_no();
}

TEST_F(LineEditorTest, AKeyTypedBeforeThePromptBecomesTheFirstCharacter) {
    session_.start(tool_in_terminal());
    // Sent before any output is read, so before the tool has even asked the
    // terminal where its cursor stands.
    session_.send("k");
    EXPECT_TRUE(session_.wait_until([&] { return answer_shows(session_, "k"); }))
        << session_.dump();
    // The key shows nowhere else: not echoed by the terminal, not drawn twice.
    for (int row = 1; row <= session_.rows(); ++row) {
        if (row == kPromptRow) continue;
        EXPECT_EQ(session_.row_text(row).find('k'), std::string::npos) << "row " << row << '\n'
                                                                       << session_.dump();
    }
    type_and_expect("l", "kl");
    finish_with_no();
}

// A key whose bytes reach the tool apart, as over a slow radio link, is still
// that one key, with up to 800 ms between its bytes. The pause is the input's
// own timing; an attempt whose pauses the system stretched far beyond the
// planned ones proves nothing and is made again.
struct SplitKey {
    const char* name;
    std::vector<std::string> pieces;
    std::chrono::milliseconds gap;
    // What the answer "abc" shows after the key and then "Z".
    std::string shown;
};

class SplitKeyTest : public ::testing::TestWithParam<SplitKey> {};

TEST_P(SplitKeyTest, IsOneKey) {
    using Clock = std::chrono::steady_clock;
    const SplitKey& key = GetParam();
    const auto too_late =
        key.gap * static_cast<int>(key.pieces.size() - 1) + std::chrono::milliseconds(150);
    for (int attempt = 0; attempt < 5; ++attempt) {
        PtySession session(25, 80);
        session.start(tool_in_terminal());
        ASSERT_TRUE(wait_for_prompt(session, kPromptRow, 1, kPrompt)) << session.dump();
        session.send("abc");
        ASSERT_TRUE(session.wait_until([&] {
            return session.cursor_moved_since_keys() && answer_shows(session, "abc");
        })) << session.dump();
        const auto before = Clock::now();
        for (std::size_t i = 0; i < key.pieces.size(); ++i) {
            if (i > 0) std::this_thread::sleep_for(key.gap);
            session.send(key.pieces[i]);
        }
        if (Clock::now() - before > too_late) continue;
        session.send("Z");
        EXPECT_TRUE(session.wait_until([&] {
            return session.cursor_moved_since_keys() && answer_shows(session, key.shown);
        })) << session.dump();
        session.send("\r");  // not a lone j: a no
        const auto status = session.wait_for_exit();
        ASSERT_TRUE(status.has_value()) << session.dump();
        EXPECT_TRUE(status->exited_with(0)) << *status;
        return;
    }
    GTEST_SKIP() << "the system never sent the pieces close enough together";
}

using std::chrono::milliseconds;
const SplitKey kSplitKeys[] = {
    {"left_arrow_at_once", {"\033[D"}, milliseconds(0), "abZ"},
    {"left_arrow_50ms", {"\033", "[", "D"}, milliseconds(50), "abZ"},
    {"left_arrow_200ms", {"\033", "[", "D"}, milliseconds(200), "abZ"},
    {"left_arrow_500ms", {"\033", "[", "D"}, milliseconds(500), "abZ"},
    {"left_arrow_800ms", {"\033", "[", "D"}, milliseconds(800), "abZ"},
    {"application_left_800ms", {"\033", "O", "D"}, milliseconds(800), "abZ"},
    {"f5_800ms", {"\033", "[1", "5~"}, milliseconds(800), "abcZ"},
};

INSTANTIATE_TEST_SUITE_P(Gaps, SplitKeyTest, ::testing::ValuesIn(kSplitKeys),
                         [](const ::testing::TestParamInfo<SplitKey>& param_info) {
                             return std::string(param_info.param.name);
                         });

// With nothing after it, Esc is the Esc key once the wait is over: the answer
// goes, and what is typed next starts a new one.
TEST_F(LineEditorTest, ALoneEscClearsTheAnswerOnceTheWaitIsOver) {
    ASSERT_NO_FATAL_FAILURE(start_at_prompt());
    type_and_expect("abc", "abc");
    type_and_expect("\033", "");
    type_and_expect("Z", "Z");
    finish_with_no();
}

}  // namespace
}  // namespace karvelon::pty
