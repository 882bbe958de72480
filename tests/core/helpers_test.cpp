// Units, rounding, formatting and smoothing helpers, in 32-bit float arithmetic.

#include "core/core.h"
#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Infinity and NaN are fed to the rounding, truncation and formatting helpers below to pin down
// what each one does outside the finite range.
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// One call of stepToward: the value before the call, the target, and the value the call must leave
// behind.
struct StepCase {
    float current;
    float target;
    float expected;
};

TEST(StepToward, OneStep) {
    // The step is not a fixed share of the gap. From 0 toward 1 it moves 0.01, while from 100
    // toward 0 it moves 10. Close enough, as in 0.05 toward 0.055 or 1000 toward 1050, one call
    // lands exactly on the target. Equal values stay unchanged.
    const StepCase cases[] = {{0.0f, 1.0f, 0.01f},      {100.0f, 0.0f, 90.0f},
                              {-50.0f, 0.0f, -45.0f},   {-1.0f, -2.0f, -1.1f},
                              {0.05f, 0.055f, 0.055f},  {3.0f, 3.0f, 3.0f},
                              {0.005f, -1.0f, -0.005f}, {1000.0f, 1050.0f, 1050.0f}};
    for (const StepCase& c : cases) {
        float current = c.current;
        stepToward(current, c.target);
        EXPECT_FLOAT_EQ(current, c.expected) << c.current << " -> " << c.target;
    }
}

// Counts calls until the value equals the target exactly. Each case reaches its target within its
// count, so a rule that only creeps closer would fail here.
TEST(StepToward, CallsToReachTarget) {
    const struct {
        float from;
        float to;
        int calls;
    } cases[] = {{0.0f, 1.0f, 35}, {0.0f, 100.0f, 83}, {100.0f, 0.0f, 76}};
    for (const auto& c : cases) {
        float current = c.from;
        int calls = 0;
        // The cap of 1000 calls turns a step that never lands into a wrong count instead of an
        // endless loop.
        while (current != c.to && calls < 1000) {
            stepToward(current, c.to);
            ++calls;
        }
        EXPECT_EQ(calls, c.calls) << c.from << " -> " << c.to;
        EXPECT_EQ(current, c.to);
    }
}

// A NaN current value is left as NaN rather than being pulled toward the target.
TEST(StepToward, NanStaysPut) {
    float current = nan;
    stepToward(current, 1.0f);
    EXPECT_TRUE(std::isnan(current));
}

TEST(AdvanceTimer, AddsTheFramePeriod) {
    // The period is a process-wide atomic. It is saved here and put back at the end so later tests
    // see the value they expect.
    const float saved = frameClock.framePeriod.load();
    frameClock.framePeriod = maxFramePeriod;
    float timer = 0.0f;
    advanceTimer(timer);
    EXPECT_EQ(timer, 0.033333335f);
    // The same call also accepts a std::atomic<float> and adds to its stored value.
    std::atomic<float> shared{1.0f};
    advanceTimer(shared);
    EXPECT_EQ(shared.load(), 1.0f + 0.033333335f);
    frameClock.framePeriod = saved;
}

// Each conversion is one float multiplication by the plug-in's own constant, some of them on
// purpose not the textbook one: the numbers shown and stored follow from these.
TEST(Units, ConversionsUseThePluginsOwnConstants) {
    // Each case names the constant in its label. The expected value is the plug-in's constant
    // times the input, so 1852 m gives 1.00008 NM and not 1.
    const struct {
        const char* name;
        float (*convert)(float);
        float from;
        float expected; // the exact product, rounded once to float
    } cases[] = {
        {"1852 m in NM (x 0.00054, not 1/1852)", metersToNauticalMiles, 1852.0f, 1.00008f},
        {"1609.344 m in statute miles (x 0.000621, not 0.000621371)", metersToStatuteMiles,
         1609.344f, 0.999402624f},
        {"10 kt in m/s (x 0.5144, not 0.514444)", knotsToMetersPerSecond, 10.0f, 5.144f},
        {"10 m/s in kt (x 1.944012, not 1.943844)", metersPerSecondToKnots, 10.0f, 19.44012f},
        {"29.92 inHg in Pa", inHgToPa, 29.92f, 101320.75f},
        {"101325 Pa in inHg", pascalsToInHg, 101325.0f, 29.9212553f},
        {"1 mile in feet", milesToFeet, 1.0f, 5280.0f},
        {"-40 C in F", celsiusToFahrenheit, -40.0f, -40.0f},
        {"15 C in F", celsiusToFahrenheit, 15.0f, 59.0f},
    };
    // EXPECT_FLOAT_EQ allows four units in the last place, so only a change of constant fails, not
    // the order of a rounding.
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(c.convert(c.from), c.expected) << c.name;
    }
    // The two pairs of inverse constants undo each other.
    EXPECT_NEAR(metersPerSecondToKnots(knotsToMetersPerSecond(10.0f)), 10.0f, 1e-5f);
    // The two pressure constants are not exact inverses of each other, so the round trip is only
    // held to 0.05 Pa.
    EXPECT_NEAR(inHgToPa(pascalsToInHg(101325.0f)), 101325.0f, 0.05f);
}

