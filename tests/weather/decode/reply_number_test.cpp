// Numbers in reply texts: the leading decimal number, the same in every locale.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/comma_locale.h"
#include "weather/decode/reply_number.h"

namespace {

struct NumberCase {
    const char* text;
    std::optional<float> number;
};

const NumberCase numberCases[] = {
    {"29.92", 29.92f},
    {"10+", 10.0f},
    {"2024-05-01T12:00:00Z", 2024.0f},
    {"KJFK", 0.0f},
    {"VRB", 0.0f},
    {"", 0.0f},
    {"  -3.3 ", -3.3f},
    {"\n\t12", 12.0f},
    {"+12.5", 12.5f},
    {"+-5", 0.0f},
    {"--5", 0.0f},
    {".5", 0.5f},
    {"-.5", -0.5f},
    {"1.5e", 1.5f},
    {"1e3", 1000.0f},
    {"-RA", 0.0f},
    {"+RA", 0.0f},
    {"inf", 0.0f},
    {"nan", 0.0f},
    {"0x1A", 0.0f},
    // Too large for a float: missing, not infinity.
    {"1e39", std::nullopt},
    {"-1e39", std::nullopt},
    {"1e400", std::nullopt},
    {"123456789e9999999999999", std::nullopt},
    // Too small for a float, even for a double: 0, the float it rounds to.
    {"1e-50", 0.0f},
    {"1e-400", 0.0f},
    {"-1e-400", 0.0f},
    {"0.000001e-399", 0.0f},
    {"12345e-99999999999999", 0.0f},
    {"1e-40", static_cast<float>(1e-40)},
};

TEST(ReplyNumber, ReadsTheLeadingNumber) {
    for (const NumberCase& c : numberCases) {
        EXPECT_EQ(leadingReplyNumber(c.text), c.number) << '"' << c.text << '"';
    }
}

// Another plug-in in the same process may switch the numeric locale to one with a decimal comma.
TEST(ReplyNumber, IgnoresTheProcessLocale) {
    const CommaLocale commaLocale;
    ASSERT_TRUE(commaLocale.active()) << commaLocale.missing;
    EXPECT_EQ(leadingReplyNumber("29.92"), 29.92f);
    EXPECT_EQ(leadingReplyNumber("-3.3"), -3.3f);
}

} // namespace
