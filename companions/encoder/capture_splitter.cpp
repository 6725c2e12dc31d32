#include "companions/encoder/capture_splitter.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "companions/auto7/correction_file.h"
#include "companions/auto7/footer_line.h"
#include "companions/auto7/header_line.h"
#include "companions/auto7/line_check.h"
#include "companions/auto7/line_repair.h"
#include "companions/auto7/set_names.h"
#include "companions/auto7/text_lines.h"
#include "companions/auto7/words.h"
#include "companions/encoder/error_report_reader.h"
#include "companions/encoder/short_name.h"
#include "dosname/letter_case.h"

namespace karvelon::sevenplus {

namespace {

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
    if (!footer || footer->label != footer_label(header.name, header.part, header.parts))
        return std::nullopt;
    return footer;
}

struct Found {
    Header header;
    CapturedPart part;
};

// One encoding of a file: the same header fields and, when known, the same
// time. Its copies are indexes into the found copies.
struct Encoding {
    const Header* header;
    bool time_known;
    std::uint32_t dos_time;
    std::vector<std::size_t> copies;

    unsigned parts_present(const std::vector<Found>& found) const {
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
    unsigned good_lines(const std::vector<Found>& found) const {
        unsigned n = 0;
        for (auto c : copies) n += found[c].part.good_lines;
        return n;
    }
};

// Takes the copies of one file name (in capture order) into encodings.
std::vector<Encoding> encodings_of(const std::vector<Found>& found,
                                   const std::vector<std::size_t>& copies, Capture& capture) {
    std::vector<Encoding> encodings;
    auto fits = [&](const Encoding& e, const Found& f) {
        return e.header->same_set(f.header) &&
               (!f.part.time_known || !e.time_known || e.dos_time == f.part.dos_time);
    };
    for (auto c : copies) {
        const Found& f = found[c];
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
        const Found& f = found[c];
        if (f.part.time_known) continue;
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
    for (auto& e : encodings) std::sort(e.copies.begin(), e.copies.end());
    return encodings;
}

// Of one encoding, each part in its best copy.
void keep_best_copies(std::vector<Found>& found, const Encoding& encoding, Capture& capture) {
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
        bool better =
            candidate.good_lines > kept.good_lines ||
            (candidate.good_lines == kept.good_lines && candidate.has_footer && !kept.has_footer);
        const CapturedPart& loser = better ? kept : candidate;
        capture.skipped.push_back(
            {SkippedPart::Why::poorer_copy, loser.first_line, loser.file_name, 0});
        if (better) *same = c;
    }
    for (auto b : best) capture.parts.push_back(std::move(found[b].part));
}

void choose_encodings(std::vector<Found>& found, Capture& capture) {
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
        auto encodings = encodings_of(found, copies, capture);
        if (encodings.empty()) continue;
        auto rank = [&](const Encoding& e) {
            return std::make_tuple(e.parts_present(found), e.good_lines(found), ~e.copies.front());
        };
        auto kept = std::max_element(
            encodings.begin(), encodings.end(),
            [&](const Encoding& a, const Encoding& b) { return rank(a) < rank(b); });
        for (auto e = encodings.begin(); e != encodings.end(); ++e) {
            if (e == kept) continue;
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
    if (words.size() != 2) return std::nullopt;
    std::string name = short_name_of(words[1]);
    std::size_t dot = name.find('.');
    if (dot == std::string::npos) return std::nullopt;
    std::string ext = dosname::to_lower(name.substr(dot));
    if (ext != ".err" && ext != ".cor") return std::nullopt;
    return part_base_of(name) + ext;
}

bool text_intact(const std::string& file_name, std::string_view text) {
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
    bool later_wins = candidate.intact || !same->intact;
    CapturedText& loser = later_wins ? *same : candidate;
    capture.skipped.push_back(
        {SkippedPart::Why::poorer_copy, loser.first_line, loser.file_name, 0});
    if (later_wins) *same = std::move(candidate);
}

}  // namespace

Capture split_capture(std::string_view bytes) {
    Capture capture;
    std::vector<Found> found;
    auto lines = split_lines(bytes);
    std::size_t i = 0;
    while (i < lines.size()) {
        std::string_view line = trim_added_blanks(lines[i]);
        if (auto name = starts_text(line) ? text_file_name(line) : std::nullopt) {
            CapturedText t{*name, i + 1, 0, false, std::string(line) + "\n"};
            // To its end mark, or to the end of a capture that was cut.
            for (++i; i < lines.size(); ++i) {
                std::string_view l = trim_added_blanks(lines[i]);
                t.text.append(l).append("\n");
                if (ends_text(l)) {
                    ++i;
                    break;
                }
            }
            t.last_line = i;
            t.intact = text_intact(t.file_name, t.text);
            keep_text(capture, std::move(t));
            continue;
        }
        if (!looks_like_header(line)) {
            ++i;
            continue;
        }
        const std::size_t first = i;
        auto header = read_header(line);
        std::string text = std::string(line) + "\n";
        unsigned good = 0;
        bool footer = false;
        std::string_view footer_text;
        // The part runs to its footer, or up to the next header when the
        // footer was lost.
        for (++i; i < lines.size(); ++i) {
            std::string_view l = trim_added_blanks(lines[i]);
            if (looks_like_header(l) || starts_text(l)) break;
            // Code lines are never empty; blank lines are the log's own.
            if (l.empty()) continue;
            text.append(l).append("\n");
            if (data_line_valid(l)) ++good;
            if (looks_like_footer(l)) {
                footer = true;
                footer_text = l;
                ++i;
                break;
            }
        }
        if (!header) {
            capture.skipped.push_back({SkippedPart::Why::unreadable_header, first + 1, {}, 0});
            continue;
        }
        Found f{*header, {}};
        f.part.short_name = header->name;
        f.part.part = header->part;
        f.part.parts = header->parts;
        // The name comes from outside: made an 8.3 name again, it can hold
        // no directory.
        f.part.file_name =
            part_base_of(short_name_of(header->name)) + part_extension(header->part, header->parts);
        f.part.first_line = first + 1;
        f.part.last_line = i;
        f.part.good_lines = good;
        f.part.has_footer = footer;
        if (auto read = footer ? read_footer(footer_text, *header) : std::nullopt) {
            f.part.time_known = true;
            f.part.dos_time = read->dos_time;
        }
        f.part.text = std::move(text);
        found.push_back(std::move(f));
    }
    choose_encodings(found, capture);
    // Each skipped copy where it came in the capture.
    std::stable_sort(
        capture.skipped.begin(), capture.skipped.end(),
        [](const SkippedPart& a, const SkippedPart& b) { return a.first_line < b.first_line; });
    // By name, so that a part sent again does not stand out of its place.
    std::sort(
        capture.parts.begin(), capture.parts.end(),
        [](const CapturedPart& a, const CapturedPart& b) { return a.file_name < b.file_name; });
    std::sort(
        capture.texts.begin(), capture.texts.end(),
        [](const CapturedText& a, const CapturedText& b) { return a.file_name < b.file_name; });
    return capture;
}

}  // namespace karvelon::sevenplus