TEST(Numbers, RoundToHundred) {
    const struct {
        float x;
        std::int32_t expected;
    } cases[] = {{149.9f, 100},       {150.0f, 200},       {49.9f, 0},
                 {-160.0f, -100},     {-100.0f, 0},        {nan, 0},
                 {inf, 2147483600},   {-inf, -2147483500}, {3e9f, 2147483600},
                 {-3e9f, -2147483500}};
    for (const auto& c : cases) {
        EXPECT_EQ(roundToHundred(c.x), c.expected) << c.x;
    }
}

TEST(Numbers, TruncateToInt32Saturates) {
    // Cuts toward zero, so -2.9 gives -2. NaN gives 0, and anything past either end of int32
    // saturates to that end, including 2147483647.5.
    EXPECT_EQ(truncateToInt32(2.9f), 2);
    EXPECT_EQ(truncateToInt32(-2.9f), -2);
    EXPECT_EQ(truncateToInt32(nan), 0);
    EXPECT_EQ(truncateToInt32(1e20), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(truncateToInt32(-1e20), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(truncateToInt32(2147483647.5), std::numeric_limits<std::int32_t>::max());
}

TEST(Numbers, EstimateCloudBase) {
    // With the first argument at 100 and the other two 10 apart the result is 1347. With no spread
    // at 0 it is exactly 0.
    EXPECT_FLOAT_EQ(estimateCloudBase(100.0f, 20.0f, 10.0f), 1347.0f);
    EXPECT_EQ(estimateCloudBase(0.0f, 15.0f, 15.0f), 0.0f);
}

TEST(Text, FormatFloat) {
    const struct {
        float value;
        std::int32_t decimals;
        const char* expected;
    } cases[] = {{2.99f, 0, "2"},   {-2.99f, 0, "-2"},        {-0.4f, 0, "-0"},
                 {2.99f, 1, "3.0"}, {1.23456f, 5, "1.23456"}, {2.5f, 6, "2"},
                 {3.5f, -1, "4"},   {1013.25f, 2, "1013.25"}};
    for (const auto& c : cases) {
        EXPECT_EQ(formatFloat(c.value, c.decimals), c.expected) << c.value << "/" << c.decimals;
    }
    // Even the largest float with five decimals stays under 64 characters.
    EXPECT_LT(formatFloat(std::numeric_limits<float>::max(), 5).size(), 64u);
}

TEST(Text, FormatFloatIgnoresTheProcessLocale) {
    // CommaLocale switches the process to a locale with a decimal comma, and formatFloat must
    // still print a point. 1013.25 is an exact tie in float and prints as "1013.2".
    const CommaLocale commaLocale;
    // Stops the test, printing which locale is missing, when that locale is not installed.
    ASSERT_TRUE(commaLocale.active()) << commaLocale.missing;
    EXPECT_EQ(formatFloat(29.92f, 2), "29.92");
    EXPECT_EQ(formatFloat(1013.25f, 1), "1013.2");
}

TEST(Text, FormatDuration) {
    const struct {
        float seconds;
        const char* expected;
    } cases[] = {{0.0f, "0 Sec"},
                 {59.9f, "59 Sec"},
                 {60.0f, "1 Min 0 Sec"},
                 {3599.0f, "59 Min 59 Sec"},
                 {3600.0f, "1 Hour(s) 0 Min 0 Sec"},
                 {7325.7f, "2 Hour(s) 2 Min 5 Sec"},
                 {90000.0f, "25 Hour(s) 0 Min 0 Sec"},
                 {nan, "0 Sec"},
                 {inf, "596523 Hour(s) 14 Min 7 Sec"}};
    for (const auto& c : cases) {
        EXPECT_EQ(formatDuration(c.seconds), c.expected) << c.seconds;
    }
}

TEST(Text, FormatClocksAndHms) {
    // The clocks follow the same cut and saturation: 3723.9 s is 01:02:03, and infinity ends at
    // 596523:14:07.
    EXPECT_EQ(formatClocks(3723.9f, 45296.0f), "Local 01:02:03 | UTC 12:34:56");
    EXPECT_EQ(formatClocks(0.0f, 90000.0f), "Local 00:00:00 | UTC 25:00:00");
    EXPECT_EQ(formatClocks(nan, inf), "Local 00:00:00 | UTC 596523:14:07");
    const struct {
        float seconds;
        const char* expected;
    } cases[] = {{0.0f, "00:00:00"},     {59.99f, "00:00:59"},     {3725.9f, "01:02:05"},
                 {86400.0f, "24:00:00"}, {360000.0f, "100:00:00"}, {nan, "00:00:00"},
                 {1e30f, "596523:14:07"}};
    for (const auto& c : cases) {
        EXPECT_EQ(formatHMS(c.seconds), c.expected) << c.seconds;
    }
}

TEST(Text, BlankAndContains) {
    // isBlank treats the six C whitespace characters as blank, but an embedded NUL is not.
    // containsText always finds an empty needle and compares case by case, so "eddf" is not found
    // in "EDDF".
    EXPECT_TRUE(isBlank(""));
    EXPECT_TRUE(isBlank(" \t\n\v\f\r  "));
    EXPECT_FALSE(isBlank(" a "));
    EXPECT_FALSE(isBlank(std::string(" \0 ", 3)));
    EXPECT_TRUE(containsText("METAR EDDF", ""));
    EXPECT_TRUE(containsText("2024-01-01T13:00", "13:00"));
    EXPECT_FALSE(containsText("EDDF", "eddf"));
    EXPECT_FALSE(containsText("", "a"));
}

} // namespace

namespace {

// Two points in degrees, with the initial bearing in degrees and the distance in metres expected
// between them.
struct GreatCircleCase {
    const char* label;
    double lat1, lon1, lat2, lon2;
    double bearing;
    double meters;
};

TEST(GreatCircle, BearingAndDistanceBetweenKnownPoints) {
    // One degree of arc on a sphere of 6371 km, written in haversine form as 2R·asin(sin(π/360)).
    // It comes to about 111194.9 m, as checked below.
    const double oneDegree = 12742000.0 * std::asin(std::sin(3.14159265358979323846 / 360.0));
    const GreatCircleCase cases[] = {
        {"due west along the equator", 0, 0, 0, -1, 270.0, oneDegree},
        {"due north", 0, 0, 1, 0, 0.0, oneDegree},
        {"due east", 0, 0, 0, 1, 90.0, oneDegree},
        {"due south", 1, 0, 0, 0, 180.0, oneDegree},
        {"the same point", 47.45, 8.56, 47.45, 8.56, 0.0, 0.0},
    };
    for (const GreatCircleCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_NEAR(initialBearing(c.lat1, c.lon1, c.lat2, c.lon2), c.bearing, 1e-9);
        EXPECT_NEAR(distanceMeters(c.lat1, c.lon1, c.lat2, c.lon2), c.meters, 1e-6);
    }
    EXPECT_NEAR(oneDegree, 111194.9, 0.1);
    // Zurich to Geneva, to the south-west, against the spherical law of cosines.
    const double rad = 3.14159265358979323846 / 180.0;
    // The spherical law of cosines is an independent formula, so agreement to 1 cm checks
    // distanceMeters against different arithmetic.
    const double cosines = std::acos(std::sin(47.4647 * rad) * std::sin(46.2381 * rad) +
                                     std::cos(47.4647 * rad) * std::cos(46.2381 * rad) *
                                         std::cos((6.1090 - 8.5492) * rad)) *
                           6371000.0;
    EXPECT_NEAR(distanceMeters(47.4647, 8.5492, 46.2381, 6.1090), cosines, 0.01);
    const double bearing = initialBearing(47.4647, 8.5492, 46.2381, 6.1090);
    // Geneva lies to the south-west of Zurich, so the initial bearing falls between 230 and 240
    // degrees.
    EXPECT_GT(bearing, 230.0);
    EXPECT_LT(bearing, 240.0);
    // Antipodes stay finite.
    EXPECT_NEAR(distanceMeters(0, 0, 0, 180), 12742000.0 * 3.14159265358979323846 / 2.0, 1e-3);
}

} // namespace
