// weather-replay run as a developer runs it: reply files in, the decoded table as JSON out, one
// clear line and a non-zero exit for bad input.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "core/core.h"
#include "support/test_paths.h"
#include "weather/store/weather_store.h"

namespace {

struct ReplayRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

std::string readText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class WeatherReplay : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("weather-replay-test-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string scratch(const std::string& name, const std::string& content) {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    ReplayRun replay(const std::string& arguments) {
        const std::string outPath = (folder_ / "stdout").string();
        const std::string errPath = (folder_ / "stderr").string();
        const std::string command =
            quoted(testpaths::binary("tools/weather-replay/weather-replay")) + " " + arguments +
            " >" + quoted(outPath) + " 2>" + quoted(errPath);
        ReplayRun run;
        const int status = std::system(command.c_str());
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = readText(outPath);
        run.err = readText(errPath);
        return run;
    }

    std::filesystem::path folder_;
};

std::string fixture(const std::string& name) {
    return quoted(testpaths::fixture("metar-xml/" + name));
}

void expectOneErrorLine(const ReplayRun& run) {
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.out, "");
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ(run.err.rfind("weather-replay: ", 0), 0u) << run.err;
}

TEST_F(WeatherReplay, LiveMetarStepPrintsEveryKeyOfTheLiveTable) {
    const ReplayRun run = replay("--metar " + fixture("ajdinhedzic_ksea_full.xml"));
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json table = nlohmann::json::parse(run.out);
    ASSERT_EQ(table.size(), liveWeatherKeyCount);
    for (std::string_view key : liveWeatherKeys) {
        ASSERT_TRUE(table.contains(std::string(key))) << key;
        EXPECT_TRUE(table[std::string(key)]["text"].is_string()) << key;
        EXPECT_TRUE(table[std::string(key)]["value"].is_number()) << key;
    }
    EXPECT_EQ(table["ICAO"]["text"], "KSEA");
    EXPECT_EQ(table["PRESSURE_SL"]["text"], "1011 hPa | 29.88 inHg");
    // Values print as the shortest decimal of the table's float.
    EXPECT_EQ(table["PRESSURE_SL"]["value"].get<float>(), inHgToPa(29.878937f));
    EXPECT_EQ(table["WINDSPEED_GL"]["value"].dump(), "2.572");
    EXPECT_EQ(table["CLOUDCOVERAGE02"]["text"], "BKN");
}

TEST_F(WeatherReplay, StationTablesHaveTheirTwentySevenKeys) {
    for (const char* station : {"departure", "arrival", "alternate"}) {
        const ReplayRun run = replay(std::string("--station ") + station + " --metar " +
                                     fixture("reassembled_gust_heavy_rain_KONP.xml"));
        ASSERT_EQ(run.status, 0) << run.err;
        const nlohmann::json table = nlohmann::json::parse(run.out);
        EXPECT_EQ(table.size(), stationWeatherKeyCount) << station;
        EXPECT_EQ(table["TOTALCLOUDSCOVERAGE"]["text"], "OVC at 500 ft AGL | 700 ft MSL");
        EXPECT_EQ(table["WXCONDITION"]["text"], "Heavy rain");
    }
}

TEST_F(WeatherReplay, RepliesWithoutAReportLeaveTheTableAsAtLoad) {
    for (const char* name :
         {"livetraffic_empty_num_results_0.xml", "livetraffic_error_query_not_constrained.xml",
          "aeyrium_sample_empty_data.xml"}) {
        const ReplayRun run = replay("--metar " + fixture(name));
        ASSERT_EQ(run.status, 0) << name << run.err;
        const nlohmann::json table = nlohmann::json::parse(run.out);
        for (const auto& entry : table.items()) {
            EXPECT_EQ(entry.value()["text"], "") << name << " " << entry.key();
            EXPECT_EQ(entry.value()["value"], 0) << name << " " << entry.key();
        }
    }
}

TEST_F(WeatherReplay, DecodesWithTheSettingsOfAFile) {
    const std::string gustHalved =
        scratch("Settings.json",
                R"({"onControlUseNOAAWhenAvailable":1,"slider_weather_windgust_strength":0.5})");
    const std::string before = readText(gustHalved);
    ReplayRun run = replay("--settings " + quoted(gustHalved) + " --metar " +
                           fixture("reassembled_gust_heavy_rain_KONP.xml"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["WINDSHEAR_GL"]["text"], "17.0 kts | 19.6 mph");
    EXPECT_EQ(readText(gustHalved), before);

    // The file's METAR source switch holds: off, the live step decodes nothing.
    const std::string sourceOff = scratch("off.json", R"({"onControlUseNOAAWhenAvailable":0})");
    run = replay("--settings " + quoted(sourceOff) + " --metar " +
                 fixture("reassembled_gust_heavy_rain_KONP.xml"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["METAR"]["text"], "");
}

TEST_F(WeatherReplay, BadInputGivesOneClearLine) {
    const std::string reply = readText(testpaths::fixture("metar-xml/ajdinhedzic_ksea_full.xml"));
    const std::string truncated = scratch("truncated.xml", reply.substr(0, reply.size() / 2));
    const std::string html =
        scratch("error.html", "<html><body><h1>502 Bad Gateway</h1><hr></body></html>");
    const std::string empty = scratch("empty.xml", "");
    const std::string badSettings = scratch("Settings.json", "{\"onControlUse");
    const std::string blankSettings = scratch("blank.json", "  \n");
    const std::string arraySettings = scratch("array.json", "[1, 2]");
    const std::string ksea = fixture("ajdinhedzic_ksea_full.xml");
    const std::string cases[] = {
        "--metar " + quoted(truncated),
        "--metar " + quoted(html),
        "--metar " + quoted(empty),
        "--metar " + quoted((folder_ / "missing.xml").string()),
        "--metar " + ksea + " --settings " + quoted(badSettings),
        "--metar " + ksea + " --settings " + quoted(blankSettings),
        "--metar " + ksea + " --settings " + quoted(arraySettings),
        "--metar " + ksea + " --settings " + quoted((folder_ / "missing.json").string()),
        "--station cruise --metar " + ksea,
        "--metar",
        "--forecast x.json",
        "",
    };
    for (const std::string& arguments : cases) {
        SCOPED_TRACE(arguments);
        expectOneErrorLine(replay(arguments));
    }
    // The developer's settings file is never repaired behind their back.
    EXPECT_EQ(readText(badSettings), "{\"onControlUse");
    EXPECT_FALSE(std::filesystem::exists(badSettings + ".bad"));
}

} // namespace
