#pragma once

#include <optional>
#include <string_view>

namespace karvelon::interpreter {

// Whether a failed operation was reading from or writing to its medium;
// EIO means a read fault or a write fault accordingly.
enum class Access { read, write };

// The report channel's kind of device failure for a Linux error, if it is one.
std::optional<std::string_view> device_fault_kind(int error_number, Access access);

// The last device failure met while the interpreter ran.
class FaultNote {
  public:
    void note(int error_number, Access access) {
        if (auto kind = device_fault_kind(error_number, access)) last_ = kind;
    }
    std::optional<std::string_view> last() const { return last_; }

  private:
    std::optional<std::string_view> last_;
};

}  // namespace karvelon::interpreter
