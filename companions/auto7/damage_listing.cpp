/*
 * Gathers what the parts of a set reported and turns it into a few lines of text. add is called
 * for one part after another and either extends the last run or opens a new one; finish words the
 * runs first, then the notes for the whole set, and resets the state.
 */
#include "companions/auto7/damage_listing.h"

#include <algorithm>

#include "companions/auto7/texts.h"

namespace karvelon::auto7 {

namespace {

// Only line numbers count, since the part numbers of two neighbours differ; lists of unequal
// length never match.
bool same_lines(const std::vector<sevenplus::MissingLine>& a,
                const std::vector<sevenplus::MissingLine>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return x.line == y.line; });
}

}  // namespace

void DamageListing::add(std::string_view file, const sevenplus::PartResult& result) {
    repaired_ += result.repaired;
    if (result.footer == sevenplus::LineState::damaged)
        footer_damaged_.push_back(result.found_part);
    if (result.footer == sevenplus::LineState::absent) footer_absent_.push_back(result.found_part);
    if (result.long_name == sevenplus::LineState::damaged) long_name_damaged_ = true;
    if (result.missing.empty()) return;
    if (!runs_.empty() && runs_.back().missing.front().part + 1 == result.missing.front().part &&
        same_lines(runs_.back().missing, result.missing)) {
        // The run goes on: its part number stands for the last part in it.
        runs_.back().last_file = std::string(file);
        // Without this a third part could not join: after parts 3 and 4 the run must say 4 for
        // part 5 to follow.
        for (auto& m : runs_.back().missing) m.part = result.missing.front().part;
        return;
    }
    runs_.push_back({std::string(file), std::string(file), result.missing});
}

std::vector<std::string> DamageListing::finish() {
    std::vector<std::string> lines;
    for (const auto& run : runs_)
        lines.push_back(texts::missing_lines(run.first_file, run.last_file, run.missing));
    if (!footer_damaged_.empty()) lines.push_back(texts::footers_damaged(footer_damaged_));
    if (!footer_absent_.empty()) lines.push_back(texts::footers_absent(footer_absent_));
    if (long_name_damaged_) lines.push_back(texts::long_name_damaged());
    if (repaired_ > 0) lines.push_back(texts::repaired_total(repaired_));
    *this = DamageListing{};
    return lines;
}

}  // namespace karvelon::auto7
