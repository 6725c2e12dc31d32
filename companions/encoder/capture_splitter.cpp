/*
 * Walks a captured session line by line, gathers the runs of lines that a header or a go_text line
 * opens, and at the end picks the copies to deliver. take_line works as a state machine: in_text_
 * and in_part_ are never both set, and the line that breaks off one run may open the next.
 * end_part hands a copy's text to keep_ and leaves a FoundPart in found_, while end_text settles
 * reports and corrections in capture_ at once. Choosing between encodings waits for finish,
 * because a later copy can still change which one wins.
 */
#include "companions/encoder/capture_splitter.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "companions/encoder/error_report_reader.h"
#include "companions/encoder/short_name.h"
#include "dosname/letter_case.h"
#include "sevenplus/correction_file.h"
#include "sevenplus/footer_line.h"
#include "sevenplus/header_line.h"
#include "sevenplus/line_check.h"
#include "sevenplus/line_repair.h"
#include "sevenplus/set_names.h"
#include "sevenplus/text_lines.h"
#include "sevenplus/words.h"

namespace karvelon::sevenplus {

namespace {

// A line one character short gets its blank back before a repair is tried, so a lost blank and a
// damaged character can be mended together. The call to itself happens once at most, as the
// lengthened line no longer meets the size test.
std::optional<Header> read_header(std::string_view line) {
    if (control_line_valid(line)) return parse_header_line(line);
    // A mail system may have eaten the leading blank.
    if (line.size() + 1 == kLineLength) return read_header(" " + std::string(line));
    if (auto fixed = repair_line(line, LineKind::control, [](std::string_view l) {
            return parse_header_line(l).has_value();
        }))
        return parse_header_line(*fixed);
    return std::nullopt;
}

// The footer a part ends with, after a repair when it needs one; only one
// that names this very part counts.
std::optional<Footer> read_footer(std::string_view line, const Header& header) {
    std::optional<Footer> footer;
    if (control_line_valid(line)) footer = parse_footer_line(line);
    if (!footer) {
        if (auto fixed = repair_line(line, LineKind::control, [](std::string_view l) {
                return parse_footer_line(l).has_value();
            }))
            footer = parse_footer_line(*fixed);
    }
    // When lines were lost, the footer that follows may belong to another part, and its time must
    // not be put on this copy. The copy then stays untimed, though end_part still marks it as
    // having a footer.
    if (!footer || footer->label != footer_label(header.name, header.part, header.parts))
        return std::nullopt;
    return footer;
}

// One encoding of a file: the same header fields and, when known, the same
// time. Its copies are indexes into the found copies.
struct Encoding {
    // Points into the vector of found copies, which must not grow or be reordered while encodings
    // are in use.
    const Header* header;
    bool time_known;
    std::uint32_t dos_time;
    std::vector<std::size_t> copies;

