// Display texts of weather numbers: exact texts, float32 arithmetic, class edges.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "weather/decode/decode.h"

namespace {

// The formatter call is wrapped in a lambda so it runs inside the test body, where a failure is
// reported against its case. The name becomes the test name.
struct FormatterCase {
    const char* name;
    std::function<std::string()> format;
    const char* expected;
};

class DisplayFormatters : public ::testing::TestWithParam<FormatterCase> {};

// The comparison is an exact string match, so rounding and float32 arithmetic in the formatter
// must land on the expected digits.
TEST_P(DisplayFormatters, GivesTheExactText) {
    EXPECT_EQ(GetParam().format(), GetParam().expected);
}

// Heights round to hundreds of feet and clamp below ground to 0 AGL. For example, 1000 m over 100
// m ground is 900 m, about 2953 ft, shown as 3000 AGL, and 1000 m, about 3281 ft, shown as 3300
// MSL. The base cases take feet AGL and add the ground: 2500 ft plus 100 m (about 328 ft) gives
// 2828, shown as 2800 MSL. Distances up to 1609.34 m show in feet; 1610 m already shows in statute
// miles.
const FormatterCase formatterCases[] = {
    {"TemperatureRounded", [] { return formatTemperatureCF(12.0f); }, "12.00 C | 53.60 F"},
    {"TemperatureNegativeZero", [] { return formatTemperatureCF(-0.004f); }, "-0.00 C | 31.99 F"},
    {"WindBelowOneIsCalm", [] { return formatWindSpeed(0.99f); }, "Calm winds"},
    {"WindOneKnot", [] { return formatWindSpeed(1.0f); }, "1.0 kts | 1.2 mph"},
    {"WindGust", [] { return formatWindSpeed(30.0f); }, "30.0 kts | 34.5 mph"},
    {"DirectionBelowOneIsVariable", [] { return formatWindDirection(0.5f); }, "Variable direction"},
    {"DirectionTruncated", [] { return formatWindDirection(359.7f); }, "359 degrees"},
    {"HeadingHasNoCalmTest", [] { return formatHeadingDegrees(0.5f); }, "0 degrees"},
    {"Degrees", [] { return formatDegrees(-122.37f); }, "-122.37 degrees"},
    {"FeetMetres", [] { return formatFeetMetres(100.0f); }, "328 ft | 100 m"},
    {"HeightAboveGround", [] { return formatHeightAglMsl(1000.0f, 100.0f); },
     "at 3000 ft AGL | 3300 ft MSL"},
    {"HeightBelowGroundIsZeroAgl", [] { return formatHeightAglMsl(70.0f, 100.0f); },
     "at 0 ft AGL | 200 ft MSL"},
    // Far enough below to round to a negative hundred: still 0 AGL, the MSL part as it is.
    {"HeightFarBelowGroundIsZeroAgl", [] { return formatHeightAglMsl(500.0f, 1000.0f); },
     "at 0 ft AGL | 1600 ft MSL"},
    {"BaseBelowGroundIsZeroAgl", [] { return formatBaseAglMsl(-1500.0f, 1000.0f); },
     "at 0 ft AGL | 1800 ft MSL"},
    {"BaseAtSeaLevel", [] { return formatBaseAglMsl(2500.0f, 0.0f); },
     "at 2500 ft AGL | 2500 ft MSL"},
    {"BaseRoundsToHundreds", [] { return formatBaseAglMsl(2449.0f, 0.0f); },
     "at 2400 ft AGL | 2400 ft MSL"},
    {"BaseOverGround", [] { return formatBaseAglMsl(2500.0f, 100.0f); },
     "at 2500 ft AGL | 2800 ft MSL"},
    {"PressureFromHpa", [] { return formatPressureFromHpa(1013.25f); }, "1013 hPa | 29.92 inHg"},
    {"PressureFromInHg", [] { return formatPressureFromInHg(29.92f); }, "1013 hPa | 29.92 inHg"},
    {"DistanceNm", [] { return formatDistanceNmKm(10.0f); }, "10.00 NM | 18.52 KM"},
    {"DistanceMileLimitInFeet", [] { return formatDistanceFtM(1609.34f); }, "5279 ft | 1609 m"},
    {"DistanceAboveMileInMiles", [] { return formatDistanceFtM(1610.0f); }, "1.00 SM | 1.61 KM"},
    {"VisibilityOneMileInFeet", [] { return formatVisibilitySM(1.0f); }, "5280 ft | 1609 m"},
    {"VisibilityTenMiles", [] { return formatVisibilitySM(10.0f); }, "10.00 SM | 16.09 KM"},
};

// The name generator turns each case name into its test name, so the names must stay unique and be
// valid identifiers.
INSTANTIATE_TEST_SUITE_P(Texts, DisplayFormatters, ::testing::ValuesIn(formatterCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The workers and the main thread format at the same time; every caller must get its own text.
TEST(DisplayFormattersThreads, EachCallerGetsTheTextOfItsOwnCall) {
    constexpr int threadCount = 4;
    constexpr int rounds = 2000;
    std::vector<std::thread> threads;
    // Each thread writes only its own counter, so the counts need no lock.
    std::vector<int> mismatches(threadCount, 0);
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t, &mismatches] {
            // Every thread formats different values (0, 10, 20 and 30 C, and bases 0 to 3000 ft),
            // so text leaked from another caller would show as a mismatch.
            const float temperature = static_cast<float>(t * 10);
            // The expected texts are made once, before the loop races against the other threads.
            const std::string expected = formatTemperatureCF(temperature);
            const std::string expectedBase =
                formatBaseAglMsl(1000.0f * static_cast<float>(t), 0.0f);
            for (int i = 0; i < rounds; ++i) {
                if (formatTemperatureCF(temperature) != expected ||
                    formatBaseAglMsl(1000.0f * static_cast<float>(t), 0.0f) != expectedBase) {
                    ++mismatches[t];
                }
            }
        });
    }
    // Joining before the counters are read makes their final values visible to the main thread.
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < threadCount; ++t) {
        EXPECT_EQ(mismatches[t], 0) << "thread " << t;
    }
}

} // namespace
