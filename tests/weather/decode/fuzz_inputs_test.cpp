// The fuzzers' checks on the replies the fuzzers start from, and on every input a fuzzing run found
// a fault with, kept in fixtures/fuzz-regressions/<target>/ once the fault was fixed.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_checks.h"
#include "support/fuzz_inputs.h"
#include "support/temp_sim_root.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;

TEST(FuzzInputs, MetarReplies) {
    std::vector<fs::path> replies = fuzzinputs::seeds("metar-xml", ".xml");
    for (const fs::path& kept : fuzzinputs::kept("metar_reply")) {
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
    for (const fs::path& forecast : fuzzinputs::seeds("forecast-json", ".json")) {
        const std::string replies = readTextFile(forecast) + '\0' + elevation + '\0' + metar;
        EXPECT_EQ(checkLiveWeatherReplies(replies), "") << forecast;
    }
    for (const fs::path& kept : fuzzinputs::kept("live_weather")) {
        EXPECT_EQ(checkLiveWeatherReplies(readTextFile(kept)), "") << kept;
    }
}

// Both the fuzzers and these tests read a target's kept inputs from the folder of its name only:
// an input kept anywhere else would never run again.
TEST(FuzzInputs, KeptInputsLieInTheFolderOfTheirFuzzer) {
    const fs::path folder = testpaths::fixture("fuzz-regressions");
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name == "README.md") {
            continue;
        }
        const auto& targets = fuzzinputs::targets;
        EXPECT_TRUE(entry.is_directory() &&
                    std::find(targets.begin(), targets.end(), name) != targets.end())
            << entry.path() << " is no fuzzer's folder";
        if (!entry.is_directory()) {
            continue;
        }
        EXPECT_FALSE(fuzzinputs::kept(name).empty()) << entry.path() << " holds no input";
        for (const fs::directory_entry& input : fs::directory_iterator(entry.path())) {
            EXPECT_TRUE(input.is_regular_file()) << input.path() << " is no input file";
        }
    }
}

} // namespace
