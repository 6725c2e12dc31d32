/*
 * Holds bytes until a line end arrives: next_line cuts complete lines from the front, and rest
 * hands over what remains once the caller knows that no more input comes.
 */
#include "interpreter/line_splitter.h"

namespace karvelon::interpreter {

namespace {

std::string without_carriage_return(std::string line) {
    // Only one goes: "a\r\r" becomes "a\r".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

std::optional<std::string> LineSplitter::next_line() {
    std::size_t end = pending_.find('\n');
    if (end == std::string::npos) return std::nullopt;
    std::string line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    return without_carriage_return(std::move(line));
}

std::optional<std::string> LineSplitter::rest() {
    if (pending_.empty()) return std::nullopt;
    std::string line = std::move(pending_);
    pending_.clear();
    return without_carriage_return(std::move(line));
}

}  // namespace karvelon::interpreter
