#include "companions/encoder/control_lines.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "sevenplus/footer_line.h"
#include "sevenplus/line_check.h"
#include "sevenplus/line_layout.h"

namespace karvelon::sevenplus {

namespace {

// The marks behind a control line's text; the end mark where no long-name
// line is announced.
static_assert(kMarks.size() == 3);
constexpr std::array<char, 4> marks_ending(char last) {
    return {kMarks[0], kMarks[1], kMarks[2], last};
}
constexpr std::array<char, 4> kLongNameMarkBytes = marks_ending(kLongNameFollows);
constexpr std::array<char, 4> kFooterMarkBytes = marks_ending(kEndMark);
constexpr std::string_view kLongNameMarks(kLongNameMarkBytes.data(), kLongNameMarkBytes.size());
constexpr std::string_view kFooterMarks(kFooterMarkBytes.data(), kFooterMarkBytes.size());
constexpr std::size_t kTextColumns = kControlTextChars;

// The resize cuts as well as pads, so the marks start at the same column however long the text
// was. Sealing comes last because it works on the text with its marks in place.
std::string sealed(std::string text, std::string_view marks, char fill) {
    text.resize(kTextColumns, fill);
    text += marks;
    seal_control_line(text);
    return text;
}

}  // namespace

std::string header_line(const HeaderFields& f) {
    char text[kTextColumns + 1];
    std::snprintf(text, sizeof text, " go_7+. %03u of %03u %-12.12s %07u %04X %03X (7PLUS v2.2) ",
                  f.part, f.parts, std::string(f.short_name).c_str(), static_cast<unsigned>(f.size),
                  f.lines_in_part * static_cast<unsigned>(kDataChars), f.lines_per_part);
    return sealed(text, kLongNameMarks, ' ');
}

namespace {

// The first bytes of text that fit in room, cut before a UTF-8 character
// that would not fit whole: a cut inside one would leave the receiver a name
// that no terminal shows.
std::string_view cut_to(std::string_view text, std::size_t room) {
    std::size_t keep = std::min(text.size(), room);
    auto continues = [&](std::size_t i) {
        return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    };
    if (keep < text.size() && continues(keep)) {
        std::size_t start = keep;
        while (start > 0 && continues(start - 1)) --start;
        if (start > 0 && static_cast<unsigned char>(text[start - 1]) >= 0xC0) keep = start - 1;
    }
    return text.substr(0, keep);
}

}  // namespace

std::string long_name_of(std::string_view file_name) {
    std::string name;
    // The receiver picks the unpacker by the extension: the part before it
    // is shortened instead, unless the extension alone would not leave room.
    const std::size_t dot = file_name.rfind('.');
    const bool keeps_extension = file_name.size() > kMaxLongName && dot != std::string_view::npos &&
                                 dot > 0 && file_name.size() - dot <= kMaxLongName / 2;
    if (keeps_extension) {
        std::string_view extension = file_name.substr(dot);
        name = std::string(cut_to(file_name.substr(0, dot), kMaxLongName - extension.size())) +
               std::string(extension);
    } else {
        name = std::string(cut_to(file_name, kMaxLongName));
    }
    for (char& c : name) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) c = '_';
    }
    return name;
}

std::string long_name_line(std::string_view file_name) {
    // The fill character is also the closing '/', so no separate one is added behind the name.
    return sealed("/" + long_name_of(file_name), kLongNameMarks, '/');
}

std::string footer_line(std::string_view short_name, unsigned part, unsigned parts,
                        std::string_view timestamp) {
    return sealed(" stop_7+. (" + footer_label(short_name, part, parts) + ") [" +
                      std::string(timestamp) + "]",
                  kFooterMarks, ' ');
}

}  // namespace karvelon::sevenplus
