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

// Outcome of one tool run: status is the exit code, or -1 when the process did not exit normally;
// out and err hold what the tool wrote to standard output and standard error.
struct ReplayRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Wraps text in single quotes so that a path containing spaces reaches the shell as one word.
std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

// Binary mode keeps the bytes exactly as written, so comparisons against stored text are
// byte-for-byte. If the file cannot be opened, the result is an empty string.
std::string readText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class WeatherReplay : public ::testing::Test {
protected:
    // The folder name combines the process id and the current test's name. Test processes running
    // in parallel and separate tests therefore never share scratch files.
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("weather-replay-test-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    // Removes every scratch file along with the captured stdout and stderr, so no run leaves
    // anything behind in the temporary directory.
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // The temporary ofstream is destroyed at the end of the statement, which flushes and closes
    // the file before the path is returned to the tool.
    std::string scratch(const std::string& name, const std::string& content) {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Arguments are pasted into the shell command unchanged, so callers must quote any paths
    // themselves. Each call overwrites the same stdout and stderr files, so a run's output is only
    // valid until the next call.
    ReplayRun replay(const std::string& arguments) {
        const std::string outPath = (folder_ / "stdout").string();
        const std::string errPath = (folder_ / "stderr").string();
        const std::string command =
            quoted(testpaths::binary("tools/weather-replay/weather-replay")) + " " + arguments +
            " >" + quoted(outPath) + " 2>" + quoted(errPath);
        ReplayRun run;
        const int status = std::system(command.c_str());
        // std::system returns a wait status. Only a normal exit yields the tool's own code; a run
        // killed by a signal is reported as -1.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = readText(outPath);
        run.err = readText(errPath);
        return run;
    }

    std::filesystem::path folder_;
};

// Returns a shell-quoted path to a METAR XML reply among the test fixtures.
std::string fixture(const std::string& name) {
    return quoted(testpaths::fixture("metar-xml/" + name));
}

// Same as fixture, but for the forecast JSON fixtures.
std::string forecastFixture(const std::string& name) {
    return quoted(testpaths::fixture("forecast-json/" + name));
}

// A usage or input error must leave standard output empty and exit non-zero. Standard error must
// hold exactly one line: its first newline is its last character, and rfind at position 0 matches
// only when the line starts with the tool's prefix.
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
    // The table must hold exactly the live key count, and every listed key must be present with a
    // string text and a numeric value.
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
    // Comparing dump() checks the printed form itself rather than the parsed number, so a longer
    // decimal such as 2.5720000 would fail.
    EXPECT_EQ(table["WINDSPEED_GL"]["value"].dump(), "2.572");
    EXPECT_EQ(table["CLOUDCOVERAGE02"]["text"], "BKN");
}

TEST_F(WeatherReplay, StationTablesHaveTheirTwentySevenKeys) {
    // The same report is decoded into each of the three station tables. Each must have the station
    // key count and the same cloud and weather text.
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
    // Each of these replies is an empty result set or an error answer without a METAR. All of them
    // must still exit 0, with every entry left at text "" and value 0.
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
    // Sets the METAR source switch on and halves the gust strength slider. The WINDSHEAR_GL text
    // checked below reflects that halving.
    const std::string gustHalved =
        scratch("Settings.json",
                R"({"onControlUseNOAAWhenAvailable":1,"slider_weather_windgust_strength":0.5})");
    const std::string before = readText(gustHalved);
    ReplayRun run = replay("--settings " + quoted(gustHalved) + " --metar " +
                           fixture("reassembled_gust_heavy_rain_KONP.xml"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["WINDSHEAR_GL"]["text"], "17.0 kts | 19.6 mph");
    // The tool only reads the settings file; its bytes must be identical after the run.
    EXPECT_EQ(readText(gustHalved), before);

    EXPECT_EQ(run.err, "");

    // The file's METAR source switch holds: off, the live step decodes nothing, and says so.
    const std::string sourceOff = scratch("off.json", R"({"onControlUseNOAAWhenAvailable":0})");
    // With the switch off, the run still succeeds. It prints a table whose METAR text is empty and
    // writes one note line that names the switch.
    run = replay("--settings " + quoted(sourceOff) + " --metar " +
                 fixture("reassembled_gust_heavy_rain_KONP.xml"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["METAR"]["text"], "");
    EXPECT_EQ(run.err.rfind("weather-replay: note: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("onControlUseNOAAWhenAvailable"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    // A station table does not ask the switch.
    run = replay("--settings " + quoted(sourceOff) + " --station arrival --metar " +
                 fixture("reassembled_gust_heavy_rain_KONP.xml"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

// Every argument list below must fail with exactly one error line. The cases cover a missing file,
// settings that are malformed, blank, a JSON array or absent, a missing forecast, an unknown
// station, a station combined with a forecast, a point with one value, a point of 95,8, an airport
// without its leading code (compare the LSZH,lat,lon form used later), a --metar with no value, an
// unrecognised option, and no arguments at all.
TEST_F(WeatherReplay, BadInputGivesOneClearLine) {
    const std::string badSettings = scratch("Settings.json", "{\"onControlUse");
    const std::string blankSettings = scratch("blank.json", "  \n");
    const std::string arraySettings = scratch("array.json", "[1, 2]");
    const std::string ksea = fixture("ajdinhedzic_ksea_full.xml");
    const std::string cases[] = {
        "--metar " + quoted((folder_ / "missing.xml").string()),
        "--metar " + ksea + " --settings " + quoted(badSettings),
        "--metar " + ksea + " --settings " + quoted(blankSettings),
        "--metar " + ksea + " --settings " + quoted(arraySettings),
        "--metar " + ksea + " --settings " + quoted((folder_ / "missing.json").string()),
        "--forecast " + quoted((folder_ / "missing.json").string()),
        "--station cruise --metar " + ksea,
        "--station arrival --metar " + ksea + " --forecast " +
            forecastFixture("frenck_elevation.json"),
        "--forecast " + forecastFixture("frenck_elevation.json") + " --point 47.5",
        "--forecast " + forecastFixture("frenck_elevation.json") + " --point 95,8",
        "--forecast " + forecastFixture("frenck_elevation.json") + " --airport 47.5,8.5",
        "--metar",
        "--wind x.json",
        "",
    };
    for (const std::string& arguments : cases) {
        SCOPED_TRACE(arguments);
        expectOneErrorLine(replay(arguments));
    }
    // The developer's settings file is never repaired behind their back.
    EXPECT_EQ(readText(badSettings), "{\"onControlUse");
    // No ".bad" copy of the malformed settings file may be created next to it.
    EXPECT_FALSE(std::filesystem::exists(badSettings + ".bad"));
}

// A cut-off or malformed download is decoded as the plug-in decodes it; the replay prints that
// table, says what is wrong with the reply in one line, and ends with status 3.
TEST_F(WeatherReplay, BrokenRepliesPrintTheTableAndTheComplaint) {
    const std::string reply = readText(testpaths::fixture("metar-xml/ajdinhedzic_ksea_full.xml"));
    // Integer division keeps the first half of the KSEA reply, cutting the XML partway through.
    const std::string truncated = scratch("truncated.xml", reply.substr(0, reply.size() / 2));
    const std::string html =
        scratch("error.html", "<html><body><h1>502 Bad Gateway</h1><hr></body></html>");
    const std::string empty = scratch("empty.xml", "");
    const std::string forecast =
        readText(testpaths::fixture("forecast-json/synthetic_13_levels_93x24.json"));
    const std::string cutForecast = scratch("cut.json", forecast.substr(0, forecast.size() / 2));
    const std::string arrayForecast = scratch("array.json", "[1, 2]");
    const std::string elevation = forecastFixture("synthetic_elevation_400m.json");
    // Each case gives the arguments, a fragment the single line must contain, and the number of
    // keys the printed table must still have.
    const struct {
        std::string arguments;
        std::string complaint; // part of the line
        std::size_t keys;
    } cases[] = {
        {"--metar " + quoted(truncated), "is not a well-formed XML reply", liveWeatherKeyCount},
        {"--metar " + quoted(html), "is not a well-formed XML reply", liveWeatherKeyCount},
        {"--metar " + quoted(empty), "is blank", liveWeatherKeyCount},
        {"--station departure --metar " + quoted(truncated), "is not a well-formed XML reply",
         stationWeatherKeyCount},
        {"--forecast " + quoted(cutForecast) + " --elevation " + elevation,
         "is not a JSON reply: [json.exception.parse_error", liveWeatherKeyCount},
        {"--forecast " + quoted(arrayForecast), "is JSON but not an object", liveWeatherKeyCount},
        {"--forecast " + forecastFixture("synthetic_13_levels_93x24.json") + " --elevation " +
             quoted(empty),
         "is blank", liveWeatherKeyCount},
    };
    // Broken input is not a usage error. Status 3 is expected, with one prefixed complaint line,
    // while standard output still carries the full decoded table.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ReplayRun run = replay(c.arguments);
        EXPECT_EQ(run.status, 3);
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_EQ(run.err.rfind("weather-replay: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.complaint), std::string::npos) << run.err;
        const nlohmann::json table = nlohmann::json::parse(run.out);
        EXPECT_EQ(table.size(), c.keys);
    }
    // What pugixml made of the first half of the reply is what the plug-in stores.
    const nlohmann::json table = nlohmann::json::parse(replay("--metar " + quoted(truncated)).out);
    EXPECT_EQ(table["ICAO"]["text"], "KSEA");
}

TEST_F(WeatherReplay, WholeLiveDecodeOfForecastAndElevation) {
    // Gives the forecast a point and an airport. The airport is written as
    // code,latitude,longitude.
    const std::string area = " --point 47.5,8.5 --airport LSZH,47.4647,8.5492";
    ReplayRun run =
        replay("--forecast " + forecastFixture("synthetic_13_levels_93x24.json") + " --elevation " +
               forecastFixture("synthetic_elevation_400m.json") + area);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    nlohmann::json table = nlohmann::json::parse(run.out);
    ASSERT_EQ(table.size(), liveWeatherKeyCount);
    // With no report given, METAR text is built from the forecast for LSZH, and GROUNDALTITUDE
    // comes from the 400 m elevation fixture.
    EXPECT_EQ(table["METAR"]["text"],
              "LSZH 121400Z AUTO 24010G20KT 12SM TSRA SCT020 FEW085CB FEW249 15/10 Q1013");
    EXPECT_EQ(table["GROUNDALTITUDE"]["value"], 400);
    EXPECT_EQ(table["TURBULENCE_GL"]["text"], "Mild turbulence");

    // Without the area, the point is 0,0 and no airport was taken: the station's ICAO is empty.
    run = replay("--forecast " + forecastFixture("synthetic_13_levels_93x24.json"));
    ASSERT_EQ(run.status, 0) << run.err;
    table = nlohmann::json::parse(run.out);
    EXPECT_EQ(table["ICAO"]["text"], "");
    EXPECT_EQ(table["LATITUDE"]["value"], 0);

    // With a report, the report's ground values stand.
    run = replay("--metar " + fixture("ajdinhedzic_ksea_full.xml") + " --forecast " +
                 forecastFixture("synthetic_13_levels_93x24.json") + area);
    ASSERT_EQ(run.status, 0) << run.err;
    table = nlohmann::json::parse(run.out);
    EXPECT_EQ(table["ICAO"]["text"], "KSEA");
    EXPECT_EQ(table["METAR"]["text"].get<std::string>().rfind("KSEA ", 0), 0u);
    EXPECT_EQ(table["ATMOSPHEREALT12"]["value"], 16200);

    // The service's error reply: no forecast, said on standard error.
    run = replay("--forecast " + forecastFixture("striezel_error_400.json"));
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("note: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Cannot initialize IconSurfaceVariable"), std::string::npos) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["TEMPERATURE05"]["text"], "");
}

// A number too small for a float is 0, not missing.
TEST_F(WeatherReplay, NumberBelowAFloatsLeastReadsZero) {
    // 1e-400 is below the smallest float, so the temperature becomes 0. The expected text shows it
    // printed as 0.00 C and 32.00 F rather than left blank.
    const std::string tiny = scratch(
        "tiny.xml", "<response><data><METAR><raw_text>KXYZ 121351Z 00/M01</raw_text>"
                    "<temp_c>1e-400</temp_c><dewpoint_c>-1</dewpoint_c></METAR></data></response>");
    const ReplayRun run = replay("--metar " + quoted(tiny));
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json table = nlohmann::json::parse(run.out);
    EXPECT_EQ(table["TEMPERATURE_GL"]["text"], "0.00 C | 32.00 F");
    EXPECT_EQ(table["TEMPERATURE_GL"]["value"], 0);
}

} // namespace
