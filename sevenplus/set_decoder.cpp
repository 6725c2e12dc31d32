/*
 * Turns the text of each part into bytes of one shared buffer by stages: header, a long-name line
 * that only part 1 can have, data lines, footer. begin_part clears the state of one part, add_line
 * hands each line to the reader for the current stage, and end_part closes the last gap and adds
 * the part's missing lines to those of the set. Part 1's header sizes the buffer and is what later
 * parts are compared with, so it has to be read first. The number inside a data line, not its
 * position, decides where its bytes go.
 */
#include "sevenplus/set_decoder.h"

#include <algorithm>

#include "sevenplus/data_line.h"
#include "sevenplus/line_check.h"
#include "sevenplus/line_repair.h"
#include "sevenplus/long_name_line.h"
#include "sevenplus/text_lines.h"

namespace karvelon::sevenplus {

namespace {

// A control line as it stands or after a repair that the parser takes.
template <class Parse>
auto read_control_line(std::string_view line, Parse parse, unsigned& repaired)
    -> decltype(parse(line)) {
    // Holding checks are not enough: a line that the parser refuses goes on to the repair below as
    // well.
    if (control_line_valid(line)) {
        if (auto fields = parse(line)) return fields;
    }
    // With the parser as the accept test, a form that passes the checks but does not parse cannot
    // count as a rival and spoil the one good repair.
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
    // The file's last line may carry more bytes than the file has left; the surplus is dropped.
    std::size_t count = std::min(kBytesPerLine, data_.size() - offset);
    std::copy_n(bytes, count, data_.begin() + static_cast<std::ptrdiff_t>(offset));
}

PartResult SetDecoder::add_part(unsigned k, std::string_view content) {
    begin_part(k);
    LineSplitter splitter([this](std::string_view line, bool cut) {
        if (wants_lines()) add_line(line, cut);
    });
    splitter.feed(content);
    splitter.finish();
    return end_part();
}

// header_, data_, missing_ and times_ are left alone, because they gather over the whole set.
void SetDecoder::begin_part(unsigned k) {
    k_ = k;
    result_ = PartResult{};
    stage_ = Stage::header;
    part_header_.reset();
    next_ = 0;
    bad_.clear();
    text_line_ = 0;
}

void SetDecoder::fail(PartProblem problem) {
    result_.problem = problem;
    stage_ = Stage::done;
}

void SetDecoder::add_line(std::string_view line, bool cut) {
    // Counted before any line is skipped, so the text_line of a MissingLine is its place in the
    // whole file, text before the header included.
    ++text_line_;
    switch (stage_) {
        case Stage::header:
            if (!cut && looks_like_header(line)) read_header(trim_added_blanks(line));
            return;
        case Stage::long_name:
            // The stage moves on first, since just one line is ever tried as the long name,
            // whatever it turns out to be.
            stage_ = Stage::data;
            // A lost long-name line must not swallow the first data line.
            if (cut || !data_line_valid(trim_added_blanks(line))) {
                if (cut)
                    result_.long_name = LineState::damaged;
                else
                    read_long_name(trim_added_blanks(line), result_);
                return;
            }
            result_.long_name = LineState::damaged;
            read_data_line(line, cut);
            return;
        case Stage::data:
            read_data_line(line, cut);
            return;
        case Stage::done:
            return;
    }
}

void SetDecoder::read_header(std::string_view header_text) {
    // Asked before any repair, so that this damage is reported as itself and not as a bad header.
    if (header_lost_8th_bit(header_text)) return fail(PartProblem::lost_8th_bit);
    auto header = read_control_line(header_text, parse_header_line, result_.repaired);
    if (!header) return fail(PartProblem::bad_header);
    // Set before the comparison, so that a wrong_part result still tells which part was found.
    result_.found_part = header->part;
    if (header->part != k_) return fail(PartProblem::wrong_part);
    if (k_ == 1) {
        header_ = header;
        data_.assign(header->size, '\0');
    } else if (!header_ || !header_->same_set(*header)) {
        return fail(PartProblem::other_set);
    }
    part_header_ = header;
    result_.lines = header->lines_in_part(k_);
    stage_ = k_ == 1 && header->long_name_follows ? Stage::long_name : Stage::data;
}

void SetDecoder::read_data_line(std::string_view raw, bool cut) {
    const Header& header = *part_header_;
    std::string_view line = trim_added_blanks(raw);
    if (line.empty()) return;
    // Once every line is in, the footer is looked for even when its first
    // characters are damaged.
    if (looks_like_footer(line) || next_ == result_.lines) {
        // Counted apart and added only when the label matches, so a footer that is not this part's
        // leaves the total unchanged.
        unsigned repaired = 0;
        auto footer = cut ? std::nullopt : read_control_line(line, parse_footer_line, repaired);
        bool ours = footer && footer->label == footer_label(header.name, k_, header.parts);
        if (ours) {
            result_.repaired += repaired;
            result_.footer = LineState::good;
            result_.dos_time = footer->dos_time;
            times_.push_back({k_, footer->dos_time});
            if (!footer_) footer_ = footer;
            stage_ = Stage::done;
            return;
        }
        // Other text after the last data line is passed over and the stage stays as it is, so the
        // footer may still follow.
        if (looks_like_footer(line)) {
            result_.footer = LineState::damaged;
            stage_ = Stage::done;
        }
        return;
    }
    std::optional<DataLine> decoded;
    if (!cut) {
        decoded = read_valid_data_line(line);
        if (!decoded) {
            // The number must fit the place too: with next_ at 5 and 10 lines in the part, forms
            // numbered 3 or 10 are refused, which leaves fewer rivals.
            auto fixed = repair_line(line, LineKind::data, [&](std::string_view candidate) {
                auto d = decode_data_line(candidate);
                return d && d->number >= next_ && d->number < result_.lines;
            });
            if (fixed) {
                decoded = decode_data_line(*fixed);
                ++result_.repaired;
            }
        }
    }
    if (!decoded || decoded->number >= result_.lines) {
        // Past a part's worth they can no longer be matched to a gap.
        if (bad_.size() <= kMaxLinesPerPart) bad_.push_back(text_line_);
        return;
    }
    // Returns before bad_ is cleared, so the damaged lines seen so far still count for the open
    // gap.
    if (decoded->number < next_) return;  // a line sent twice
    note_gap(k_, next_, decoded->number, bad_, result_);
    bad_.clear();
    store(k_, decoded->number, decoded->bytes.data());
    next_ = decoded->number + 1;
    ++result_.good;
}

std::vector<OtherEncoding> SetDecoder::other_encodings() const {
    // The time most parts give: a set has few parts, so counting each is cheap.
    std::uint32_t common = 0;
    std::size_t most = 0;
    for (const auto& t : times_) {
        auto n = static_cast<std::size_t>(
            std::count_if(times_.begin(), times_.end(),
                          [&](const OtherEncoding& o) { return o.dos_time == t.dos_time; }));
        // Strictly more, so on a tie the time met first stays.
        if (n > most) {
            most = n;
            common = t.dos_time;
        }
    }
    std::vector<OtherEncoding> other;
    for (const auto& t : times_)
        if (t.dos_time != common) other.push_back(t);
    return other;
}

PartResult SetDecoder::end_part() {
    if (stage_ == Stage::header) fail(PartProblem::no_header);
    stage_ = Stage::done;
    // A failed part does not raise parts_done_, which keeps complete() false.
    if (result_.problem != PartProblem::none) return result_;
    // Lines after the last good one form a gap too; when next_ equals lines, nothing is added.
    note_gap(k_, next_, result_.lines, bad_, result_);
    missing_.insert(missing_.end(), result_.missing.begin(), result_.missing.end());
    ++parts_done_;
    return result_;
}

}  // namespace karvelon::sevenplus
