// The manual pages agree with each other and with the release: each page's
// title line carries the version and the date of the changelog's latest
// entry, and each page points to every other page of the package.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace karvelon {
namespace {

namespace fs = std::filesystem;

// The build must define KARVELON_SOURCE_DIR as the source tree's path, because the tests read the
// pages and the changelog from there.
const fs::path kSource = KARVELON_SOURCE_DIR;

// A file that cannot be opened gives an empty string and no error, so the callers find out through
// their own checks on the text.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct Release {
    std::string version;
    std::string date;  // YYYY-MM-DD
};

// The latest entry of debian/changelog: "karvelon (VERSION) ..." and its
// trailer " -- NAME <ADDRESS>  Www, DD Mmm YYYY HH:MM:SS +ZZZZ".
Release latest_release() {
    const std::string changelog = contents(kSource / "debian/changelog");
    std::smatch head;
    // The search gives the first match, which is the latest entry because a Debian changelog has
    // its newest entry on top. The match points into the changelog string, which therefore has to
    // stay alive until the end.
    EXPECT_TRUE(std::regex_search(changelog, head, std::regex(R"(^karvelon \(([^)]+)\))")));
    std::smatch trailer;
    // Groups 1, 2 and 3 are day, month name and year. "." does not match a newline, so the match
    // stays within one trailer line.
    EXPECT_TRUE(std::regex_search(
        changelog, trailer,
        std::regex(R"(\n -- .*>  [A-Z][a-z]{2}, (\d{1,2}) ([A-Z][a-z]{2}) (\d{4}) )")));
    // EXPECT_TRUE does not stop the function, so a failed search returns an empty release here
    // before the groups are used.
    if (head.empty() || trailer.empty()) return {};
    constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const auto* const month = std::find(kMonths.begin(), kMonths.end(), trailer[2].str());
    EXPECT_NE(month, kMonths.end()) << trailer[2];
    char date[16];
    // The position in kMonths counts from 0, hence the + 1: "Mar" is at 2 and becomes "03". A day
    // of one digit gets its zero too, so the date has the ten characters that the title lines use.
    std::snprintf(date, sizeof date, "%s-%02d-%02d", trailer[3].str().c_str(),
                  static_cast<int>(month - kMonths.begin()) + 1, std::stoi(trailer[1].str()));
    return {head[1].str(), date};
}

std::vector<std::string> pages() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kSource / "man")) {
        if (entry.path().extension() == ".1") names.push_back(entry.path().stem().string());
    }
    // The directory is read in no particular order. Sorting keeps the order of the checks the same
    // everywhere.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ManualPages, TheReleaseIsTheBuildsVersion) {
    EXPECT_EQ(latest_release().version, KARVELON_VERSION);
}

TEST(ManualPages, EachTitleLineCarriesTheLatestReleaseAndItsDate) {
    const Release release = latest_release();
    // Without any page the loop below would pass having checked nothing.
    ASSERT_FALSE(pages().empty());
    for (const std::string& page : pages()) {
        SCOPED_TRACE(page);
        const std::string text = contents(kSource / "man" / (page + ".1"));
        std::string title = page;
        // toupper is undefined for negative values, so each character goes through unsigned char.
        std::transform(title.begin(), title.end(), title.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        const std::string expected = ".TH " + title + " 1 \"" + release.date + "\" \"karvelon " +
                                     release.version + "\" \"User Commands\"";
        // The whole first line is compared, so the quotes and blanks of the title line count too.
        EXPECT_EQ(text.substr(0, text.find('\n')), expected);
    }
}

TEST(ManualPages, EachPointsToEveryOtherPage) {
    const std::vector<std::string> all = pages();
    for (const std::string& page : all) {
        SCOPED_TRACE(page);
        const std::string text = contents(kSource / "man" / (page + ".1"));
        // The newline in front ties the search to a heading at the start of a line.
        const std::size_t see_also = text.find("\n.SH SEE ALSO\n");
        ASSERT_NE(see_also, std::string::npos);
        // Starting one further on skips this heading's own newline, otherwise the search would
        // find the same heading again. If no heading follows, end is npos and substr takes the
        // rest of the page.
        const std::size_t end = text.find("\n.SH ", see_also + 1);
        const std::string section = text.substr(see_also, end - see_also);
        for (const std::string& other : all) {
            if (other == page) continue;
            std::string escaped;  // as roff writes a hyphen in a name
            // A page named a-b is looked for as ".BR a\-b (1)".
            for (const char c : other) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
            EXPECT_NE(section.find(".BR " + escaped + " (1)"), std::string::npos) << other;
        }
    }
}

}  // namespace
}  // namespace karvelon
