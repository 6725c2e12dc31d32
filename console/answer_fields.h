#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace karvelon::console {

// A finished answer line and the position from which its next field is read. Reading never
// fails: whatever does not fit a field's form ends the field or reads as 0.
class AnswerLine {
  public:
    explicit AnswerLine(std::string typed);

    // A field up to the next comma, or the text between double quotes, which may hold commas.
    std::string take_text_field();

    // A decimal number, with an optional exponent after E or D, or an &H, &O, &Q or &B number
    // of 16 bits; 0 when the field holds no number of that form.
    long double take_number_field();

    std::size_t read_position() const { return position_; }

  private:
    bool at_end() const { return position_ >= line_.size(); }
    bool at(char c) const { return !at_end() && line_[position_] == c; }
    bool at_digit() const;
    void skip_spaces();
    long double read_decimal();
    long double read_radix();

    std::string line_;
    std::size_t position_ = 0;
};

// The choice number that a number value stands for: rounded to the nearest integer, a half
// to the even neighbour. Empty when the result does not fit in 16 bits, which the caller
// reports as run-time error 6.
std::optional<std::int16_t> to_choice_number(long double value);

}  // namespace karvelon::console
