#include "companions/auto7/shown_name.h"

namespace karvelon::sevenplus {

namespace {

constexpr unsigned char kEscape = 0x1B;
constexpr unsigned char kBell = 0x07;

bool in(unsigned char b, unsigned char low, unsigned char high) {
    return b >= low && b <= high;
}

class Scanner {
  public:
    explicit Scanner(std::string_view text) : text_(text) {}
    unsigned char at(std::size_t i) const {
        return i < text_.size() ? static_cast<unsigned char>(text_[i]) : 0;
    }
    std::size_t size() const { return text_.size(); }

    // Length of the valid UTF-8 sequence of two or more bytes at i, or 0.
    std::size_t utf8_length(std::size_t i) const {
        unsigned char lead = at(i);
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        std::size_t length = 0;
        if (in(lead, 0xC2, 0xDF)) {
            length = 2;
        } else if (in(lead, 0xE0, 0xEF)) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (in(lead, 0xF0, 0xF4)) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return 0;
        }
        if (i + length > size() || !in(at(i + 1), low, high)) return 0;
        for (std::size_t k = 2; k < length; ++k)
            if (!in(at(i + k), 0x80, 0xBF)) return 0;
        return length;
    }

    // The end of what the C1 control c1 starts, its parameters or string
    // beginning at i.
    std::size_t after_c1(unsigned char c1, std::size_t i) const {
        switch (c1) {
            case 0x9B:  // CSI: parameters and intermediates, then a final byte
                while (i < size() && in(at(i), 0x20, 0x3F)) ++i;
                return i < size() && in(at(i), 0x40, 0x7E) ? i + 1 : i;
            case 0x90:  // DCS
            case 0x98:  // SOS
            case 0x9D:  // OSC
            case 0x9E:  // PM
            case 0x9F:  // APC: a string up to BEL or ST (ESC \), else the end
                for (; i < size(); ++i) {
                    if (at(i) == kBell) return i + 1;
                    if (at(i) == kEscape && at(i + 1) == '\\') return i + 2;
                }
                return i;
            default:
                return i;
        }
    }

    // The end of the escape sequence whose ESC is at i.
    std::size_t after_escape(std::size_t i) const {
        if (i + 1 >= size()) return i + 1;
        unsigned char next = at(i + 1);
        // ESC and 0x40-0x5F is the 7-bit form of a C1 control.
        if (in(next, 0x40, 0x5F)) return after_c1(static_cast<unsigned char>(next + 0x40), i + 2);
        std::size_t end = i + 1;
        while (end < size() && in(at(end), 0x20, 0x2F)) ++end;
        return end < size() && in(at(end), 0x30, 0x7E) ? end + 1 : end;
    }

  private:
    std::string_view text_;
};

}  // namespace

std::size_t utf8_length(std::string_view text, std::size_t i) {
    return Scanner(text).utf8_length(i);
}

std::string shown_name(std::string_view name) {
    const Scanner s(name);
    std::string shown;
    shown.reserve(name.size());
    std::size_t i = 0;
    while (i < name.size()) {
        const unsigned char b = s.at(i);
        std::size_t end = i + 1;
        if (b == kEscape) {
            end = s.after_escape(i);
        } else if (b < 0x20 || b == 0x7F) {
            // one control byte
        } else if (in(b, 0x80, 0x9F)) {
            end = s.after_c1(b, i + 1);
        } else if (std::size_t length = s.utf8_length(i); length > 0) {
            // A C1 control written in UTF-8 is obeyed by a UTF-8 terminal.
            if (b == 0xC2 && in(s.at(i + 1), 0x80, 0x9F)) {
                end = s.after_c1(s.at(i + 1), i + 2);
                shown.push_back('?');
                shown.append(end - i - 2, '?');
                i = end;
                continue;
            }
            shown.append(name.substr(i, length));
            i += length;
            continue;
        } else {
            shown.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        shown.append(end - i, '?');
        i = end;
    }
    return shown;
}

}  // namespace karvelon::sevenplus
