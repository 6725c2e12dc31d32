#include <gtest/gtest.h>

#include <string>

#include "support/error_report.h"

namespace karvelon {
namespace {

TEST(NumberForm, SignDigitsSpace) {
    EXPECT_EQ(number_form(6), " 6 ");
    EXPECT_EQ(number_form(293), " 293 ");
    EXPECT_EQ(number_form(0), " 0 ");
    EXPECT_EQ(number_form(-7), "-7 ");
    EXPECT_EQ(number_form(99999), " 99999 ");
    // The whole report line of error 6 at counter 293.
    EXPECT_EQ("Error" + number_form(6) + " at pgm-ctr:" + number_form(293),
              "Error 6  at pgm-ctr: 293 ");
}

}  // namespace
}  // namespace karvelon
