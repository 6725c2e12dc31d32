/*
 * Encodes a whole file into the texts of its parts. encode_set has the split planned first and
 * returns only the problem if that fails; otherwise it builds each part in order: optional send
 * line, header, data lines, footer, optional end line. Full lines are encoded directly into the
 * part's text. file_data_line encodes a single line by its number in the file, and also serves
 * make_correction, so a corrected line comes out as it stood in its part.
 */
#include "companions/encoder/set_encoder.h"

#include <algorithm>
#include <cstdio>

#include "companions/encoder/control_lines.h"
#include "companions/encoder/short_name.h"
#include "sevenplus/data_line.h"
#include "sevenplus/line_check.h"
#include "sevenplus/set_names.h"

namespace karvelon::sevenplus {

std::string file_data_line(std::string_view bytes, std::size_t line, unsigned lines_per_part) {
    std::array<std::uint8_t, kBytesPerLine> chunk{};
    std::size_t offset = line * kBytesPerLine;
    std::size_t count = std::min(kBytesPerLine, bytes.size() - offset);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), count, chunk.begin());
    return encode_data_line(chunk, static_cast<unsigned>(line % lines_per_part));
}

EncodedSet encode_set(std::string_view bytes, std::string_view file_name, std::uint32_t dos_time,
                      const SetOptions& options) {
    EncodedSet set;
    SplitPlan plan = plan_split(bytes.size(), options.split);
    set.problem = plan.problem;
    if (plan.problem != SplitProblem::none) return set;
    set.split = plan.split;
    set.short_name = short_name_of(file_name);
    const std::string base = part_base_of(set.short_name);
    const std::string stamp = footer_timestamp(dos_time, options.time_form);
    const std::string_view end = options.line_end;
    const std::size_t lines = (bytes.size() + kBytesPerLine - 1) / kBytesPerLine;
    const unsigned parts = plan.split.parts;
    const unsigned per_part = plan.split.lines_per_part;

    const std::string send_name = long_name_of(file_name);

    set.parts.reserve(parts);
    for (unsigned part = 1; part <= parts; ++part) {
        const std::size_t first = std::size_t{part - 1} * per_part;
        const auto count = static_cast<unsigned>(std::min<std::size_t>(per_part, lines - first));
        std::string text;
        // An estimate to save reallocations; the text can still grow past it.
        text.reserve((count + 4) * (kLineLength + end.size()) + options.send_line.size() +
                     send_name.size() + options.end_line.size() + 16);
        if (!options.send_line.empty()) {
            // Room for any two numbers, though parts never passes 255.
            char numbers[32];
            // Two digits at least, as in " 03/12"; a number from 100 up takes three.
            std::snprintf(numbers, sizeof numbers, " %02u/%02u", part, parts);
            text.append(options.send_line)
                .append(" ")
                .append(send_name)
                .append(numbers)
                .append(end);
        }
        text.append(header_line({part, parts, set.short_name,
                                 static_cast<std::uint32_t>(bytes.size()), count, per_part}))
            .append(end);
        if (part == 1) text.append(long_name_line(file_name)).append(end);
        // Straight from the file into the part, but for a short last line.
        const std::size_t whole = std::min(first + count, bytes.size() / kBytesPerLine);
        for (std::size_t line = first; line < whole; ++line) {
            // The text is lengthened first and the line then written into the new space, at the
            // offset where the text ended before. As first is a multiple of per_part, line - first
            // is the same number that file_data_line gets with its remainder.
            std::size_t at = text.size();
            text.resize(at + kLineLength);
            write_data_line(
                reinterpret_cast<const std::uint8_t*>(bytes.data()) + line * kBytesPerLine,
                static_cast<unsigned>(line - first), text.data() + at);
            text.append(end);
        }
        // Runs at most once in a set, for a last line that the file does not fill.
        for (std::size_t line = std::max(whole, first); line < first + count; ++line)
            text.append(file_data_line(bytes, line, per_part)).append(end);
        text.append(footer_line(set.short_name, part, parts, stamp)).append(end);
        if (!options.end_line.empty()) text.append(options.end_line).append(end);
        set.parts.push_back({base + part_extension(part, parts), std::move(text)});
    }
    return set;
}

}  // namespace karvelon::sevenplus
