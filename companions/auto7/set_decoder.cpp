/*
 * Decodes the text of a 7PLUS set part by part into one buffer that has the size of the whole
 * file. Part 1 must come first: its header sets up the buffer and is what later parts are compared
 * with. Within a part, control goes from the header through an optional long name to the data
 * lines and the footer, and a line that fails its check is offered to the repair code. Data lines
 * are placed by their own number, so a gap in the numbers shows what is missing, and those lines
 * are gathered over the parts for the report.
 */
#include "companions/auto7/set_decoder.h"

#include <algorithm>

#include "companions/auto7/data_line.h"
#include "companions/auto7/line_check.h"
#include "companions/auto7/line_repair.h"
#include "companions/auto7/long_name_line.h"
#include "companions/auto7/text_lines.h"

namespace karvelon::sevenplus {

namespace {

// A control line as it stands or after a repair that the parser takes.
template <class Parse>
auto read_control_line(std::string_view line, Parse parse, unsigned& repaired)
    -> decltype(parse(line)) {
    // A line that passes its check but that the parser refuses still goes on to the repair below.
    if (control_line_valid(line)) {
        if (auto fields = parse(line)) return fields;
    }
    auto fixed = repair_line(line, LineKind::control, [&](std::string_view candidate) {
        return parse(candidate).has_value();
    });
    if (!fixed) return std::nullopt;
    ++repaired;
    return parse(*fixed);
}

// Gives missing lines first..last-1 the damaged text lines seen in the gap,
// when there is one of them for each.
void note_gap(unsigned part, unsigned first, unsigned last, const std::vector<std::size_t>& bad,
              PartResult& result) {
    for (unsigned n = first; n < last; ++n) {
        std::size_t text_line = bad.size() == last - first ? bad[n - first] : 0;
        result.missing.push_back({part, n, text_line});
    }
}

}  // namespace

void SetDecoder::read_long_name(std::string_view line, PartResult& result) {
    if (auto name = read_control_line(line, parse_long_name_line, result.repaired)) {
        long_name_ = *name;
        result.long_name = LineState::good;
    } else {
        result.long_name = LineState::damaged;
    }
}

void SetDecoder::store(unsigned part, unsigned line, const std::uint8_t* bytes) {
    std::size_t offset =
        (static_cast<std::size_t>(part - 1) * header_->lines_per_part + line) * kBytesPerLine;
    // The last line of the file may carry more bytes than the file has left.
    std::size_t count = std::min(kBytesPerLine, data_.size() - offset);
    std::copy_n(bytes, count, data_.begin() + static_cast<std::ptrdiff_t>(offset));
}

PartResult SetDecoder::add_part(unsigned k, std::string_view content) {
    PartResult result;
    const auto lines = split_lines(content);
    std::size_t i = 0;
    while (i < lines.size() && !looks_like_header(lines[i])) ++i;
    if (i == lines.size()) {
        result.problem = PartProblem::no_header;
        return result;
    }
    const std::string_view header_text = trim_added_blanks(lines[i]);
    // Tested before any repair, so that the operator hears this cause and not merely that the
    // header is damaged.
    if (header_lost_8th_bit(header_text)) {
        result.problem = PartProblem::lost_8th_bit;
        return result;
    }
    auto header = read_control_line(header_text, parse_header_line, result.repaired);
    if (!header) {
        result.problem = PartProblem::bad_header;
        return result;
    }
    result.found_part = header->part;
    if (header->part != k) {
        result.problem = PartProblem::wrong_part;
        return result;
    }
    if (k == 1) {
        header_ = header;
        // Zero bytes hold the place of lines that never arrive.
        data_.assign(header->size, '\0');
    } else if (!header_ || !header_->same_set(*header)) {
        result.problem = PartProblem::other_set;
        return result;
    }
    ++i;

    if (k == 1 && header->long_name_follows && i < lines.size()) {
        std::string_view line = trim_added_blanks(lines[i]);
        // A lost long-name line must not swallow the first data line.
        if (!data_line_valid(line)) {
            read_long_name(line, result);
            ++i;
        } else {
            // i stays where it is, so the loop below reads this line as data.
            result.long_name = LineState::damaged;
        }
    }

    result.lines = header->lines_in_part(k);
    // The lowest number still expected: lines below it have been stored or noted as missing.
    unsigned next = 0;
    // Text line numbers, from 1, of unreadable lines since the last one stored.
    std::vector<std::size_t> bad;
    for (; i < lines.size(); ++i) {
        std::string_view line = trim_added_blanks(lines[i]);
        if (line.empty()) continue;
        // Once every line is in, the footer is looked for even when its
        // first characters are damaged.
        if (looks_like_footer(line) || next == result.lines) {
            // Counted apart, and added to the result only when the footer proves to belong to this
            // part.
            unsigned repaired = 0;
            auto footer = read_control_line(line, parse_footer_line, repaired);
            bool ours = footer && footer->label == footer_label(header->name, k, header->parts);
            if (ours) {
                result.repaired += repaired;
                result.footer = LineState::good;
                if (!footer_) footer_ = footer;
                break;
            }
            if (looks_like_footer(line)) {
                result.footer = LineState::damaged;
                break;
            }
            // Anything else after the last data line is passed over while the search for the
            // footer goes on.
            continue;
        }
        std::optional<DataLine> decoded;
        if (data_line_valid(line)) decoded = decode_data_line(line);
        if (!decoded) {
            // A repair may only yield a number that can still come: with next at 3 and 10 lines in
            // the part, 3 to 9. This turns down candidates that would go back or land outside the
            // part.
            auto fixed = repair_line(line, LineKind::data, [&](std::string_view candidate) {
                auto d = decode_data_line(candidate);
                return d && d->number >= next && d->number < result.lines;
            });
            if (fixed) {
                decoded = decode_data_line(*fixed);
                ++result.repaired;
            }
        }
        if (!decoded || decoded->number >= result.lines) {
            bad.push_back(i + 1);
            continue;
        }
        if (decoded->number < next) continue;  // a line sent twice
        note_gap(k, next, decoded->number, bad, result);
        bad.clear();
        store(k, decoded->number, decoded->bytes.data());
        next = decoded->number + 1;
        ++result.good;
    }
    // Covers the lines after the last one stored, or the whole part when none was.
    note_gap(k, next, result.lines, bad, result);
    missing_.insert(missing_.end(), result.missing.begin(), result.missing.end());
    ++parts_done_;
    return result;
}

}  // namespace karvelon::sevenplus
