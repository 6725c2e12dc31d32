// dir's switches: which entries a listing takes and in what order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interpreter/dir_options.h"

namespace karvelon::interpreter {
namespace {

// Builds an entry as a listing would hold it, with hidden derived from a leading dot in the name.
DirEntry entry(std::string name, bool directory, std::uint64_t size, std::time_t modified,
               bool read_only = false) {
    DirEntry e;
    // Must come before the move below, which leaves name with an unspecified value.
    e.hidden = name.starts_with('.');
    e.listed.name = std::move(name);
    e.listed.is_directory = directory;
    e.listed.size = size;
    e.modified = modified;
    e.read_only = read_only;
    return e;
}

std::vector<std::string> names_of(const std::vector<DirEntry>& entries) {
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const DirEntry& e : entries) names.push_back(e.listed.name);
    return names;
}

// In no sorted order, so a sort that does nothing would fail. "b.txt" and "c" share the size 300
// to test a tie.
const std::vector<DirEntry> kEntries = {
    entry("b.txt", false, 300, 20),    entry("A.ZIP", false, 10, 30),   entry("SUB", true, 0, 10),
    entry(".verborgen", false, 5, 40), entry("c", false, 300, 5, true),
};

TEST(DirOptions, AttributesChooseTheEntries) {
    struct Case {
        std::vector<std::string> switches;
        std::vector<std::string> shown;
    };
    // With no switch hidden entries are left out, and a bare "A" shows them all. The colon is
    // optional and a minus turns round only the letter behind it. An attribute that is not
    // mentioned does not filter, so "A-D" also lists ".verborgen". A later "-A" cancels an earlier
    // "AH".
    const Case cases[] = {
        {{}, {"b.txt", "A.ZIP", "SUB", "c"}},
        {{"A"}, {"b.txt", "A.ZIP", "SUB", ".verborgen", "c"}},
        {{"A:D"}, {"SUB"}},
        {{"AD"}, {"SUB"}},
        {{"A-D"}, {"b.txt", "A.ZIP", ".verborgen", "c"}},
        {{"AH"}, {".verborgen"}},
        {{"AR"}, {"c"}},
        {{"A:-H-D"}, {"b.txt", "A.ZIP", "c"}},
        {{"AS"}, {}},
        {{"AH", "-A"}, {"b.txt", "A.ZIP", "SUB", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.switches));
        std::string bad;
        std::optional<DirOptions> options = parse_dir_switches(c.switches, bad);
        // Stops the test before the optional is read; bad then names the refused switch.
        ASSERT_TRUE(options.has_value()) << bad;
        std::vector<std::string> shown;
        // Entries are asked one by one, so the expected names stand in the order of kEntries,
        // unsorted.
        for (const DirEntry& e : kEntries) {
            if (dir_shows(*options, e)) shown.push_back(e.listed.name);
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(DirOptions, OrderLetters) {
    struct Case {
        std::vector<std::string> switches;
        std::vector<std::string> order;
    };
    // Plain "O" puts directories first and then sorts by name without regard to case. Ties fall
    // back to the name, ascending even under a reversed key: "O-S" still has "b.txt" before "c",
    // both of 300 bytes. Under "OE" the three names without an extension come first, in name
    // order.
    const Case cases[] = {
        {{"O"}, {"SUB", ".verborgen", "A.ZIP", "b.txt", "c"}},
        {{"ON"}, {".verborgen", "A.ZIP", "b.txt", "c", "SUB"}},
        {{"O:-N"}, {"SUB", "c", "b.txt", "A.ZIP", ".verborgen"}},
        {{"OS"}, {"SUB", ".verborgen", "A.ZIP", "b.txt", "c"}},
        {{"O-S"}, {"b.txt", "c", "A.ZIP", ".verborgen", "SUB"}},
        {{"OD"}, {"c", "SUB", "b.txt", "A.ZIP", ".verborgen"}},
        // ".verborgen" has no extension: its dot begins the name.
        {{"OE"}, {".verborgen", "c", "SUB", "b.txt", "A.ZIP"}},
        {{"OGE"}, {"SUB", ".verborgen", "c", "b.txt", "A.ZIP"}},
        {{"O-G"}, {".verborgen", "A.ZIP", "b.txt", "c", "SUB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.switches));
        std::string bad;
        std::optional<DirOptions> options = parse_dir_switches(c.switches, bad);
        ASSERT_TRUE(options.has_value()) << bad;
        // A fresh copy, since sorting works in place and each row must start from the same order.
        std::vector<DirEntry> entries = kEntries;
        sort_entries(*options, entries);
        EXPECT_EQ(names_of(entries), c.order);
    }
}

TEST(DirOptions, SwitchesCombineAndUnknownOnesAreNamed) {
    std::string bad;
    // The later "-W" undoes the "W" before it, so wide ends up false.
    std::optional<DirOptions> options = parse_dir_switches({"P", "W", "B", "S", "L", "-W"}, bad);
    ASSERT_TRUE(options.has_value());
    EXPECT_TRUE(options->pause);
    EXPECT_FALSE(options->wide);
    EXPECT_TRUE(options->bare);
    EXPECT_TRUE(options->subdirs);
    EXPECT_TRUE(options->lower);
    // Refused are unknown letters, also behind "A" or "O", a minus with no letter, a doubled
    // letter and an empty switch. The valid "W" in front does not save the list, and bad must name
    // the wrong one.
    for (const char* wrong : {"X", "AX", "OX", "A:-", "WW", ""}) {
        SCOPED_TRACE(wrong);
        // Keeps the text of the previous round from passing for this one's.
        bad.clear();
        EXPECT_FALSE(parse_dir_switches({"W", wrong}, bad).has_value());
        EXPECT_EQ(bad, wrong);
    }
}

}  // namespace
}  // namespace karvelon::interpreter
