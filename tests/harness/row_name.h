// A table row's words as a test name, so that one row of a value-parameterised
// table can be run alone (--gtest_filter, ctest -R) and is named after what it
// checks: each word begun with a capital, all but letters and digits left out
// ("echo. shows an empty line" is EchoShowsAnEmptyLine), an apostrophe
// without a break ("program's status" is ProgramsStatus), and the DOS
// wildcards spelled ("del *.*" is DelStarStar).
#pragma once

#include <string>
#include <string_view>

namespace karvelon::testing_support {

std::string row_name(std::string_view words);

}  // namespace karvelon::testing_support