    // Counts distinct part numbers: copies of parts 1, 2, 2 and 3 give 3. For a set of 3 the slots
    // run from 0 to 3, so part 3 has its own slot, and a number beyond the set is not counted.
    unsigned parts_present(const std::vector<FoundPart>& found) const {
        std::vector<bool> seen(header->parts + 1);
        unsigned n = 0;
        for (auto c : copies) {
            unsigned k = found[c].part.part;
            if (k < seen.size() && !seen[k]) {
                seen[k] = true;
                ++n;
            }
        }
        return n;
    }
    // A part sent twice adds the lines of both its copies. The sum is 0 where
    // count_where_contended saw nothing to settle.
    unsigned good_lines(const std::vector<FoundPart>& found) const {
        unsigned n = 0;
        for (auto c : copies) n += found[c].part.good_lines;
        return n;
    }
};

// Takes the copies of one file name (in capture order) into encodings.
std::vector<Encoding> encodings_of(const std::vector<FoundPart>& found,
                                   const std::vector<std::size_t>& copies, Capture& capture) {
    std::vector<Encoding> encodings;
    auto fits = [&](const Encoding& e, const FoundPart& f) {
        return e.header->same_set(f.header) &&
               (!f.part.time_known || !e.time_known || e.dos_time == f.part.dos_time);
    };
    // Copies with a known time go first, as they alone can tell two encodings with the same header
    // fields apart. The untimed ones are then placed against the complete list.
    for (auto c : copies) {
        const FoundPart& f = found[c];
        if (!f.part.time_known) continue;
        auto e = std::find_if(encodings.begin(), encodings.end(), [&](const Encoding& o) {
            return o.header->same_set(f.header) && o.dos_time == f.part.dos_time;
        });
        if (e == encodings.end())
            encodings.push_back({&f.header, true, f.part.dos_time, {c}});
        else
            e->copies.push_back(c);
    }
    for (auto c : copies) {
        const FoundPart& f = found[c];
        if (f.part.time_known) continue;
        // With encodings of the same header fields made at two times, an untimed copy fits both
        // and is skipped, not guessed at. With one it joins that one, and with none it opens an
        // encoding that later untimed copies can join.
        std::vector<Encoding*> fitting;
        for (auto& e : encodings)
            if (fits(e, f)) fitting.push_back(&e);
        if (fitting.size() > 1) {
            capture.skipped.push_back(
                {SkippedPart::Why::time_unknown, f.part.first_line, f.part.file_name, 0});
            continue;
        }
        if (fitting.empty())
            encodings.push_back({&f.header, false, 0, {c}});
        else
            fitting.front()->copies.push_back(c);
    }
    // The second pass appended untimed copies behind timed ones. Capture order is needed again,
    // because the first copy breaks ties both in choose_encodings and in keep_best_copies.
    for (auto& e : encodings) std::sort(e.copies.begin(), e.copies.end());
    return encodings;
}

// Of one encoding, each part in its best copy.
void keep_best_copies(std::vector<FoundPart>& found, const Encoding& encoding, Capture& capture) {
    std::vector<std::size_t> best;
    for (auto c : encoding.copies) {
        auto same = std::find_if(best.begin(), best.end(), [&](std::size_t b) {
            return found[b].part.part == found[c].part.part;
        });
        if (same == best.end()) {
            best.push_back(c);
            continue;
        }
        const CapturedPart& kept = found[*same].part;
        const CapturedPart& candidate = found[c].part;
        // A copy with 130 good lines yields to a later one with 138. At equal counts a later copy
        // wins only by having a footer that the kept one lacks, so otherwise the earlier stays.
        bool better =
            candidate.good_lines > kept.good_lines ||
            (candidate.good_lines == kept.good_lines && candidate.has_footer && !kept.has_footer);
        const CapturedPart& loser = better ? kept : candidate;
        capture.skipped.push_back(
            {SkippedPart::Why::poorer_copy, loser.first_line, loser.file_name, 0});
        if (better) *same = c;
    }
    // Moved out only now, since the comparisons above and the skipped entries still read these
    // parts. The headers stay behind in found, where choose_encodings needs their names for the
    // remaining bases.
    for (auto b : best) capture.parts.push_back(std::move(found[b].part));
}

unsigned count_good_lines(std::string_view text) {
    unsigned good = 0;
    for (std::string_view line : split_lines(text))
        if (data_line_valid(line)) ++good;
    return good;
}

// Good lines are counted only where two copies contend: checking every line
// of a long session costs as much again as reading it.
void count_where_contended(std::vector<FoundPart>& found, const std::vector<std::size_t>& copies,
                           const CaptureSplitter::Fetch& fetch) {
    // A copy whose time was not read holds a dos_time of 0, so one lost footer among timed copies
    // is normally enough to have the lines counted. Without contention the copies form a single
    // encoding with one copy of each part, and good_lines can stay 0.
    bool contended = false;
    for (std::size_t i = 0; i < copies.size() && !contended; ++i)
        for (std::size_t j = i + 1; j < copies.size() && !contended; ++j)
            contended = found[copies[i]].part.part == found[copies[j]].part.part ||
                        !found[copies[i]].header.same_set(found[copies[j]].header) ||
                        found[copies[i]].part.dos_time != found[copies[j]].part.dos_time;
    if (!contended) return;
    for (auto c : copies) {
        CapturedPart& part = found[c].part;
        part.good_lines = count_good_lines(fetch(part.text_at, part.text_size));
    }
}

// Part file names are built from the base alone, so DATA.BIN and DATA.TXT would both write
// data.p01. They are therefore grouped together, and one encoding per base is kept.
void choose_encodings(std::vector<FoundPart>& found, Capture& capture,
                      const CaptureSplitter::Fetch& fetch) {
    // By the set's name, in the order the names first came.
    std::vector<std::string> bases;
    for (const auto& f : found) {
        std::string base = part_base_of(short_name_of(f.header.name));
        if (std::find(bases.begin(), bases.end(), base) == bases.end()) bases.push_back(base);
    }
    for (const auto& base : bases) {
        std::vector<std::size_t> copies;
        for (std::size_t i = 0; i < found.size(); ++i)
            if (part_base_of(short_name_of(found[i].header.name)) == base) copies.push_back(i);
        count_where_contended(found, copies, fetch);
        auto encodings = encodings_of(found, copies, capture);
        if (encodings.empty()) continue;
        // Compared from left to right: 3 parts with 100 good lines beat 2 parts with 200. The
        // complement turns the smallest index into the largest value, so of full equals the
        // encoding that came first wins.
        auto rank = [&](const Encoding& e) {
            return std::make_tuple(e.parts_present(found), e.good_lines(found), ~e.copies.front());
        };
        auto kept = std::max_element(
            encodings.begin(), encodings.end(),
            [&](const Encoding& a, const Encoding& b) { return rank(a) < rank(b); });
        for (auto e = encodings.begin(); e != encodings.end(); ++e) {
            if (e == kept) continue;
            // Counts the encoding once, while the loop below lists each of its copies as skipped.
            ++capture.sets_left_out;
            bool same_fields = e->header->same_set(*kept->header);
            for (auto c : e->copies) {
                const CapturedPart& p = found[c].part;
                capture.skipped.push_back({same_fields ? SkippedPart::Why::other_encoding
                                                       : SkippedPart::Why::other_set_same_name,
                                           p.first_line, p.file_name, e->dos_time});
            }
        }
        keep_best_copies(found, *kept, capture);
    }
}

bool starts_text(std::string_view line) {
    return line.starts_with(" go_text.") || line.starts_with("go_text.");
}

bool ends_text(std::string_view line) {
    return line.starts_with(" stop_text.") || line.starts_with("stop_text.");
}

// "data.err" for " go_text. DATA.ERR": only reports and corrections, under a
// name that is made an 8.3 name again, as it comes from outside.
std::optional<std::string> text_file_name(std::string_view line) {
    auto words = split_words(line);
    // Exactly the mark and one name. Ordinary text that happens to begin with the mark but runs on
    // is not taken for a file.
    if (words.size() != 2) return std::nullopt;
    std::string name = short_name_of(words[1]);
    std::size_t dot = name.find('.');
    if (dot == std::string::npos) return std::nullopt;
    std::string ext = dosname::to_lower(name.substr(dot));
    if (ext != ".err" && ext != ".cor") return std::nullopt;
    return part_base_of(name) + ext;
}

bool text_intact(const std::string& file_name, std::string_view text) {
    // text_file_name lets only .err and .cor through, so whatever is not a report here is a
    // correction file.
    if (file_name.ends_with(".err")) return read_error_report(text).problem == ReportProblem::none;
    return read_correction_file(text).problem == CorrectionProblem::none;
}

void keep_text(Capture& capture, CapturedText candidate) {
    auto same =
        std::find_if(capture.texts.begin(), capture.texts.end(),
                     [&](const CapturedText& t) { return t.file_name == candidate.file_name; });
    if (same == capture.texts.end()) {
        capture.texts.push_back(std::move(candidate));
        return;
    }
    // A damaged later copy replaces a damaged earlier one but never an intact one; an intact later
    // copy always wins.
    bool later_wins = candidate.intact || !same->intact;
    // Refers to the stored text when the later one wins, so the skipped entry has to be written
    // before that text is overwritten.
    CapturedText& loser = later_wins ? *same : candidate;
    capture.skipped.push_back(
        {SkippedPart::Why::poorer_copy, loser.first_line, loser.file_name, 0});
    if (later_wins) *same = std::move(candidate);
}

}  // namespace

CaptureSplitter::CaptureSplitter(Keep keep, Fetch fetch)
    : keep_(std::move(keep)), fetch_(std::move(fetch)) {}

void CaptureSplitter::take_line(std::string_view raw, bool cut) {
    ++line_number_;
    // A cut line is no line of the format; what it held is of no use.
    std::string_view line = cut ? std::string_view() : trim_added_blanks(raw);
    if (in_text_) {
        // A report never holds a part: a header there means its end was lost.
        if (!looks_like_header(line)) {
            text_.text.append(line).append("\n");
            if (ends_text(line)) end_text(line_number_);
            return;
        }
        end_text(line_number_ - 1);
    }
    if (in_part_) {
        // Either kind of opening line shows that the footer was lost. It ends the part at the line
        // before and is then looked at again below; a go_text line with an unsuitable name still
        // ends the part but opens nothing.
        if (!looks_like_header(line) && !starts_text(line)) {
            // Code lines are never empty; blank lines are the log's own.
            if (line.empty()) return;
            part_text_.append(line).append("\n");
            ++part_lines_;
            if (looks_like_footer(line)) {
                footer_text_ = std::string(line);
                end_part(line_number_, true);
            } else if (part_lines_ > kMaxLinesPerPart + 2) {
                // More than a part holds: the rest is the log's own.
                end_part(line_number_, false);
            }
            return;
        }
        end_part(line_number_ - 1, false);
    }
    if (auto name = starts_text(line) ? text_file_name(line) : std::nullopt) {
        in_text_ = true;
        text_ = CapturedText{*name, line_number_, 0, false, std::string(line) + "\n"};
        return;
    }
    if (!looks_like_header(line)) return;
    in_part_ = true;
    first_line_ = line_number_;
    // A header that cannot be read still opens a part, so that its lines are gathered up to their
    // end and end_part can report where it began.
    header_ = read_header(line);
    // Stored as it was received, even when read_header had to repair it to read its fields.
    part_text_.assign(line).append("\n");
    part_lines_ = 0;
    footer_text_.clear();
}

void CaptureSplitter::end_text(std::size_t last_line) {
    in_text_ = false;
    text_.last_line = last_line;
    // Judged before the move below, as keep_text decides by this flag.
    text_.intact = text_intact(text_.file_name, text_.text);
    keep_text(capture_, std::move(text_));
    text_ = CapturedText{};
}

// The footer flag says that a line looking like a footer ended the part, not that it could be
// read; time_known tells that.
void CaptureSplitter::end_part(std::size_t last_line, bool footer) {
    in_part_ = false;
    if (!header_) {
        capture_.skipped.push_back({SkippedPart::Why::unreadable_header, first_line_, {}, 0});
        return;
    }
    FoundPart f{*header_, {}};
    f.part.short_name = header_->name;
    f.part.part = header_->part;
    f.part.parts = header_->parts;
    // The name comes from outside: made an 8.3 name again, it can hold no
    // directory.
    f.part.file_name =
        part_base_of(short_name_of(header_->name)) + part_extension(header_->part, header_->parts);
    f.part.first_line = first_line_;
    f.part.last_line = last_line;
    f.part.has_footer = footer;
    if (auto read = footer ? read_footer(footer_text_, *header_) : std::nullopt) {
        f.part.time_known = true;
        f.part.dos_time = read->dos_time;
    }
    // Only the copy's place is held: a long session holds many.
    f.part.text_size = part_text_.size();
    // keep_ gets a view of part_text_, which the next header overwrites, so it must store the
    // bytes before it returns.
    f.part.text_at = keep_(part_text_);
    found_.push_back(std::move(f));
}

Capture CaptureSplitter::finish() {
    // The session may end inside a text or a part. Both must be closed before the choice below, or
    // the last copy would not take part in it.
    if (in_text_) end_text(line_number_);
    if (in_part_) end_part(line_number_, false);
    choose_encodings(found_, capture_, fetch_);
    // Each skipped copy where it came in the capture.
    std::stable_sort(
        capture_.skipped.begin(), capture_.skipped.end(),
        [](const SkippedPart& a, const SkippedPart& b) { return a.first_line < b.first_line; });
    // By name, so that a part sent again does not stand out of its place.
    std::sort(
        capture_.parts.begin(), capture_.parts.end(),
        [](const CapturedPart& a, const CapturedPart& b) { return a.file_name < b.file_name; });
    std::sort(
        capture_.texts.begin(), capture_.texts.end(),
        [](const CapturedText& a, const CapturedText& b) { return a.file_name < b.file_name; });
    // Moves the result out, so the splitter cannot be used for another session afterwards.
    return std::move(capture_);
}

// Uses an index into texts as the place of each copy. Fetch returns a copy of the string, because
// the text itself is still needed for the parts that are kept.
Capture split_capture(std::string_view bytes) {
    std::vector<std::string> texts;
    CaptureSplitter splitter(
        [&](std::string_view text) {
            texts.emplace_back(text);
            return static_cast<std::uint64_t>(texts.size() - 1);
        },
        [&](std::uint64_t at, std::size_t) { return texts.at(at); });
    for (std::string_view line : split_lines(bytes)) splitter.add_line(line, false);
    Capture capture = splitter.finish();
    for (auto& part : capture.parts) {
        part.text = std::move(texts.at(part.text_at));
        // Counted here for each kept part, as the splitter leaves 0 where no copies contended.
        part.good_lines = count_good_lines(part.text);
    }
    return capture;
}

}  // namespace karvelon::sevenplus
