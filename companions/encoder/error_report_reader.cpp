/*
 * Finds an error report in a larger text and turns it into an ErrorReport. The first line that
 * begins with the start mark is taken, its description is parsed, and the words of the lines after
 * it go one at a time through NumberReader until the closing 00. The next line must then hold the
 * CRC of all lines from the start mark to that point. Only when it agrees is the list of missing
 * lines sorted and rid of duplicates.
 */
#include "companions/encoder/error_report_reader.h"

#include <algorithm>
#include <optional>

#include "sevenplus/header_line.h"
#include "sevenplus/text_block_crc.h"
#include "sevenplus/text_lines.h"
#include "sevenplus/words.h"

namespace karvelon::sevenplus {

namespace {

constexpr std::string_view kStart = "7PLUS error report:";

// "NAME LPP [/long name/] SIZE"; the long name may hold blanks.
bool read_description(std::string_view rest, ErrorReport& report) {
    // Both forms end up as two words (name, lines per part) and a tail (size). "A.ZIP 064 /my
    // file/ 1234" is cut at the slashes, while "A.ZIP 064 1234" is split after its second word.
    // The 064 is hex, so 100 lines a part; the size is decimal.
    std::string_view after = rest;
    std::size_t slash = rest.find('/');
    if (slash != std::string_view::npos) {
        std::size_t close = rest.find('/', slash + 1);
        if (close == std::string_view::npos) return false;
        report.long_name = std::string(rest.substr(slash + 1, close - slash - 1));
        // Must come before rest is cut, since close is a position in the uncut text.
        after = rest.substr(close + 1);
        rest = rest.substr(0, slash);
    }
    auto words = split_words(rest);
    auto tail = split_words(after);
    if (slash == std::string_view::npos) {
        if (words.size() != 3) return false;
        tail.assign(words.begin() + 2, words.end());
        words.resize(2);
    }
    // Twelve characters are the most an 8.3 name can have, its dot included.
    if (words.size() != 2 || tail.size() != 1 || words[0].size() > 12) return false;
    auto lines_per_part = parse_hex(words[1], kMaxLinesPerPart);
    auto size = parse_decimal(tail[0], 9'999'999);
    if (!lines_per_part || *lines_per_part == 0 || !size || *size == 0) return false;
    report.short_name = std::string(words[0]);
    report.lines_per_part = static_cast<unsigned>(*lines_per_part);
    report.size = static_cast<std::uint32_t>(*size);
    return true;
}

// The width must be exact: with three digits, "005" is 5, but "5" and "0005" are refused.
std::optional<unsigned> fixed_hex(std::string_view word, std::size_t digits, unsigned limit) {
    if (word.size() != digits) return std::nullopt;
    auto value = parse_hex(word, limit);
    if (!value) return std::nullopt;
    return static_cast<unsigned>(*value);
}

// The numbers after the description, word by word: a part, its lines and
// FFF, for each part; then [timestamp] and 00.
class NumberReader {
  public:
    explicit NumberReader(ErrorReport& report) : report_(report) {}
    bool take(std::string_view word);
    bool ended() const { return state_ == State::ended; }

  private:
    enum class State { part_or_time, lines, end_mark, ended };
    // The caller's report, filled in as words arrive, so a refused report may be left half filled.
    ErrorReport& report_;
    State state_ = State::part_or_time;
    // The part that the line numbers being read belong to; it has meaning only in State::lines.
    unsigned part_ = 0;
};

bool NumberReader::take(std::string_view word) {
    switch (state_) {
        case State::part_or_time:
            if (word.size() >= 3 && word.front() == '[' && word.back() == ']') {
                std::string_view stamp = word.substr(1, word.size() - 2);
                // Sixteen hex digits are all that 64 bits hold. The stamp is kept as text, and
                // parsed only to check it.
                if (stamp.size() > 16 || !parse_hex(stamp, UINT64_MAX)) return false;
                report_.timestamp = std::string(stamp);
                state_ = State::end_mark;
                return true;
            }
            if (auto part = fixed_hex(word, 2, kMaxParts); part && *part > 0) {
                part_ = *part;
                state_ = State::lines;
                return true;
            }
            return false;
        case State::lines:
            if (word == "FFF" || word == "fff") {
                state_ = State::part_or_time;
                return true;
            }
            // Lines count from 0, so the highest one is one below the limit.
            if (auto line = fixed_hex(word, 3, kMaxLinesPerPart - 1)) {
                report_.missing.push_back({part_, *line, 0});
                return true;
            }
            return false;
        case State::end_mark:
            if (word != "00") return false;
            state_ = State::ended;
            return true;
        case State::ended:
            // Reached when more words follow 00 on its own line.
            return false;
    }
    return false;
}

}  // namespace

ReportRead read_error_report(std::string_view bytes) {
    ReportRead read;
    auto lines = split_lines(bytes);
    auto start = std::find_if(lines.begin(), lines.end(),
                              [](std::string_view l) { return l.starts_with(kStart); });
    if (start == lines.end()) {
        read.problem = ReportProblem::no_start;
        return read;
    }
    ErrorReport& report = read.report;
    // Set ahead, so that each early return below reports bad_form unless it says otherwise.
    read.problem = ReportProblem::bad_form;
    if (!read_description(start->substr(kStart.size()), report)) return read;

    // Collects the lines the CRC covers, the start line first and the one with 00 last. Blank
    // lines between them are included.
    std::vector<std::string_view> block{*start};
    NumberReader numbers(report);
    auto it = start + 1;
    for (; it != lines.end() && !numbers.ended(); ++it) {
        block.push_back(*it);
        for (std::string_view word : split_words(*it))
            if (!numbers.take(word)) return read;
    }
    // The report broke off before 00, or nothing follows it to hold the CRC.
    if (!numbers.ended() || it == lines.end()) return read;
    auto words = split_words(*it);
    auto crc =
        words.size() == 2 && words[0] == "CRC" ? fixed_hex(words[1], 4, 0xFFFF) : std::nullopt;
    if (!crc) return read;
    if (*crc != text_block_crc(block)) {
        read.problem = ReportProblem::bad_crc;
        return read;
    }
    auto& missing = report.missing;
    // Sorting brings duplicates side by side, which std::unique needs, and gives make_correction
    // the lines of a part in one run.
    std::sort(missing.begin(), missing.end(), [](const MissingLine& a, const MissingLine& b) {
        return a.part != b.part ? a.part < b.part : a.line < b.line;
    });
    missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
    read.problem = ReportProblem::none;
    return read;
}

}  // namespace karvelon::sevenplus
