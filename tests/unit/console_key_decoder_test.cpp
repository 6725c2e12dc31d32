#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_decoder.h"

namespace karvelon::console {
namespace {

std::span<const unsigned char> bytes(std::string_view text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

std::string printable(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x21 && byte < 0x7F) {
            shown += c;
        } else {
            shown += testing::PrintToString(int{byte}) + ' ';
        }
    }
    return shown;
}

constexpr Key ignored{KeyKind::ignored};
constexpr Key erase{KeyKind::erase};
constexpr Key erase_all{KeyKind::erase_all};
constexpr Key enter{KeyKind::enter};
constexpr Key typed(char c) {
    return {KeyKind::printable, c};
}

struct Case {
    std::string_view input;
    bool more_may_follow;
    std::optional<Key> key;  // empty: need more
    std::size_t consumed;
};

void expect_decodes(const Case& c) {
    SCOPED_TRACE(testing::Message()
                 << printable(c.input) << (c.more_may_follow ? "(more may follow)" : "(final)"));
    const DecodedKey decoded = decode_key(bytes(c.input), c.more_may_follow);
    ASSERT_EQ(decoded.key.has_value(), c.key.has_value());
    if (c.key) {
        EXPECT_EQ(decoded.key->kind, c.key->kind);
        EXPECT_EQ(decoded.key->character, c.key->character);
    }
    EXPECT_EQ(decoded.consumed, c.consumed);
}

TEST(KeyDecoder, KeysThatActOnTheLine) {
    const Case cases[] = {
        {"a", true, typed('a'), 1},       {" ", true, typed(' '), 1},
        {"~", true, typed('~'), 1},       {"ab", true, typed('a'), 1},
        {"\"", true, typed('"'), 1},      {"\r", true, enter, 1},
        {"\r\n", true, enter, 1},         {"\x08", true, erase, 1},
        {"\x7f", true, erase, 1},         {"\x1b[D", true, erase, 3},
        {"\x1bOD", true, erase, 3},       {"\x1b[Dx", true, erase, 3},
        {"\x1b\x1b", true, erase_all, 1}, {"\x1b\x1b[A", true, erase_all, 1},
    };
    for (const Case& c : cases) expect_decodes(c);
}

TEST(KeyDecoder, OtherKeysAreIgnoredWhole) {
    const Case cases[] = {
        // Control codes, the break and flow-control keys among them.
        {std::string_view("\0", 1), true, ignored, 1},
        {"\t", true, ignored, 1},
        {"\n", true, ignored, 1},
        {"\x03", true, ignored, 1},
        {"\x1a", true, ignored, 1},
        {"\x1c", true, ignored, 1},
        {"\x13", true, ignored, 1},
        {"\x11", true, ignored, 1},
        // Cursor keys other than Left, in both modes, and Left with a modifier.
        {"\x1b[A", true, ignored, 3},
        {"\x1b[B", true, ignored, 3},
        {"\x1b[C", true, ignored, 3},
        {"\x1bOA", true, ignored, 3},
        {"\x1bOC", true, ignored, 3},
        {"\x1b[1;5D", true, ignored, 6},
        {"\x1b[1;2D", true, ignored, 6},
        {"\x1b[3D", true, ignored, 4},
        // Home, End, Insert, Delete, Page Up and Down in their several forms.
        {"\x1b[H", true, ignored, 3},
        {"\x1b[F", true, ignored, 3},
        {"\x1bOH", true, ignored, 3},
        {"\x1bOF", true, ignored, 3},
        {"\x1b[1~", true, ignored, 4},
        {"\x1b[4~", true, ignored, 4},
        {"\x1b[2~", true, ignored, 4},
        {"\x1b[3~", true, ignored, 4},
        {"\x1b[5~", true, ignored, 4},
        {"\x1b[6~", true, ignored, 4},
        {"\x1b[3;5~", true, ignored, 6},
        // Function keys: SS3, CSI and the Linux console's own form.
        {"\x1bOP", true, ignored, 3},
        {"\x1bOS", true, ignored, 3},
        {"\x1b[15~", true, ignored, 5},
        {"\x1b[24~", true, ignored, 5},
        {"\x1b[[A", true, ignored, 4},
        {"\x1b[[E", true, ignored, 4},
        // A sequence ends at its final byte; what follows is the next key.
        {"\x1b[3~x", true, ignored, 4},
        {"\x1b[Ax", true, ignored, 3},
        // A byte that cannot be part of a sequence breaks it off and stays for itself.
        {"\x1b[1\r", true, ignored, 3},
        {"\x1bO\r", true, ignored, 2},
        {"\x1b[[\r", true, ignored, 3},
        // Alt with a key: both bytes, even when the key would otherwise act.
        {"\x1bx", true, ignored, 2},
        {"\x1b\r", true, ignored, 2},
        {"\x1b\x7f", true, ignored, 2},
        {"\x1b"
         "5",
         true, ignored, 2},
        // UTF-8 characters of 2, 3 and 4 bytes are one key each.
        {"é", true, ignored, 2},
        {"€", true, ignored, 3},
        {"😀", true, ignored, 4},
        {"éa", true, ignored, 2},
        // Stray and impossible bytes, and a lead byte cut short by an ordinary one.
        {"\x80", true, ignored, 1},
        {"\xbf", true, ignored, 1},
        {"\xc0", true, ignored, 1},
        {"\xff", true, ignored, 1},
        {"\xc3"
         "a",
         true, ignored, 1},
        {"\xe2\x82"
         "a",
         true, ignored, 2},
    };
    for (const Case& c : cases) expect_decodes(c);
}

// In application keypad mode the keypad sends ESC O and a letter; its keys
// type what they type in numeric mode, and its Enter is Enter.
TEST(KeyDecoder, KeypadInApplicationModeTypesItsCharacters) {
    const Case cases[] = {
        {"\x1bOM", true, enter, 3},
        {"\x1bOp", true, typed('0'), 3},
        {"\x1bOq", true, typed('1'), 3},
        {"\x1bOr", true, typed('2'), 3},
        {"\x1bOs", true, typed('3'), 3},
        {"\x1bOt", true, typed('4'), 3},
        {"\x1bOu", true, typed('5'), 3},
        {"\x1bOv", true, typed('6'), 3},
        {"\x1bOw", true, typed('7'), 3},
        {"\x1bOx", true, typed('8'), 3},
        {"\x1bOy", true, typed('9'), 3},
        {"\x1bOn", true, typed('.'), 3},
        {"\x1bOl", true, typed(','), 3},
        {"\x1bOm", true, typed('-'), 3},
        {"\x1bOk", true, typed('+'), 3},
        {"\x1bOj", true, typed('*'), 3},
        {"\x1bOo", true, typed('/'), 3},
        {"\x1bOX", true, typed('='), 3},
        {"\x1bOr\x1bOM", true, typed('2'), 3},
        // Not keypad keys: the same letters after CSI, and SS3 capitals.
        {"\x1b[M", true, ignored, 3},
        {"\x1b[p", true, ignored, 3},
        {"\x1bOQ", true, ignored, 3},
        {"\x1bOz", true, ignored, 3},
    };
    for (const Case& c : cases) expect_decodes(c);
}

TEST(KeyDecoder, UnfinishedInputWaitsOrIsDecidedWhenNothingMoreCanCome) {
    const Case cases[] = {
        {"", true, std::nullopt, 0},
        {"", false, std::nullopt, 0},
        {"\x1b", true, std::nullopt, 0},
        {"\x1b", false, erase_all, 1},
        {"\x1b[", true, std::nullopt, 0},
        {"\x1b[", false, ignored, 2},
        {"\x1b[1;", true, std::nullopt, 0},
        {"\x1b[1;", false, ignored, 4},
        {"\x1bO", true, std::nullopt, 0},
        {"\x1bO", false, ignored, 2},
        {"\x1b[[", true, std::nullopt, 0},
        {"\x1b[[", false, ignored, 3},
        {"\xc3", true, std::nullopt, 0},
        {"\xc3", false, ignored, 1},
        {"\xe2\x82", true, std::nullopt, 0},
        {"\xe2\x82", false, ignored, 2},
        {"\xf0\x9f\x98", true, std::nullopt, 0},
        {"\xf0\x9f\x98", false, ignored, 3},
    };
    for (const Case& c : cases) expect_decodes(c);
}

// A key whose bytes arrive in two reads: every cut asks for more, and the whole buffer then
// gives the key, however the bytes were split.
TEST(KeyDecoder, KeySplitAcrossReadsIsDecodedOnceComplete) {
    const Case whole_keys[] = {
        {"\x1b[D", true, erase, 3},      {"\x1bOD", true, erase, 3},
        {"\x1b[1;5D", true, ignored, 6}, {"\x1bOP", true, ignored, 3},
        {"\x1b[[A", true, ignored, 4},   {"\x1b[15~", true, ignored, 5},
        {"é", true, ignored, 2},         {"€", true, ignored, 3},
        {"😀", true, ignored, 4},
    };
    for (const Case& whole : whole_keys) {
        for (std::size_t cut = 1; cut < whole.input.size(); ++cut) {
            SCOPED_TRACE(testing::Message() << "cut after " << cut);
            expect_decodes({whole.input.substr(0, cut), true, std::nullopt, 0});
        }
        expect_decodes(whole);
        const std::string with_next = std::string(whole.input) + "j";
        expect_decodes({with_next, true, whole.key, whole.consumed});
    }
}

// A sequence that never ends must not hold the keyboard: past the longest one the decoder
// waits for, it is given up as one ignored key.
TEST(KeyDecoder, OverlongSequenceIsGivenUp) {
    const std::string just_short = "\x1b[" + std::string(longest_key_sequence - 3, '1');
    expect_decodes({just_short, true, std::nullopt, 0});
    const std::string at_limit = just_short + ";";
    expect_decodes({at_limit, true, ignored, longest_key_sequence});
}

// A burst typed faster than it is read decodes key by key into what the operator pressed.
TEST(KeyDecoder, BurstDecodesKeyByKey) {
    const std::string_view burst =
        "ab\x7f\x1b[Dc\x1b[3~\x03\x1bx\xc3\xa9\x1b\x1b"
        "dd\r";
    const std::vector<Key> expected = {typed('a'), typed('b'), erase,   erase,   typed('c'),
                                       ignored,    ignored,    ignored, ignored, erase_all,
                                       ignored,    typed('d'), enter};
    std::vector<Key> keys;
    std::span<const unsigned char> rest = bytes(burst);
    while (!rest.empty()) {
        const DecodedKey decoded = decode_key(rest, false);
        ASSERT_TRUE(decoded.key.has_value());
        ASSERT_GT(decoded.consumed, 0U);
        keys.push_back(*decoded.key);
        rest = rest.subspan(decoded.consumed);
    }
    EXPECT_EQ(keys, expected);
}

// Long enough for a radio link's delays between a key's bytes at any speed,
// and longer where the line itself is slow; never so long that Esc seems dead.
TEST(KeyRestWait, FitsASlowLinkAndGrowsAsTheLineSlows) {
    for (const long speed : {0L, 50L, 300L, 1200L, 9600L, 38400L, 115200L}) {
        SCOPED_TRACE(speed);
        EXPECT_GE(key_rest_wait_ms(speed), 800);
        EXPECT_LE(key_rest_wait_ms(speed), 4000);
    }
    EXPECT_GT(key_rest_wait_ms(1200), key_rest_wait_ms(38400));
    EXPECT_GT(key_rest_wait_ms(300), key_rest_wait_ms(1200));
}

}  // namespace
}  // namespace karvelon::console
