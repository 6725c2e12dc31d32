#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>

namespace karvelon::interpreter {

struct ListedEntry {
    std::string name;
    bool is_directory = false;
    std::uint64_t size = 0;
    std::tm modified{};
};

// 1234567 -> "1.234.567", as Dutch writes large numbers.
std::string group_thousands(std::uint64_t value);

// " Map van <directory>" and an empty line.
std::string format_header(std::string_view directory);

// Names in columns of 16, five to an 80-column row, directories in
// brackets. A name too long for one column takes as many as it needs, so
// that no name is cut; no row ends in blanks. Entries are taken one at a
// time and each row is given out as soon as it is full, so that a listing
// holds one row, never the whole directory.
class WideListing {
  public:
    // Appends to out the rows that this entry completes.
    void add(const ListedEntry& entry, std::string& out);
    // Appends the last row, if one is begun.
    void finish(std::string& out);

  private:
    void end_row(std::string& out);

    std::string row_;
    std::size_t used_ = 0;  // columns taken in row_
};
std::string format_wide(std::span<const ListedEntry> entries);

// One line per entry: date, time, "<DIR>" or the size, the name.
void append_long(const ListedEntry& entry, std::string& out);
std::string format_long(std::span<const ListedEntry> entries);

// The count of files and their bytes, then the bytes free.
std::string format_summary(std::size_t files, std::uint64_t bytes, std::uint64_t bytes_free);

}  // namespace karvelon::interpreter
