// Finds the parts of 7PLUS sets in a saved terminal session or mailbox file:
// each part from its header line to its footer line, whatever stands
// between the parts (mail headers, prompts, other messages).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sevenplus/header_line.h"

namespace karvelon::sevenplus {

struct CapturedPart {
    std::string file_name;  // base.pNN or base.7pl, in lower case
    std::string short_name;
    unsigned part = 0;
    unsigned parts = 0;
    std::size_t first_line = 0;  // 1-based lines of the capture it came from
    std::size_t last_line = 0;
    // Data lines whose checks hold: counted where two copies contend, and by
    // split_capture for every part.
    unsigned good_lines = 0;
    bool has_footer = false;
    bool time_known = false;  // the footer read, and with it the time
    std::uint32_t dos_time = 0;
    std::string text;  // header to footer, LF line ends (split_capture only)
    // Where CaptureSplitter's keep put the text, and its length.
    std::uint64_t text_at = 0;
    std::size_t text_size = 0;
};

// An error report or a correction file that came by mail in the session,
// from " go_text. NAME.ERR" (or .COR) to " stop_text.".
struct CapturedText {
    std::string file_name;  // base.err or base.cor, in lower case
    std::size_t first_line = 0;
    std::size_t last_line = 0;
    bool intact = false;  // its own CRC holds
    std::string text;     // LF line ends
};

struct SkippedPart {
    enum class Why {
        unreadable_header,
        other_set_same_name,  // another size or split under the same name
        other_encoding,       // the same file encoded at another time
        time_unknown,         // no footer to tell which of two encodings it is of
        poorer_copy,
    } why;
    std::size_t first_line = 0;
    std::string file_name;       // empty for an unreadable header
    std::uint32_t dos_time = 0;  // other_encoding: the time of the set left out
};

struct Capture {
    std::vector<CapturedPart> parts;  // sorted by file name, each name once
    std::vector<CapturedText> texts;  // sorted by file name, each name once
    std::vector<SkippedPart> skipped;
    // Whole sets left out because another of the same name was kept.
    unsigned sets_left_out = 0;
};

// The parts of one name are taken from one encoding only: the same header
// fields and the same time in the footer, for parts of two encodings would
// decode into a file that neither was. Of two encodings of one name the
// one with more of its parts is kept (then more good lines, then the
// first), the other left out. A copy without a readable footer goes with
// the one encoding its header fits, and is left out when two would fit. A
// part sent twice in the kept encoding is kept in the copy with more good
// lines (the first of equals). A header that does not read even after a
// one-character repair leaves its part out, as nothing says where it
// belongs. Of a report or correction sent twice the later intact one is
// kept.
Capture split_capture(std::string_view bytes);

// A copy found, with the header it was placed by.
struct FoundPart {
    Header header;
    CapturedPart part;
};

// The same a line at a time, so that a session of any size is read in
// bounded memory: each copy's text is handed to keep as soon as it ends
// (keep says where it put it), and only its place is held. Texts of reports
// and corrections are held until their end mark, or a part's header.
class CaptureSplitter {
  public:
    using Keep = std::function<std::uint64_t(std::string_view text)>;
    // The text keep put at; read back only where two copies contend.
    using Fetch = std::function<std::string(std::uint64_t at, std::size_t size)>;
    CaptureSplitter(Keep keep, Fetch fetch);
    // Each line in order; a cut line (see LineSplitter) is no line of a part.
    // Inline, as a long log is nearly all lines that only count: between
    // parts only a line that begins " go_" or "go_" can start anything,
    // which its first byte tells.
    void add_line(std::string_view raw, bool cut) {
        if (!in_text_ && !in_part_ && (raw.empty() || (raw[0] != ' ' && raw[0] != 'g'))) {
            ++line_number_;
            return;
        }
        take_line(raw, cut);
    }
    // Once, after the last line.
    Capture finish();

  private:
    void take_line(std::string_view raw, bool cut);
    void end_text(std::size_t last_line);
    void end_part(std::size_t last_line, bool footer);

    Keep keep_;
    Fetch fetch_;
    Capture capture_;
    std::vector<FoundPart> found_;
    std::size_t line_number_ = 0;
    bool in_text_ = false;
    CapturedText text_;
    bool in_part_ = false;
    std::size_t first_line_ = 0;
    std::optional<Header> header_;
    std::string part_text_;
    unsigned part_lines_ = 0;
    std::string footer_text_;
};

}  // namespace karvelon::sevenplus
