/*
 * Checks, at compile time and at run time, that hourLabelIndex takes the hour from time texts
 * shaped like 2024-05-05T13:00.
 */
#include "weather/store/hour_labels.h"

#include <gtest/gtest.h>

namespace {

TEST(HourLabels, IndexIsTheFirstLabelInTheTimeText) {
    static_assert(hourLabelIndex("2024-05-05T13:00") == 13);
    struct Case {
        std::string_view timeText;
        std::size_t index;
    };
    // A minute other than 00, trailing seconds, an empty text and a text without a time all give
    // index 0.
    const Case cases[] = {
        {"2024-05-05T13:00", 13},
        {"2024-05-05T23:00", 23},
        {"2024-05-05T00:00", 0},
        {"2024-05-05T09:00", 9},
        {"2024-05-05T13:15", 0},
        {"2024-05-05T13:00:00", 0},
        {"", 0},
        {"no time at all", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hourLabelIndex(c.timeText), c.index) << c.timeText;
}

} // namespace
