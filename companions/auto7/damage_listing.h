// What a large set's parts had to say, gathered for the end instead of a
// line for each part: over a slow link a set with every line damaged must
// not cost an hour of text that the error report already holds. Parts in a
// row with the same lines missing share one line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sevenplus/set_decoder.h"

namespace karvelon::auto7 {

class DamageListing {
  public:
    void add(std::string_view file, const sevenplus::PartResult& result);
    // The lines to show, in order; the listing is empty afterwards.
    std::vector<std::string> finish();

  private:
    struct Run {
        std::string first_file;
        std::string last_file;
        std::vector<sevenplus::MissingLine> missing;  // of the first part
    };
    std::vector<Run> runs_;
    unsigned repaired_ = 0;
    std::vector<unsigned> footer_damaged_;
    std::vector<unsigned> footer_absent_;
    bool long_name_damaged_ = false;
};

}  // namespace karvelon::auto7
