// A table row's words as a test name, so that one row of a value-parameterised
// table can be run alone (--gtest_filter, ctest -R) and is named after what it
// checks: each word begun with a capital, all but letters and digits left out
// ("echo. shows an empty line" is EchoShowsAnEmptyLine), an apostrophe
// without a break ("program's status" is ProgramsStatus), and the DOS
// wildcards spelled ("del *.*" is DelStarStar).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace karvelon::testing_support {

std::string row_name(std::string_view words);

// The name of the row at index among its table's, from the words that
// words_of gives for a row, so that each test of a table has a name of its
// own: a row without a letter or digit in its words (an empty input, say) is
// Empty, and a name that an earlier row already has gets its number among the
// rows of that name ("Echo", "Echo2").
template <typename Table, typename WordsOf>
std::string row_name_in(const Table& table, std::size_t index, WordsOf words_of) {
    const auto name_of = [&](std::size_t at) {
        std::string name = row_name(words_of(table[at]));
        return name.empty() ? std::string("Empty") : name;
    };
    const std::string name = name_of(index);
    int same = 1;
    for (std::size_t earlier = 0; earlier < index; ++earlier) {
        if (name_of(earlier) == name) ++same;
    }
    return same == 1 ? name : name + std::to_string(same);
}

}  // namespace karvelon::testing_support
