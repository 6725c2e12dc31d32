// A fresh directory under the system's temporary directory for one test.
#pragma once

#include <filesystem>

namespace karvelon::testing_support {

// Removed with everything in it when this goes, read-only parts included.
class TemporaryDirectory {
  public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    // The canonical name, so that it compares equal to what a program reports.
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace karvelon::testing_support
