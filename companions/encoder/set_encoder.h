// A whole file as a 7PLUS set: one text per part, named as the receiver's
// decoder looks for it (base.7pl, or base.p01 ... base.pff).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "companions/encoder/footer_time.h"
#include "companions/encoder/split_plan.h"

namespace karvelon::sevenplus {

struct SetOptions {
    SplitRequest split;
    std::string line_end = "\n";
    // A mailbox's send command: written before each part as
    // "<send> <file name> <part>/<parts>"; empty for none.
    std::string send_line;
    // The line that ends the message at the mailbox, after each part.
    std::string end_line;
    TimeForm time_form = TimeForm::plain;
};

struct EncodedPart {
    std::string file_name;
    std::string text;
};

struct EncodedSet {
    SplitProblem problem = SplitProblem::none;
    Split split;
    std::string short_name;
    std::vector<EncodedPart> parts;
};

// file_name is the file's own name without a directory.
EncodedSet encode_set(std::string_view bytes, std::string_view file_name, std::uint32_t dos_time,
                      const SetOptions& options);

// The data line of line number `line` over the whole file, numbered within
// its part of lines_per_part lines; the last line is padded with zeros.
std::string file_data_line(std::string_view bytes, std::size_t line, unsigned lines_per_part);

}  // namespace karvelon::sevenplus
