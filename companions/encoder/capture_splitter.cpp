#include "companions/encoder/capture_splitter.h"

#include <algorithm>
#include <optional>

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

struct Found {
    Header header;
    CapturedPart part;
};

void keep(std::vector<Found>& found, Capture& capture, Found candidate) {
    auto same_name = std::find_if(found.begin(), found.end(), [&](const Found& f) {
        return f.part.file_name == candidate.part.file_name;
    });
    if (same_name == found.end()) {
        found.push_back(std::move(candidate));
        return;
    }
    if (!same_name->header.same_set(candidate.header)) {
        capture.skipped.push_back({SkippedPart::Why::other_set_same_name, candidate.part.first_line,
                                   candidate.part.file_name});
        return;
    }
    bool better = candidate.part.good_lines > same_name->part.good_lines ||
                  (candidate.part.good_lines == same_name->part.good_lines &&
                   candidate.part.has_footer && !same_name->part.has_footer);
    Found& loser = better ? *same_name : candidate;
    capture.skipped.push_back(
        {SkippedPart::Why::poorer_copy, loser.part.first_line, loser.part.file_name});
    if (better) *same_name = std::move(candidate);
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
    capture.skipped.push_back({SkippedPart::Why::poorer_copy, loser.first_line, loser.file_name});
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
                ++i;
                break;
            }
        }
        if (!header) {
            capture.skipped.push_back({SkippedPart::Why::unreadable_header, first + 1, {}});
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
        f.part.text = std::move(text);
        keep(found, capture, std::move(f));
    }
    for (auto& f : found) capture.parts.push_back(std::move(f.part));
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
