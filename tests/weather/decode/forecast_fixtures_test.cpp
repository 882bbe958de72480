// Forecast replies decoded whole: the synthetic 13-level reply against values worked out by hand,
// and every real reply of the forecast service into what its values state.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "live_decode_run.h"
#include "support/fixture_text.h"
#include "weather/decode/forecast_reply.h"
#include "weather/decode/forecast_steps.h"

namespace {

struct Entry {
    const char* key;
    const char* text;
    float value;
};

void expectEntries(LiveRun& run, const Entry* begin, const Entry* end) {
    for (const Entry* e = begin; e != end; ++e) {
        const WeatherValue& entry = run[e->key];
        EXPECT_EQ(entry.text, e->text) << e->key;
        EXPECT_NEAR(entry.value, e->value, 2e-6f * std::fabs(e->value) + 1e-6f) << e->key;
    }
}

const std::string syntheticForecast = "forecast-json/synthetic_13_levels_93x24.json";
const std::string syntheticElevation = "forecast-json/synthetic_elevation_400m.json";

// The hour of "2024-05-12T14:15" is 14; the ground is at 400 m. Levels 1000 ... 100 hPa; the
// level at the ground is 01 (midpoints 375 and 800 m), where the ground values replace the
// forecast's.
TEST(SyntheticForecast, LevelEntriesAsWorkedOutByHand) {
    LiveRun run;
    run.state = syntheticArea();
    decodeLive(run, "", readFixtureText(syntheticForecast), readFixtureText(syntheticElevation));

    const Entry levels[] = {
        {"TEMPERATURE00", "20.00 C | 68.00 F", 20.0f},
        {"TEMPERATURE01", "15.00 C | 59.00 F", 15.0f}, // the ground's, not the forecast's 16
        {"TEMPERATURE02", "12.50 C | 54.50 F", 12.5f},
        {"TEMPERATURE03", "6.00 C | 42.80 F", 6.0f},
        {"TEMPERATURE04", "-1.00 C | 30.20 F", -1.0f},
        {"TEMPERATURE05", "-8.50 C | 16.70 F", -8.5f},
        {"TEMPERATURE06", "-17.00 C | 1.40 F", -17.0f},
        {"TEMPERATURE07", "-28.00 C | -18.40 F", -28.0f},
        {"TEMPERATURE08", "-43.50 C | -46.30 F", -43.5f},
        {"TEMPERATURE09", "-52.00 C | -61.60 F", -52.0f},
        {"TEMPERATURE10", "-57.00 C | -70.60 F", -57.0f},
        {"TEMPERATURE11", "-58.50 C | -73.30 F", -58.5f},
        {"TEMPERATURE12", "-60.00 C | -76.00 F", -60.0f},
        {"DEWPOINT00", "12.00 C | 53.60 F", 12.0f},
        {"DEWPOINT01", "10.00 C | 50.00 F", 10.0f},
        {"DEWPOINT02", "6.50 C | 43.70 F", 6.5f},
        {"DEWPOINT03", "0.00 C | 32.00 F", 0.0f},
        {"DEWPOINT04", "-7.00 C | 19.40 F", -7.0f},
        {"DEWPOINT05", "-15.50 C | 4.10 F", -15.5f},
        {"DEWPOINT06", "-25.00 C | -13.00 F", -25.0f},
        {"DEWPOINT07", "-36.00 C | -32.80 F", -36.0f},
        {"DEWPOINT08", "-50.50 C | -58.90 F", -50.5f},
        {"DEWPOINT09", "-60.00 C | -76.00 F", -60.0f},
        {"DEWPOINT10", "-66.00 C | -86.80 F", -66.0f},
        {"DEWPOINT11", "-70.50 C | -94.90 F", -70.5f},
        {"DEWPOINT12", "-78.00 C | -108.40 F", -78.0f},
        {"WINDDIRECTION00", "230 degrees", 230.0f},
        {"WINDDIRECTION01", "240 degrees", 240.0f},
        {"WINDDIRECTION02", "240 degrees", 240.0f},
        {"WINDDIRECTION03", "250 degrees", 250.0f},
        {"WINDDIRECTION04", "255 degrees", 255.0f},
        {"WINDDIRECTION05", "260 degrees", 260.0f},
        {"WINDDIRECTION06", "265 degrees", 265.0f},
        {"WINDDIRECTION07", "270 degrees", 270.0f},
        {"WINDDIRECTION08", "275 degrees", 275.0f},
        {"WINDDIRECTION09", "280 degrees", 280.0f},
        {"WINDDIRECTION10", "280 degrees", 280.0f},
        {"WINDDIRECTION11", "275 degrees", 275.0f},
        {"WINDDIRECTION12", "270 degrees", 270.0f},
        // Knots in the text, m/s (x 0.5144) in the value.
        {"WINDSPEED00", "8.0 kts | 9.2 mph", 4.1152f},
        {"WINDSPEED01", "10.0 kts | 11.5 mph", 5.144f},
        {"WINDSPEED02", "15.0 kts | 17.3 mph", 7.716f},
        {"WINDSPEED03", "20.0 kts | 23.0 mph", 10.288f},
        {"WINDSPEED04", "25.0 kts | 28.8 mph", 12.86f},
        {"WINDSPEED05", "30.0 kts | 34.5 mph", 15.432f},
        {"WINDSPEED06", "40.0 kts | 46.0 mph", 20.576f},
        {"WINDSPEED07", "50.0 kts | 57.5 mph", 25.72f},
        {"WINDSPEED08", "70.0 kts | 80.6 mph", 36.008f},
        {"WINDSPEED09", "80.0 kts | 92.1 mph", 41.152f},
        {"WINDSPEED10", "70.0 kts | 80.6 mph", 36.008f},
        {"WINDSPEED11", "50.0 kts | 57.5 mph", 25.72f},
        {"WINDSPEED12", "30.0 kts | 34.5 mph", 15.432f},
        {"ATMOSPHEREALT00", "492 ft | 150 m", 150.0f},
        {"ATMOSPHEREALT01", "1968 ft | 600 m", 600.0f},
        {"ATMOSPHEREALT02", "3280 ft | 1000 m", 1000.0f},
        {"ATMOSPHEREALT03", "6561 ft | 2000 m", 2000.0f},
        {"ATMOSPHEREALT04", "9842 ft | 3000 m", 3000.0f},
        {"ATMOSPHEREALT05", "13779 ft | 4200 m", 4200.0f},
        {"ATMOSPHEREALT06", "18372 ft | 5600 m", 5600.0f},
        {"ATMOSPHEREALT07", "23622 ft | 7200 m", 7200.0f},
        {"ATMOSPHEREALT08", "30183 ft | 9200 m", 9200.0f},
        {"ATMOSPHEREALT09", "34120 ft | 10400 m", 10400.0f},
        {"ATMOSPHEREALT10", "38713 ft | 11800 m", 11800.0f},
        {"ATMOSPHEREALT11", "44291 ft | 13500 m", 13500.0f},
        {"ATMOSPHEREALT12", "53149 ft | 16200 m", 16200.0f},
    };
    expectEntries(run, std::begin(levels), std::end(levels));
}

// The gust of hour 14 is null; hour 15 holds 20 kt, so the shear base is 20 x 0.5144 = 10.288
// m/s, shared out as 1, 1, 1/2, 1/3 ... 1/12 over the levels. Directions are twice the shear in
// knots, which come back from m/s a hair under the whole knot and show truncated.
TEST(SyntheticForecast, LevelModelShearAndTurbulenceAsWorkedOutByHand) {
    LiveRun run;
    run.state = syntheticArea();
    decodeLive(run, "", readFixtureText(syntheticForecast), readFixtureText(syntheticElevation));

    const Entry shear[] = {
        {"WINDSHEAR00", "20.0 kts | 23.0 mph", 10.288f},
        {"WINDSHEAR01", "20.0 kts | 23.0 mph", 10.288f},
        {"WINDSHEAR02", "10.0 kts | 11.5 mph", 5.144f},
        {"WINDSHEAR03", "6.7 kts | 7.7 mph", 3.4293333f},
        {"WINDSHEAR04", "5.0 kts | 5.8 mph", 2.572f},
        {"WINDSHEAR05", "4.0 kts | 4.6 mph", 2.0576f},
        {"WINDSHEAR06", "3.3 kts | 3.8 mph", 1.7146667f},
        {"WINDSHEAR07", "2.9 kts | 3.3 mph", 1.4697143f},
        {"WINDSHEAR08", "2.5 kts | 2.9 mph", 1.286f},
        {"WINDSHEAR09", "2.2 kts | 2.6 mph", 1.1431111f},
        {"WINDSHEAR10", "2.0 kts | 2.3 mph", 1.0288f},
        {"WINDSHEAR11", "1.8 kts | 2.1 mph", 0.93527273f},
        {"WINDSHEAR12", "1.7 kts | 1.9 mph", 0.85733333f},
        {"WINDSHEARDIRECTION00", "39 degrees", 39.99999f},
        {"WINDSHEARDIRECTION01", "39 degrees", 39.99999f},
        {"WINDSHEARDIRECTION02", "19 degrees", 19.999996f},
        {"WINDSHEARDIRECTION03", "13 degrees", 13.333331f},
        {"WINDSHEARDIRECTION04", "9 degrees", 9.999998f},
        {"WINDSHEARDIRECTION05", "7 degrees", 7.999998f},
        {"WINDSHEARDIRECTION06", "6 degrees", 6.666665f},
        {"WINDSHEARDIRECTION07", "5 degrees", 5.714284f},
        {"WINDSHEARDIRECTION08", "4 degrees", 4.999999f},
        {"WINDSHEARDIRECTION09", "4 degrees", 4.444443f},
        {"WINDSHEARDIRECTION10", "3 degrees", 3.999999f},
        {"WINDSHEARDIRECTION11", "3 degrees", 3.636363f},
        {"WINDSHEARDIRECTION12", "3 degrees", 3.333333f},
        // Level winds from strongest to weakest (80, 70, 70, 50, 50, 40, 30, 30, 25, 20, 15, 10
        // and 8 kt, the ground's 10 kt at level 01) over 255 kt.
        {"TURBULENCE00", "Mild turbulence", 80.0f / 255.0f},
        {"TURBULENCE01", "Mild turbulence", 70.0f / 255.0f},
        {"TURBULENCE02", "Mild turbulence", 70.0f / 255.0f},
        {"TURBULENCE03", "Mild turbulence", 50.0f / 255.0f},
        {"TURBULENCE04", "Mild turbulence", 50.0f / 255.0f},
        {"TURBULENCE05", "Mild turbulence", 40.0f / 255.0f},
        {"TURBULENCE06", "Mild turbulence", 30.0f / 255.0f},
        {"TURBULENCE07", "Mild turbulence", 30.0f / 255.0f},
        {"TURBULENCE08", "Mild turbulence", 25.0f / 255.0f},
        {"TURBULENCE09", "Mild turbulence", 20.0f / 255.0f},
        {"TURBULENCE10", "Mild turbulence", 15.0f / 255.0f},
        {"TURBULENCE11", "Mild turbulence", 10.0f / 255.0f},
        {"TURBULENCE12", "Mild turbulence", 8.0f / 255.0f},
        {"TURBULENCE_GL", "Mild turbulence", 70.0f / 255.0f}, // that of level 01
    };
    expectEntries(run, std::begin(shear), std::end(shear));
}

// No report for the area: every ground entry from hour 14, then three layers from the band
// covers (55 %, 5 % and 15 %: the reply's bands are 0, so they are the means of the levels 950 to
// 700, 600 to 300, 250 to 100 hPa), shaped over ground 400 m, 15 C / 10 C, thunderstorm rain
// (0.33). Estimated cloud base 400 + 0.5 x 1247 = 1023.5 m. Layer 0: cumulus (low share 26.2 %,
// rain share 33: 2000 m). Layer 1: the thunderstorm's cumulonimbus (no forecast run is thick
// enough, so layer 01 takes it), 8085 m thick, raised to 12193 m. Layer 2: cirrocumulus.
TEST(SyntheticForecast, GroundFallbackCloudsAndMetarLineAsWorkedOutByHand) {
    LiveRun run;
    run.state = syntheticArea();
    decodeLive(run, "", readFixtureText(syntheticForecast), readFixtureText(syntheticElevation));

    const Entry ground[] = {
        {"ICAO", "LSZH", 1.0f},
        {"TIME", "2024-05-12T14:15", 1.0f},
        {"LATITUDE", "47.50 degrees", 47.5f},
        {"LONGITUDE", "8.50 degrees", 8.5f},
        {"GROUNDALTITUDE", "1312 ft | 400 m", 400.0f},
        {"TEMPERATURE_GL", "15.00 C | 59.00 F", 15.0f},
        {"DEWPOINT_GL", "10.00 C | 50.00 F", 10.0f},
        {"WINDDIRECTION_GL", "240 degrees", 240.0f},
        {"WINDSPEED_GL", "10.0 kts | 11.5 mph", 5.144f},
        {"WINDSHEAR_GL", "20.0 kts | 23.0 mph", 10.288f},
        {"WINDSHEARDIRECTION_GL", "40 degrees", 40.0f},
        {"VISIBILITY", "12.42 SM | 20.00 KM", 12.42f},
        {"PRESSURE_SL", "1013 hPa | 29.92 inHg", 101325.0f},
        {"FLIGHTCATEGORY", "VFR", 5.0f},
        {"WXCONDITION", "Light to moderate thunderstorm with rain", 95.0f},
        {"PRECIPITATION", "Light to moderate thunderstorm with rain", 0.33f},
        {"RUNWAYFRICTION", "Moderate Wet", 2.0f},
        {"CLOUDCOVERAGE00", "SCT", 0.55f},
        {"CLOUDCOVERAGE01", "FEW", 0.125f}, // 5 % is raised to the least cover
        {"CLOUDCOVERAGE02", "FEW", 0.15f},
        {"CLOUDALTITUDEBASE00", "at 2000 ft AGL | 3400 ft MSL", 1023.5f},
        {"CLOUDALTITUDEBASE01", "at 8500 ft AGL | 9800 ft MSL", 3000.0f},
        {"CLOUDALTITUDEBASE02", "at 24900 ft AGL | 26200 ft MSL", 8000.0f},
        {"CLOUDALTITUDETOPS00", "at 8600 ft AGL | 9900 ft MSL", 3023.5f},
        {"CLOUDALTITUDETOPS01", "at 38700 ft AGL | 40000 ft MSL", 12193.0f},
        {"CLOUDALTITUDETOPS02", "at 26600 ft AGL | 27900 ft MSL", 8500.0f},
        {"CLOUDTYPE00", "Cumulus", 2.0952027f},
        {"CLOUDTYPE01", "Cumulonimbus", 2.8035f},
        {"CLOUDTYPE02", "Cirrocumulus", 0.5f},
        {"CIRRUSCLOUDTYPE", "Cirrus", 1.5f},
        {"TOTALCLOUDSCOVERAGE",
         "SCT at 2000 ft AGL | 3400 ft MSL\nFEW at 8500 ft AGL | 9800 ft MSL\n"
         "FEW at 24900 ft AGL | 26200 ft MSL",
         0.0f},
        // The forecast's own 10 kt and 20 kt, not the table's m/s taken back to knots.
        {"METAR", "LSZH 121400Z AUTO 24010G20KT 12SM TSRA SCT020 FEW085CB FEW249 15/10 Q1013",
         1.0f},
        {"STATIONDISTANCE", "", 0.0f},
        {"STATIONHEADING", "", 0.0f},
    };
    expectEntries(run, std::begin(ground), std::end(ground));

    EXPECT_EQ(run.state.flags.metarPresent, 0);
    EXPECT_EQ(run.state.forecastPresent, 1);
    EXPECT_EQ(run.state.flags.thunderstormReported, 1);
    const std::uint8_t cumulonimbus[3] = {0, 1, 0};
    for (int layer = 0; layer < 3; ++layer) {
        EXPECT_EQ(run.state.flags.cumulonimbusFlags[layer], cumulonimbus[layer]) << layer;
        EXPECT_EQ(run.state.flags.toweringCumulusFlags[layer], 0) << layer;
    }
    EXPECT_EQ(run.state.forecastPointElevation, 400.0f);
    EXPECT_EQ(run.state.currentWeatherTime, "2024-05-12T14:15");
}

TEST(SyntheticForecast, BandCoversComeFromTheLevelsWhenTheReplyGivesNone) {
    LiveDecodeState state = syntheticArea();
    state.forecastPointElevation = 400.0f;
    ForecastHourValues hour;
    ForecastReply reply;
    ASSERT_TRUE(decodeForecastStep(readFixtureText(syntheticForecast), state, hour, reply));
    EXPECT_EQ(hour.hourIndex, 14);
    EXPECT_EQ(hour.lowCover, 55.0f);
    EXPECT_EQ(hour.midCover, 5.0f);
    EXPECT_EQ(hour.highCover, 15.0f);
    EXPECT_EQ(hour.windGust, 20.0f); // hour 15's
    EXPECT_EQ(hour.weatherCode, 95.0f);
}

TEST(RealForecastReplies, EveryReplyDecodesIntoWhatItStates) {
    // The older current-weather block alone: a time but no hourly value, so no forecast to
    // apply; the elevation reply is still read.
    LiveRun berlin;
    berlin.state.predictedLatitude = 52.52;
    berlin.state.predictedLongitude = 13.42;
    berlin.state.stationLatitude = 52.52;
    berlin.state.stationLongitude = 13.42;
    berlin.state.forecastPresent = 1;
    decodeLive(berlin, "",
               readFixtureText("forecast-json/striezel_current_weather_berlin_2022.json"),
               readFixtureText("forecast-json/frenck_elevation.json"));
    EXPECT_EQ(berlin.state.forecastPresent, 0);
    EXPECT_EQ(berlin.state.forecastPointElevation, 29.0f);
    EXPECT_FALSE(berlin.written("TIME"));
    EXPECT_FALSE(berlin.written("PRESSURE_SL"));
    EXPECT_FALSE(berlin.written("ATMOSPHEREALT06"));
    EXPECT_FALSE(berlin.written("METAR"));

    // The service's error object: no forecast, nothing of the forecast written (the level model
    // still puts the table's ground values into its level at the ground, level 00 here).
    LiveRun error;
    error.state.forecastPresent = 1; // as a decode that had accepted one would leave it
    decodeLive(error, "", readFixtureText("forecast-json/striezel_error_400.json"), "");
    EXPECT_EQ(error.state.forecastPresent, 0);
    EXPECT_FALSE(error.written("TEMPERATURE05"));
    EXPECT_FALSE(error.written("ATMOSPHEREALT00"));
    EXPECT_FALSE(error.written("ICAO"));
    EXPECT_FALSE(error.written("METAR"));

    // Replies without a current-weather block hold no forecast to accept.
    for (const char* name : {"forecast-json/frenck_forecast_pressure_levels.json",
                             "forecast-json/wasatchwind_3de0ca9_2024-05-05.json"}) {
        LiveRun run;
        decodeLive(run, "", readFixtureText(name), "");
        EXPECT_EQ(run.state.forecastPresent, 0) << name;
        EXPECT_FALSE(run.written("TEMPERATURE05")) << name;
        EXPECT_FALSE(run.written("ATMOSPHEREALT00")) << name;
        EXPECT_EQ(run.state.forecastPointElevation, 1.0f) << name;
    }
}

// Names the service spells anew ("wind_speed_10m" for "windspeed_10m") are other quantities:
// where the reply uses them, the quantity the plug-in asks for is missing.
TEST(RealForecastReplies, NewerQuantityNamesAreMissingValues) {
    ForecastReply reply;
    readForecastReply(readFixtureText("forecast-json/wasatchwind_3de0ca9_2024-05-05.json"), reply);
    ASSERT_EQ(reply.kind, ForecastReplyKind::Read);
    EXPECT_FALSE(reply.currentTime.has_value());
    const struct {
        int member;
        float atHour4; // -1: missing
    } wasatch[] = {
        {memberPressureMsl, 1004.5f},
        {memberTemperature2m, 40.8f},
        {memberLevelHeight + 4, 2930.0f},       // 700 hPa
        {memberLevelHeight + 5, 4130.0f},       // 600 hPa
        {memberLevelWindSpeed + 4, 10.4f},      // 700 hPa
        {memberLevelWindDirection + 5, 203.0f}, // 600 hPa
        {memberWindSpeed10m, -1.0f},            // sent as wind_speed_10m
        {memberWindDirection10m, -1.0f},        // sent as wind_direction_10m
        {memberWindGusts10m, -1.0f},            // sent as wind_gusts_10m
        {memberLevelTemperature + 4, -1.0f},    // not asked for there
        {memberLevelHeight + 0, -1.0f},         // 1000 hPa: not in the reply
    };
    for (const auto& c : wasatch) {
        float value = -1.0f;
        hourlyValue(reply, c.member, 4, value);
        EXPECT_EQ(value, c.atHour4) << forecastMemberName(c.member);
    }

    readForecastReply(readFixtureText("forecast-json/frenck_forecast_pressure_levels.json"), reply);
    ASSERT_EQ(reply.kind, ForecastReplyKind::Read);
    float value = -1.0f;
    hourlyValue(reply, memberTemperature2m, 5, value); // two hours in the reply: the last
    EXPECT_EQ(value, 19.9f);
    value = -1.0f;
    hourlyValue(reply, memberLevelTemperature + 6, 0, value); // 500 hPa
    EXPECT_EQ(value, -14.7f);
    value = -1.0f;
    hourlyValue(reply, memberLevelWindSpeed + 6, 0, value); // sent as wind_speed_500hPa
    EXPECT_EQ(value, -1.0f);

    EXPECT_EQ(readElevationReply(readFixtureText("forecast-json/frenck_elevation.json")), 29.0f);
}

} // namespace
