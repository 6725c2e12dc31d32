// What the three commands of karvelon-7plus share: their options, where they
// print, how they ask, and what their exit statuses mean.
#pragma once

#include <ostream>
#include <string>

#include "companions/encoder/new_files.h"
#include "companions/encoder/set_encoder.h"

namespace karvelon::encoder {

enum ExitStatus : int {
    kDone = 0,
    kFailed = 1,      // usage, or a file that cannot be read or written
    kUnusable = 2,    // the input cannot be encoded, answered or split as it is
    kSetLeftOut = 3,  // -x: written, but a set of the same name was left out
    kNotWritten = 4,  // a name was taken and not given up
};

struct Context {
    std::ostream& out;
    std::ostream& err;
    Ask ask;
};

int encode_file(const std::string& path, const sevenplus::SetOptions& options, Context& context);

// original: a file, a directory to look in, or empty for the current one.
int answer_report(const std::string& report_path, const std::string& original,
                  const sevenplus::SetOptions& options, Context& context);

int split_capture_file(const std::string& path, Context& context);

// The exit status for an outcome of place_new_files.
int exit_status_of(Placed placed);

}  // namespace karvelon::encoder
