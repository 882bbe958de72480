// The whole live decode: a report and a forecast together, neither, and decodes on several
// workers at once (this folder's tests also run under ThreadSanitizer).

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "live_decode_run.h"
#include "support/fixture_text.h"

namespace {

const std::string kxyzReport =
    "<response><data><METAR>"
    "<raw_text>KXYZ 121351Z 24012G30KT 10SM -RA FEW025 BKN080 12/08 A2992</raw_text>"
    "<station_id>KXYZ</station_id><observation_time>2024-05-12T13:51:00Z</observation_time>"
    "<latitude>47.45</latitude><longitude>8.52</longitude>"
    "<temp_c>12.0</temp_c><dewpoint_c>8.0</dewpoint_c>"
    "<wind_dir_degrees>240</wind_dir_degrees><wind_speed_kt>12</wind_speed_kt>"
    "<wind_gust_kt>30</wind_gust_kt><visibility_statute_mi>10+</visibility_statute_mi>"
    "<altim_in_hg>29.92</altim_in_hg><wx_string>-RA</wx_string>"
    "<sky_condition sky_cover=\"FEW\" cloud_base_ft_agl=\"2500\"/>"
    "<sky_condition sky_cover=\"BKN\" cloud_base_ft_agl=\"8000\"/>"
    "<flight_category>VFR</flight_category><elevation_m>100</elevation_m>"
    "</METAR></data></response>";

SettingsValues metarSourceOn() {
    SettingsValues settings;
    settings.onControlUseNOAAWhenAvailable = 1;
    return settings;
}

// The report's ground values take the level at the ground (level 00: the synthetic forecast's
// first midpoint, 375 m, lies above the report's 100 m); the other levels are the forecast's.
TEST(LiveWeatherBuild, ReportOverridesTheGroundLevelOfTheForecast) {
    LiveRun run;
    run.state = syntheticArea();
    decodeLive(run, kxyzReport, readFixtureText("forecast-json/synthetic_13_levels_93x24.json"),
               readFixtureText("forecast-json/synthetic_elevation_400m.json"), metarSourceOn());
    ASSERT_EQ(run.state.flags.metarPresent, 1);
    ASSERT_EQ(run.state.forecastPresent, 1);

    EXPECT_EQ(run["GROUNDALTITUDE"].value, 100.0f); // the report's, not the forecast point's
    EXPECT_EQ(run["TEMPERATURE00"].text, "12.00 C | 53.60 F");
    EXPECT_EQ(run["DEWPOINT00"].value, 8.0f);
    EXPECT_EQ(run["WINDSPEED00"].text, "12.0 kts | 13.8 mph");
    EXPECT_EQ(run["TEMPERATURE01"].text, "16.00 C | 60.80 F"); // the forecast's
    EXPECT_EQ(run["ATMOSPHEREALT12"].value, 16200.0f);
    // The report's 30 kt gust drives the shear; the forecast's ground values are not used.
    EXPECT_NEAR(run["WINDSHEAR00"].value, 15.432f, 1e-4f);
    EXPECT_EQ(run["ICAO"].text, "KXYZ");
    EXPECT_EQ(run["WXCONDITION"].text, "Light rain");
    // The report's line stays; the forecast's larger visibility replaces the report's 10 SM.
    EXPECT_EQ(run["METAR"].text, "KXYZ 121351Z 24012G30KT 10SM -RA FEW025 BKN080 12/08 A2992");
    EXPECT_EQ(run["VISIBILITY"].text, "12.42 SM | 20.00 KM");
    // The report's layers, kept above the estimated base 100 + 0.4 x 1247 = 598.8 m.
    EXPECT_EQ(run["CLOUDCOVERAGE00"].text, "FEW");
    EXPECT_NEAR(run["CLOUDALTITUDEBASE00"].value, 862.0f, 1e-3f);
    EXPECT_EQ(run["CLOUDCOVERAGE01"].text, "BKN");
    EXPECT_NEAR(run["CLOUDALTITUDEBASE01"].value, 2538.4f, 1e-3f);
    EXPECT_EQ(run["TOTALCLOUDSCOVERAGE"].text,
              "FEW at 2500 ft AGL | 2800 ft MSL\nBKN at 8000 ft AGL | 8300 ft MSL");
}

// Neither reply usable: the level model and the layer shaping still run on what the table held,
// and no METAR line is made.
TEST(LiveWeatherBuild, NeitherReplyLeavesNoMetarLine) {
    LiveRun run;
    takeFreshDraft(liveWeatherTable, run.draft);
    draftEntry(run.draft, "CLOUDCOVERAGE00").value = 0.625f;
    draftEntry(run.draft, "CLOUDALTITUDEBASE00").value = 1000.0f;
    decodeLive(run, "<html>", "not json", "", metarSourceOn());
    EXPECT_EQ(run.state.flags.metarPresent, 0);
    EXPECT_EQ(run.state.forecastPresent, 0);
    EXPECT_FALSE(run.written("METAR"));
    EXPECT_FALSE(run.written("ICAO"));
    EXPECT_EQ(run["CLOUDCOVERAGE00"].text, "BKN");
    EXPECT_EQ(run["CLOUDTYPE00"].text, "Stratocumulus");
    EXPECT_TRUE(run.written("TURBULENCE_GL"));
}

TEST(LiveWeatherBuild, WorkersDecodeTheirOwnDraftsAtOnce) {
    const std::string forecast = readFixtureText("forecast-json/synthetic_13_levels_93x24.json");
    const std::string elevation = readFixtureText("forecast-json/synthetic_elevation_400m.json");
    LiveRun alone;
    alone.state = syntheticArea();
    decodeLive(alone, "", forecast, elevation);

    std::vector<std::future<std::vector<WeatherValue>>> workers;
    for (int worker = 0; worker < 4; ++worker) {
        workers.push_back(std::async(std::launch::async, [&, worker] {
            std::vector<WeatherValue> last;
            for (int round = 0; round < 20; ++round) {
                LiveRun run;
                run.state = syntheticArea();
                decodeLive(run, (worker + round) % 2 ? kxyzReport : "", forecast, elevation,
                           metarSourceOn());
                if (round == 19 && (worker + round) % 2 == 0) {
                    last = run.draft.values;
                }
            }
            return last;
        }));
    }
    for (auto& worker : workers) {
        const std::vector<WeatherValue> values = worker.get();
        if (values.empty()) {
            continue;
        }
        ASSERT_EQ(values.size(), alone.draft.values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(values[i].text, alone.draft.values[i].text) << liveWeatherKeys[i];
            EXPECT_EQ(values[i].value, alone.draft.values[i].value) << liveWeatherKeys[i];
        }
    }
}

} // namespace
