// The progress line over a slow link: nothing for short work, then a few
// changes a second at most.
#include <gtest/gtest.h>

#include <vector>

#include "companions/auto7/progress_line.h"

namespace karvelon::auto7 {
namespace {

TEST(Auto7ProgressPace, FirstAfterHalfASecondThenFourTimesASecondAtMost) {
    using std::chrono::milliseconds;
    const auto start = ProgressPace::Clock::time_point{} + milliseconds(1000);
    struct Case {
        const char* what;
        std::vector<int> asked;  // ms after the start
        std::vector<int> shown;
    } cases[] = {
        {"short work: never", {0, 10, 100, 499}, {}},
        {"the first at half a second", {100, 500, 600, 749, 750}, {500, 750}},
        {"a burst of updates: one of them", {800, 801, 802, 900, 1049, 1050}, {800, 1050}},
        {"a gap: the next at once", {600, 5000}, {600, 5000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgressPace pace(start);
        std::vector<int> shown;
        for (int t : c.asked)
            if (pace.due(start + milliseconds(t))) shown.push_back(t);
        EXPECT_EQ(shown, c.shown);
    }
}

}  // namespace
}  // namespace karvelon::auto7
