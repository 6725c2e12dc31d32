// Decodes the parts of one set, in order, into the file's bytes, and keeps
// account of every line that did not arrive whole so that it can be asked
// for again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sevenplus/footer_line.h"
#include "sevenplus/header_line.h"

namespace karvelon::sevenplus {

struct MissingLine {
    unsigned part = 0;
    unsigned line = 0;          // within the part
    std::size_t text_line = 0;  // 1-based line of the part file that held it damaged; 0: not there
    friend bool operator==(const MissingLine&, const MissingLine&) = default;
};

enum class PartProblem {
    none,
    no_header,
    lost_8th_bit,
    bad_header,
    wrong_part,  // the file holds another part of the set
    other_set,   // its header belongs to another set
};

enum class LineState { absent, good, damaged };

struct PartResult {
    PartProblem problem = PartProblem::none;
    unsigned found_part = 0;  // the part its header names
    unsigned lines = 0;       // data lines the part should hold
    unsigned good = 0;
    unsigned repaired = 0;  // lines of any kind made whole by a repair
    std::vector<MissingLine> missing;
    LineState long_name = LineState::absent;
    LineState footer = LineState::absent;
    std::uint32_t dos_time = 0;  // the footer's, when it is good
};

// A part whose footer gives another time than the rest of its set: it was
// cut from another encoding of a file of the same name and size.
struct OtherEncoding {
    unsigned part = 0;
    std::uint32_t dos_time = 0;
};

class SetDecoder {
  public:
    // Part k of the set, part 1 first. After a problem the set cannot be
    // decoded, and no further part should be given.
    PartResult add_part(unsigned k, std::string_view content);

    // The same a line at a time, so that no part needs to be held whole:
    // begin_part, then each line of the file in order for as long as
    // wants_lines() holds, then end_part. A cut line (see LineSplitter)
    // counts as a damaged line.
    void begin_part(unsigned k);
    void add_line(std::string_view line, bool cut = false);
    bool wants_lines() const { return stage_ != Stage::done; }
    PartResult end_part();

    // From part 1's header; nullopt before it was read.
    const std::optional<Header>& header() const { return header_; }
    bool complete() const {
        return header_ && missing_.empty() && parts_done_ == header_->parts &&
               other_encodings().empty();
    }
    const std::vector<MissingLine>& missing() const { return missing_; }
    // The file, size bytes; missing lines are zeros.
    const std::string& data() const { return data_; }
    // Empty when the set carries none or it was damaged.
    const std::string& long_name() const { return long_name_; }
    // The first intact footer's.
    const std::optional<Footer>& footer() const { return footer_; }
    // The parts whose footers disagree with the time most parts give (part
    // 1's when as many give each). A part with a damaged footer cannot tell
    // and is taken to agree.
    std::vector<OtherEncoding> other_encodings() const;

  private:
    enum class Stage { header, long_name, data, done };

    void read_header(std::string_view header_text);
    void read_data_line(std::string_view raw, bool cut);
    void read_long_name(std::string_view line, PartResult& result);
    void store(unsigned part, unsigned line, const std::uint8_t* bytes);
    void fail(PartProblem problem);

    // The part being read.
    unsigned k_ = 0;
    PartResult result_;
    Stage stage_ = Stage::done;
    std::optional<Header> part_header_;
    unsigned next_ = 0;             // the line number expected next
    std::vector<std::size_t> bad_;  // text lines past repair since the last good line
    std::size_t text_line_ = 0;

    std::optional<Header> header_;
    unsigned parts_done_ = 0;
    std::string data_;
    std::vector<MissingLine> missing_;
    std::string long_name_;
    std::optional<Footer> footer_;
    std::vector<OtherEncoding> times_;  // each good footer's part and time
};

}  // namespace karvelon::sevenplus
