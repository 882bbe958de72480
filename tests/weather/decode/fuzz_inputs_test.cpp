// The fuzzers' checks on the replies the fuzzers start from, and on every input a fuzzing run found
// a fault with, kept in fixtures/fuzz-regressions/<target>/ once the fault was fixed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_checks.h"
#include "support/temp_sim_root.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;

TEST(FuzzInputs, MetarReplies) {
    std::vector<fs::path> replies = testpaths::fixtureFiles("metar-xml", ".xml");
    for (const fs::path& kept : testpaths::fixtureFiles("fuzz-regressions/metar_reply")) {
        replies.push_back(kept);
    }
    for (const fs::path& reply : replies) {
        EXPECT_EQ(checkMetarReply(readTextFile(reply)), "") << reply;
    }
}

TEST(FuzzInputs, LiveWeatherReplies) {
    // Each forecast with an elevation and a report, as the fuzzer's seeds: NUL between replies.
    const std::string elevation =
        readTextFile(testpaths::fixture("weather-service/zurich/elevation.json"));
    const std::string metar =
        readTextFile(testpaths::fixture("weather-service/zurich/metar/LSZH.xml"));
    for (const fs::path& forecast : testpaths::fixtureFiles("forecast-json", ".json")) {
        const std::string replies = readTextFile(forecast) + '\0' + elevation + '\0' + metar;
        EXPECT_EQ(checkLiveWeatherReplies(replies), "") << forecast;
    }
    for (const fs::path& kept : testpaths::fixtureFiles("fuzz-regressions/live_weather")) {
        EXPECT_EQ(checkLiveWeatherReplies(readTextFile(kept)), "") << kept;
    }
}

} // namespace
