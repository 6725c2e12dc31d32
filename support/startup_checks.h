#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace karvelon::startup {

inline constexpr std::string_view kVersionRefusal = "Requires DOS #2.XX/3.XX";
inline constexpr std::string_view kMemoryRefusal = "Program too big to fit in memory";
inline constexpr std::size_t kMemoryNeeded = 38000;

// The major number of a kernel release such as "6.1.0-13-amd64".
std::optional<int> major_version(std::string_view release);
// Systems from major version 2 on are accepted; one we cannot read is too.
bool version_accepted(std::string_view release);

// The refusal message for this system, if the start must be refused.
std::optional<std::string_view> refusal();

// Heap memory taken at start and held, so that the start-up's own allocations
// and a report after a failed one have room. A heap that cannot give this
// much cannot run the tool: the start is refused with kMemoryRefusal.
class HeapReserve {
  public:
    HeapReserve();
    ~HeapReserve();
    HeapReserve(const HeapReserve&) = delete;
    HeapReserve& operator=(const HeapReserve&) = delete;

    bool held() const { return block_ != nullptr; }
    // Gives the memory back, for what must still run after memory ran out.
    void release();

  private:
    void* block_;
};

// Enough for the start-up and for the report, and no less than the C++
// runtime's own reserve for exceptions, which it takes from the same heap
// before the tool starts: when that could not be had, this cannot either.
inline constexpr std::size_t kHeapReserve = std::size_t{96} * 1024;

}  // namespace karvelon::startup
