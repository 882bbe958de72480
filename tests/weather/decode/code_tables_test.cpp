// Named classes and code tables: class edges, table order and exact texts.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "weather/decode/decode.h"

namespace {

// A quiet NaN runs through every classifier below, showing what each one gives for an undefined
// input. These results differ: turbulence gives "None", intensity gives "UNDEFINED" and the runway
// tables give "Dry".
const float notANumber = std::numeric_limits<float>::quiet_NaN();

// The cases sit in pairs on either side of each class edge. 0.0108 stays "None" and 0.010828 is
// already "Mild", so a ratio equal to an edge takes the higher class. Ratios far above the top
// edge stay "Severe".
TEST(WeatherClasses, TurbulenceClassesAreLowerInclusive) {
    const struct {
        float ratio;
        const char* name;
    } cases[] = {
        {0.0108f, "None turbulence"},    {0.010828f, "Mild turbulence"},
        {0.3299f, "Mild turbulence"},    {0.33f, "Moderate turbulence"},
        {0.68f, "Severe turbulence"},    {5.0f, "Severe turbulence"},
        {notANumber, "None turbulence"},
    };
    // Each failure message carries the ratio, so the failing row can be told apart inside the
    // single loop.
    for (const auto& c : cases) {
        EXPECT_STREQ(turbulenceName(c.ratio), c.name) << c.ratio;
    }
}

// The edges belong to the lower class here: 0.26 is still "Light", 1.0 is still "Severe", and
// anything above 1.0 falls outside every class. Negative ratios count as "None", but NaN does not.
TEST(WeatherClasses, IntensityClassesAreUpperInclusive) {
    const struct {
        float ratio;
        const char* name;
    } cases[] = {
        {0.0f, "None"},   {0.26f, "Light"},     {0.27f, "Moderate"}, {0.76f, "Heavy"},
        {1.0f, "Severe"}, {1.01f, "UNDEFINED"}, {-1.0f, "None"},     {notANumber, "UNDEFINED"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(intensityName(c.ratio), c.name) << c.ratio;
    }
}

// Both the name and the numeric code are checked for each row, so the two must come from the same
// band choice. Temperature picks the family (wet, standing water, snowy, icy, snowy and icy) and
// wetness picks light, moderate or heavy within it. NaN in either input gives "Dry" with code 0.
TEST(WeatherClasses, RunwayConditionByTemperatureBandAndWetness) {
    const struct {
        float celsius;
        float wetness;
        const char* name;
        // This is held as a float because runwayConditionCode returns a float, which EXPECT_EQ
        // compares exactly.
        float code;
    } cases[] = {
        {5.0f, 0.01f, "Dry", 0},
        {5.0f, 0.0101f, "Light Wet", 1},
        {0.0f, 0.66f, "Heavy Wet", 3},
        {15.0f, 0.495f, "Moderate Wet", 2},
        {20.0f, 0.9f, "Heavy Standing Water", 6},
        {20.0f, 0.85f, "Moderate Standing Water", 5},
        {20.0f, 0.7f, "Light Standing Water", 4},
        {-3.0f, 0.66f, "Heavy Snowy", 9},
        {-1.0f, 0.165f, "Light Snowy", 7},
        {-10.0f, 0.5f, "Moderate Icy", 11},
        {-10.5f, 0.2f, "Light Snowy and icy", 13},
        {-20.0f, 1.0f, "Heavy Snowy and icy", 15},
        {notANumber, 1.0f, "Dry", 0},
        {10.0f, notANumber, "Dry", 0},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(runwayConditionName(c.celsius, c.wetness), c.name)
            << c.celsius << " " << c.wetness;
        EXPECT_EQ(runwayConditionCode(c.celsius, c.wetness), c.code)
            << c.celsius << " " << c.wetness;
    }
}

// Codes map by class rather than exact value: 0.5 and 1.0 both name code 1, while 1.01 already
// names code 2. Anything above 15, any negative code and NaN all fall back to "Dry".
TEST(WeatherClasses, RunwayCodeNamesByCodeClass) {
    const struct {
        float code;
        const char* name;
    } cases[] = {
        {0.0f, "Dry"},
        {0.5f, "Light Wet"},
        {1.0f, "Light Wet"},
        {1.01f, "Moderate Wet"},
        {15.0f, "Heavy Snowy and icy"},
        {15.5f, "Dry"},
        {-2.0f, "Dry"},
        {notANumber, "Dry"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(runwayConditionCodeName(c.code), c.name) << c.code;
    }
}

// The result is clamped to between 1 and 100, so the bottom of the range gives 1 rather than 0.
// For example, 15 in 10..20 is halfway and gives 50, and 30 is above the top and is held at 100. A
// zero-width range divides by zero and gives NaN instead of a clamped value.
TEST(WeatherClasses, PercentOfRangeIsHeldBetweenOneAndHundred) {
    EXPECT_EQ(percentOfRange(10.0f, 10.0f, 20.0f), 1.0f);
    EXPECT_EQ(percentOfRange(15.0f, 10.0f, 20.0f), 50.0f);
    EXPECT_EQ(percentOfRange(30.0f, 10.0f, 20.0f), 100.0f);
    EXPECT_TRUE(std::isnan(percentOfRange(5.0f, 5.0f, 5.0f)));
}

// Only exact table codes have texts, so 2 and 63.5 both give empty strings. A code such as 45
// (fog) has a description and a METAR group but no precipitation text.
TEST(WmoWeatherCodes, ExactCodesOnly) {
    EXPECT_STREQ(weatherCodeDescription(2.0f), "");
    EXPECT_STREQ(weatherCodeDescription(45.0f), "Fog, sky undiscernable");
    EXPECT_STREQ(weatherCodePrecipitation(45.0f), "");
    EXPECT_STREQ(weatherCodeToMetar(45.0f), "FG");
    EXPECT_STREQ(weatherCodeDescription(63.0f), "Moderate rain");
    EXPECT_STREQ(weatherCodeDescription(63.5f), "");
    EXPECT_STREQ(weatherCodeToMetar(99.0f), "+TSRA");
    EXPECT_STREQ(weatherCodePrecipitation(99.0f), "Thunderstorm with heavy rain");
    EXPECT_STREQ(weatherCodeToMetar(notANumber), "");
}

// Matching is case-sensitive, so "-ra" finds no row. The precipitation text stays empty for groups
// that are not precipitation, such as vicinity thunderstorm, freezing fog and haze.
TEST(MetarWeatherGroups, FirstRowOfTheTableWins) {
    const struct {
        const char* weather;
        const char* phenomenon;
        const char* precipitation;
    } cases[] = {
        {"+SHRA", "Heavy rain showers", "Heavy rain showers"},
        {"-RA", "Light rain", "Light rain"},
        {"+RA", "Heavy rain", "Heavy rain"},
        {"RA", "Moderate rain", "Moderate rain"},
        {"VCTS", "Vicinity thunderstorm", ""},
        {"TS", "Thunderstorm with or without precipitation",
         "Thunderstorm with or without precipitation"},
        {"+TSRA", "Thunderstorm with heavy rain", "Thunderstorm with heavy rain"},
        {"FZFG", "Freezing fog", ""},
        {"HZ", "Haze", ""},
        // An obscuration earlier in the table hides the rain that follows it.
        {"-RA BR", "Mist or light fog", ""},
        {"TSRA BR", "Mist or light fog", ""},
        {"FU VA", "Smoke or volcanic Ash", ""},
        {"-ra", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(metarPhenomenonText(c.weather), c.phenomenon) << c.weather;
        EXPECT_STREQ(metarPrecipitationText(c.weather), c.precipitation) << c.weather;
    }
}

// Amounts step by 0.165 with the intensity words: "Light" 0.165, "Light to moderate" 0.33,
// "Moderate" 0.495 and "Moderate to heavy" 0.66. Heavy and solid forms give 1.0, and obscurations
// and the empty text give 0.
TEST(MetarWeatherGroups, PrecipitationAmountOfADescription) {
    const struct {
        const char* description;
        float amount;
    } cases[] = {
        {"Light rain showers", 0.165f},
        {"Light to moderate thunderstorm with rain", 0.33f},
        {"Moderate rain", 0.495f},
        {"Moderate to heavy rain showers", 0.66f},
        {"Snow grains", 1.0f},
        {"Thunderstorm with heavy rain", 1.0f},
        {"Haze", 0.0f},
        {"Mist or light fog", 0.0f},
        {"", 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(precipitationAmountFromText(c.description), c.amount) << c.description;
    }
}

// The text must equal a table entry whole, so a trailing space or the bare word "Thunderstorm" is
// not matched.
TEST(MetarWeatherGroups, ThunderstormTextsMatchWhole) {
    EXPECT_TRUE(isThunderstormText("Vicinity thunderstorm"));
    EXPECT_TRUE(isThunderstormText("Thunderstorm with heavy rain"));
    EXPECT_TRUE(isThunderstormText("Light to moderate thunderstorm with hail"));
    EXPECT_FALSE(isThunderstormText("Vicinity thunderstorm "));
    EXPECT_FALSE(isThunderstormText("Thunderstorm"));
    EXPECT_FALSE(isThunderstormText(""));
}

} // namespace
