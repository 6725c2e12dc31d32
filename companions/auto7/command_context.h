// What the two commands of auto7 share: where they print, how they ask, and
// what their exit statuses mean.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "common/terminal_question.h"

namespace karvelon::auto7 {

enum ExitStatus : int {
    kDecoded = 0,
    kFailed = 1,      // usage, or a file that cannot be read or written
    kUnusable = 2,    // the set (or correction) cannot be decoded as it is
    kIncomplete = 3,  // lines missing; the error report was written
    kNotWritten = 4,  // decoded, but the name was taken and not given up
};

// What one stage of a command found, or the exit status that ends the
// command there, its message written.
template <typename T>
class StageResult {
  public:
    // Not explicit: a stage returns what it found, or its status, as it is.
    StageResult(T value) : value_(std::move(value)) {}
    StageResult(ExitStatus status) : status_(status) {}

    explicit operator bool() const { return value_.has_value(); }
    T& operator*() { return *value_; }
    T* operator->() { return &*value_; }
    ExitStatus status() const { return status_; }

  private:
    std::optional<T> value_;
    ExitStatus status_ = kDecoded;
};

struct Context {
    std::ostream& out;
    std::ostream& err;
    std::function<common::Answer(std::string_view question)> ask;
    // -f: a correction whose time differs from the one sent is applied
    // without asking.
    bool force = false;
};

// A set's parts in directory dir (the files written go to the current one).
int decode_set(const std::string& dir, const std::string& base, Context& context);

// Applies the correction file dir/file to the decoding kept in the current
// directory.
int correct_set(const std::string& dir, const std::string& file, Context& context);

// Puts a whole decoded file in place under its (made safe) name, with the
// sender's modification time when there is a valid one.
int write_decoded(const std::string& long_name, const std::string& short_name,
                  std::uint32_t dos_time, bool has_time, const std::string& bytes,
                  Context& context);

}  // namespace karvelon::auto7
