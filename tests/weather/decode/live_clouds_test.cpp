// The cloud section of the live decode: convection of a forecast-only area, the synthesized METAR
// line without layers, the layer summary, the cirrus name and bases below the ground.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "live_decode_run.h"
#include "weather/decode/live_clouds.h"

namespace {

// A forecast-only reply at 00:15 with the ground values of hour 0, the 16 level covers and the
// low band's cover.
std::string forecastWithCovers(const float (&covers)[16], const std::string& weatherCode,
                               const std::string& visibility, const std::string& dewpoint = "5",
                               const std::string& lowBand = "0",
                               const std::string& moreHourly = "") {
    const char* pressures[] = {"1000", "975", "950", "925", "900", "850", "800", "700",
                               "600",  "500", "400", "300", "250", "200", "150", "100"};
    std::string hourly = "\"temperature_2m\":[10],\"dewpoint_2m\":[" + dewpoint +
                         "],\"visibility\":[" + visibility + "],\"pressure_msl\":[1020]" +
                         ",\"cloudcover_low\":[" + lowBand + "]" + moreHourly;
    for (int n = 0; n < 16; ++n) {
        hourly += std::string(",\"cloudcover_") + pressures[n] + "hPa\":[" +
                  std::to_string(static_cast<int>(covers[n])) + "]";
    }
    return R"({"current_weather":{"time":"2024-05-05T00:15","weathercode":)" + weatherCode +
           R"(},"hourly":{)" + hourly + "}}";
}

LiveRun forecastOnly(const std::string& forecast) {
    LiveRun run;
    run.state.stationIcao = "EGLL";
    decodeLive(run, "", forecast, R"({"elevation":[400]})");
    return run;
}

TEST(LiveClouds, ThunderstormWithoutADeepRunPutsCumulonimbusOnLayer01) {
    const struct {
        const char* what;
        float covers[16];
        const char* code;
        std::uint8_t cumulonimbus[3];
        std::uint8_t towering[3];
    } cases[] = {
        // Runs at 110 m and 500 to 7200 m (6700 m: towering cumulus on layer 01).
        {"thunderstorm",
         {40, 0, 40, 40, 40, 40, 40, 40, 40, 40, 40, 0, 0, 0, 0, 0},
         "95",
         {0, 1, 0},
         {0, 0, 0}},
        {"no thunderstorm",
         {40, 0, 40, 40, 40, 40, 40, 40, 40, 40, 40, 0, 0, 0, 0, 0},
         "61",
         {0, 0, 0},
         {0, 1, 0}},
        // A run from 110 to 15800 m is a cumulonimbus of its own: the rule leaves the flags.
        {"deep run",
         {40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40},
         "95",
         {1, 0, 0},
         {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const LiveRun run = forecastOnly(forecastWithCovers(c.covers, c.code, "20000"));
        for (int layer = 0; layer < 3; ++layer) {
            EXPECT_EQ(run.state.flags.cumulonimbusFlags[layer], c.cumulonimbus[layer])
                << c.what << " " << layer;
            EXPECT_EQ(run.state.flags.toweringCumulusFlags[layer], c.towering[layer])
                << c.what << " " << layer;
        }
    }
}

TEST(LiveClouds, ForecastWithoutLayersGivesNscOrCavok) {
    const float clear[16] = {};
    const struct {
        const char* what;
        const char* code;
        const char* visibility;
        const char* line;
    } cases[] = {
        {"clear and far", "3", "20000", "EGLL 050000Z AUTO 00000KT CAVOK 10/05 Q1020"},
        // 10000 m comes back from statute miles as 9.994 km: not CAVOK.
        {"clear, 10 km", "3", "10000", "EGLL 050000Z AUTO 00000KT 9994 NSC 10/05 Q1020"},
        {"haze", "45", "9000", "EGLL 050000Z AUTO 00000KT 8994 FG NSC 10/05 Q1020"},
        // A thunderstorm's cumulonimbus rules out CAVOK even without a layer.
        {"thunderstorm", "95", "20000", "EGLL 050000Z AUTO 00000KT 12SM TSRA NSC 10/05 Q1020"},
    };
    for (const auto& c : cases) {
        LiveRun run = forecastOnly(forecastWithCovers(clear, c.code, c.visibility));
        EXPECT_EQ(run["METAR"].text, c.line) << c.what;
        EXPECT_EQ(run["METAR"].value, 1.0f) << c.what;
        EXPECT_EQ(run["TOTALCLOUDSCOVERAGE"].text, "") << c.what;
        for (const char* key : {"CLOUDCOVERAGE00", "CLOUDCOVERAGE01", "CLOUDCOVERAGE02"}) {
            EXPECT_EQ(run[key].text, "") << c.what << " " << key;
        }
        // The empty layers still have their base and top texts.
        EXPECT_FALSE(run["CLOUDALTITUDETOPS02"].text.empty()) << c.what;
    }
}

TEST(LiveClouds, BaseBelowTheGroundShowsZeroFeetAboveIt) {
    // Dew point above the temperature: the estimated base lies below the 400 m ground; its value
    // stays, only the text reads 0 ft above the ground.
    const float clear[16] = {};
    const struct {
        const char* dewpoint;
        float base;
        const char* text;
    } cases[] = {
        {"10.1", 387.53f, "at 0 ft AGL | 1300 ft MSL"},
        {"13", 25.9f, "at 0 ft AGL | 100 ft MSL"}, // 1227 ft below the ground
    };
    for (const auto& c : cases) {
        LiveRun run = forecastOnly(forecastWithCovers(clear, "3", "20000", c.dewpoint, "50"));
        EXPECT_EQ(run["CLOUDCOVERAGE00"].text, "SCT") << c.dewpoint;
        EXPECT_NEAR(run["CLOUDALTITUDEBASE00"].value, c.base, 0.01f) << c.dewpoint;
        EXPECT_EQ(run["CLOUDALTITUDEBASE00"].text, c.text) << c.dewpoint;
        EXPECT_EQ(run["TOTALCLOUDSCOVERAGE"].text, std::string("SCT ") + c.text) << c.dewpoint;
    }
}

// The line carries the forecast's own knots: through m/s and back a whole knot would lose one.
TEST(LiveClouds, SynthesizedWindIsTheForecastsOwnKnots) {
    const float clear[16] = {};
    const struct {
        const char* speed;
        const char* gust;
        float gustStrength;
        const char* wind;
    } cases[] = {
        {"23", "31", 1.0f, "24023G31KT"},
        {"7", "10", 1.0f, "24007G10KT"},
        {"1", "5", 1.0f, "24001G05KT"},
        {"23", "31", 0.5f, "24023G15KT"}, // the gust strength still scales the gust
    };
    for (const auto& c : cases) {
        const std::string wind = std::string(",\"windspeed_10m\":[") + c.speed +
                                 "],\"winddirection_10m\":[240],\"windgusts_10m\":[" + c.gust + "]";
        SettingsValues settings;
        settings.slider_weather_windgust_strength = c.gustStrength;
        LiveRun run;
        run.state.stationIcao = "EGLL";
        decodeLive(run, "", forecastWithCovers(clear, "3", "20000", "5", "0", wind),
                   R"({"elevation":[400]})", settings);
        EXPECT_EQ(run["METAR"].text,
                  std::string("EGLL 050000Z AUTO ") + c.wind + " CAVOK 10/05 Q1020")
            << c.speed << " G " << c.gust;
    }
}

TEST(LiveClouds, SummaryIsWrittenOnlyWhenBlank) {
    const float clear[16] = {};
    const std::string forecast = forecastWithCovers(clear, "3", "20000", "5", "50");
    LiveRun blank;
    decodeLive(blank, "", forecast, R"({"elevation":[0]})");
    EXPECT_EQ(blank["TOTALCLOUDSCOVERAGE"].text, "SCT at 2000 ft AGL | 2000 ft MSL");

    LiveRun run;
    takeFreshDraft(liveWeatherTable, run.draft);
    draftEntry(run.draft, "TOTALCLOUDSCOVERAGE").text = "kept";
    decodeLive(run, "", forecast, R"({"elevation":[0]})");
    EXPECT_EQ(run["TOTALCLOUDSCOVERAGE"].text, "kept");
}

TEST(LiveClouds, CirrusNameByTheCirrusScale) {
    const struct {
        float scale;
        const char* name;
    } cases[] = {
        {0.1f, "Cirrostratus"},
        {0.06f, "Cirrostratus"},
        {0.1001f, "Cirrus"},
        {1.5f, "Cirrus"},
        {std::numeric_limits<float>::quiet_NaN(), "Cirrus"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(cirrusCloudTypeText(c.scale), c.name) << c.scale;
    }
}

} // namespace
