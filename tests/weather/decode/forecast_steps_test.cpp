// The forecast steps of the live decode: acceptance, band covers, the ground fallback (station
// nearness, flight category, gust, bandless layers), the visibility override and the elevation.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "live_decode_run.h"
#include "weather/decode/forecast_steps.h"

namespace {

// Same as the reply test's helper, but always 24 hours.
std::string hours(const std::map<int, std::string>& values) {
    std::string array = "[";
    for (int hour = 0; hour < 24; ++hour) {
        const auto at = values.find(hour);
        array += (hour > 0 ? "," : "") + (at != values.end() ? at->second : std::string("null"));
    }
    return array + "]";
}

// A forecast at 13:15 whose hour 13 holds the given members.
std::string forecastAt13(const std::map<std::string, std::string>& members,
                         const std::string& weatherCode = "3") {
    std::string hourly;
    // std::map keeps the members sorted by name, so the reply text for a given set is always the
    // same.
    for (const auto& [name, value] : members) {
        hourly += (hourly.empty() ? "\"" : ",\"") + name + "\":" + hours({{13, value}});
    }
    return R"({"current_weather":{"time":"2024-05-05T13:15","weathercode":)" + weatherCode +
           R"(},"hourly":{)" + hourly + "}}";
}

// The ground is set before decoding because the band covers skip levels at or below it.
ForecastHourValues forecastHour(const std::string& reply, float ground = 0.0f) {
    LiveDecodeState state;
    state.forecastPointElevation = ground;
    ForecastHourValues hour;
    ForecastReply working;
    EXPECT_TRUE(decodeForecastStep(reply, state, hour, working));
    return hour;
}

// Blank and non-JSON replies leave forecastPresent as it was (1 stays 1). A parsed reply without a
// usable time or hourly value sets it to 0. No failing case writes the level fields.
TEST(ForecastSteps, AForecastIsAcceptedOnlyWithACurrentTime) {
    const struct {
        const char* what;
        std::string reply;
        std::uint8_t presentBefore;
        std::uint8_t presentAfter;
        bool levelsWritten;
    } cases[] = {
        {"a time", forecastAt13({{"temperature_500hPa", "-17"}}), 0, 1, true},
        {"time missing", R"({"current_weather":{"weathercode":3},"hourly":{}})", 1, 0, false},
        // Nothing to apply: the simulator's weather would be driven to zeros.
        {"a time but no hourly values", R"({"current_weather":{"time":"2024-05-05T13:00"}})", 1, 0,
         false},
        {"a time and only nulls",
         R"({"current_weather":{"time":"2024-05-05T13:00"},"hourly":{"temperature_2m":[null]}})", 1,
         0, false},
        {"time null", R"({"current_weather":{"time":null}})", 1, 0, false},
        {"time empty", R"({"current_weather":{"time":""}})", 1, 0, false},
        {"not an object", "[1]", 1, 0, false},
        {"the service's error", R"({"error":true,"reason":"no"})", 1, 0, false},
        // No reply, or one the reader refuses: as if none came.
        {"blank", " \n", 1, 1, false},
        {"not JSON", "502 Bad Gateway", 1, 1, false},
        {"cut off", forecastAt13({}).substr(0, 40), 0, 0, false},
    };
    for (const auto& c : cases) {
        // A fresh run per case, with only forecastPresent preset.
        LiveRun run;
        run.state.forecastPresent = c.presentBefore;
        decodeLive(run, "", c.reply, "");
        EXPECT_EQ(run.state.forecastPresent, c.presentAfter) << c.what;
        EXPECT_EQ(run.written("ATMOSPHEREALT06"), c.levelsWritten) << c.what;
        EXPECT_EQ(run.written("TEMPERATURE06"), c.levelsWritten) << c.what;
    }
}

// Worked from the data: at 50 m, low averages 10..40 to 25, mid averages 50..80 to 65, and high
// averages 90..130 to 110. At 100 m the 1000 hPa level is skipped, so every band shifts up one
// level. At 750 m only levels from 800 m count: low is 80..110 giving 95, mid is 120 and 130
// giving 125, and high is empty giving 0.
TEST(ForecastSteps, BandCoversFromTheReplyOrFromTheLevels) {
    // Level heights 100, 200 ... 1300 m; level covers 10, 20 ... 130 %.
    std::map<std::string, std::string> members;
    const char* pressures[] = {"1000", "950", "900", "800", "700", "600", "500",
                               "400",  "300", "250", "200", "150", "100"};
    for (int level = 0; level < 13; ++level) {
        members[std::string("geopotential_height_") + pressures[level] + "hPa"] =
            std::to_string((level + 1) * 100);
        members[std::string("cloudcover_") + pressures[level] + "hPa"] =
            std::to_string((level + 1) * 10);
    }
    const struct {
        const char* what;
        float ground;
        std::map<std::string, std::string> bands;
        float low, mid, high;
    } cases[] = {
        // Below the 1000 hPa height: 4, 4 and the five levels 300 to 100 hPa.
        {"ground below every level", 50.0f, {}, 25.0f, 65.0f, 110.0f},
        {"ground at the 1000 hPa height", 100.0f, {}, 35.0f, 75.0f, 115.0f},
        {"ground between 500 and 400 hPa", 750.0f, {}, 95.0f, 125.0f, 0.0f},
        {"ground under the last level", 1250.0f, {}, 130.0f, 0.0f, 0.0f},
        {"ground at the 100 hPa height", 1300.0f, {}, 0.0f, 0.0f, 0.0f},
        {"all three null",
         50.0f,
         {{"cloudcover_low", "null"}, {"cloudcover_mid", "null"}, {"cloudcover_high", "null"}},
         25.0f,
         65.0f,
         110.0f},
        // Any one not 0: the reply's three stand as they are, zeros included.
        {"the reply's",
         50.0f,
         {{"cloudcover_low", "0"}, {"cloudcover_mid", "40"}, {"cloudcover_high", "0"}},
         0.0f,
         40.0f,
         0.0f},
    };
    for (const auto& c : cases) {
        std::map<std::string, std::string> all = members;
        // insert does not overwrite, but band names never clash with the level names.
        all.insert(c.bands.begin(), c.bands.end());
        const ForecastHourValues hour = forecastHour(forecastAt13(all), c.ground);
        EXPECT_EQ(hour.lowCover, c.low) << c.what;
        EXPECT_EQ(hour.midCover, c.mid) << c.what;
        EXPECT_EQ(hour.highCover, c.high) << c.what;
    }
}

// Around the point (50, 8.5) the station is taken just inside, and refused at, an offset of
// transitionTime/300 degrees on either axis: 2 at 600, 0.2 at 60 and 6 at 1800.
TEST(ForecastSteps, FallbackIcaoIsTheStationsWhenItLiesNearThePoint) {
    const struct {
        float transitionTime;
        double latitudeOff;
        double longitudeOff;
        const char* icao;
    } cases[] = {
        {600.0f, 1.5, 0.5, "EDDF"},    {600.0f, 2.0, 0.0, "METAR"},  {600.0f, 0.0, -2.0, "METAR"},
        {600.0f, -1.99, 1.99, "EDDF"}, {60.0f, 0.19, 0.0, "EDDF"},   {60.0f, 0.2, 0.0, "METAR"},
        {1800.0f, 5.9, 5.9, "EDDF"},   {1800.0f, 6.0, 0.0, "METAR"},
    };
    for (const auto& c : cases) {
        LiveRun run;
        run.state.predictedLatitude = 50.0;
        run.state.predictedLongitude = 8.5;
        run.state.stationLatitude = 50.0 + c.latitudeOff;
        run.state.stationLongitude = 8.5 + c.longitudeOff;
        run.state.stationIcao = "EDDF";
        run.state.transitionTime = c.transitionTime;
        decodeLive(run, "", forecastAt13({{"temperature_2m", "12"}}), "");
        EXPECT_EQ(run["ICAO"].text, c.icao)
            << c.transitionTime << " " << c.latitudeOff << " " << c.longitudeOff;
        // The ICAO field's value is 1 whether the station or METAR is named.
        EXPECT_EQ(run["ICAO"].value, 1.0f);
    }
    // No airport was taken: the point is the station and its ICAO is empty.
    LiveRun run;
    decodeLive(run, "", forecastAt13({{"temperature_2m", "12"}}), "");
    EXPECT_EQ(run["ICAO"].text, "");
}

TEST(ForecastSteps, FallbackFlightCategoryGustAndBandlessLayers) {
    const struct {
        float statuteMiles;
        const char* name;
        float value;
    } categories[] = {
        {0.99f, "LIFR", 1.0f}, {1.0f, "IFR", 2.0f},  {2.99f, "IFR", 2.0f}, {3.0f, "MVFR", 4.0f},
        {5.0f, "MVFR", 4.0f},  {5.01f, "VFR", 5.0f}, {0.0f, "LIFR", 1.0f},
    };
    // The categories split at 1, 3 and 5 statute miles: 0.99 and 0 are LIFR, 2.99 is IFR, exactly
    // 5 is MVFR and 5.01 is VFR.
    for (const auto& c : categories) {
        EXPECT_STREQ(forecastFlightCategory(c.statuteMiles).name, c.name) << c.statuteMiles;
        EXPECT_EQ(forecastFlightCategory(c.statuteMiles).value, c.value) << c.statuteMiles;
    }

    const struct {
        const char* gust;
        float strength;
        const char* spreadText;
        float spread;
    } gusts[] = {
        {"20", 1.0f, "40 degrees", 40.0f}, {"44.9", 1.0f, "89 degrees", 89.8f},
        {"45", 1.0f, "90 degrees", 90.0f}, {"50", 1.0f, "90 degrees", 90.0f},
        {"50", 0.5f, "50 degrees", 50.0f}, {"null", 1.0f, "Variable direction", 0.0f},
    };
    // The cases give a spread of twice the gust times the strength, capped at 90: 44.9 gives 89.8,
    // 50 gives 90, and 50 at 0.5 gives 50. A null gust gives "Variable direction" and 0.
    for (const auto& g : gusts) {
        SettingsValues settings;
        settings.slider_weather_windgust_strength = g.strength;
        LiveRun run;
        decodeLive(run, "", forecastAt13({{"windgusts_10m", g.gust}, {"temperature_2m", "12"}}), "",
                   settings);
        EXPECT_EQ(run["WINDSHEARDIRECTION_GL"].text, g.spreadText) << g.gust;
        EXPECT_NEAR(run["WINDSHEARDIRECTION_GL"].value, g.spread, 1e-4f) << g.gust;
    }

    // A band without cover: no cover code, and no base (text empty, value 0) before shaping.
    LiveDecodeState state;
    state.forecastPointElevation = 100.0f;
    ForecastHourValues hour;
    ForecastReply working;
    ASSERT_TRUE(decodeForecastStep(
        forecastAt13({{"cloudcover_low", "30"}, {"cloudcover_mid", "0"}, {"cloudcover_high", "5"}}),
        state, hour, working));
    LiveRun run;
    // The draft starts from the table before the fallback writes into it, so untouched fields keep
    // the table's values.
    takeFreshDraft(liveWeatherTable, run.draft);
    writeGroundFallback(hour, SettingsValues{}, state, run.draft);
    EXPECT_EQ(run["CLOUDCOVERAGE00"].text, "FEW");
    EXPECT_EQ(run["CLOUDALTITUDEBASE00"].text, "at 0 ft AGL | 0 ft MSL"); // below the ground
    EXPECT_EQ(run["CLOUDALTITUDEBASE00"].value, 0.0f);
    EXPECT_EQ(run["CLOUDCOVERAGE01"].text, "");
    EXPECT_EQ(run["CLOUDALTITUDEBASE01"].text, "");
    EXPECT_EQ(run["CLOUDALTITUDEBASE01"].value, 0.0f);
    // The mid band's cover of 0 still writes its base, as empty text with value 0.
    EXPECT_TRUE(run.written("CLOUDALTITUDEBASE01"));
    EXPECT_EQ(run["CLOUDCOVERAGE02"].text, "FEW");
    EXPECT_EQ(run["CLOUDCOVERAGE02"].value, 0.05f);
    EXPECT_EQ(run["CLOUDALTITUDEBASE02"].text, "at 25900 ft AGL | 26200 ft MSL");
    EXPECT_EQ(run["CLOUDALTITUDEBASE02"].value, 8000.0f);
}

TEST(ForecastSteps, LargeVisibilityGivesWayToALargerForecastOne) {
    const std::string metarReply =
        R"(<response><data><METAR><raw_text>KXYZ 121351Z 10SM</raw_text>)"
        R"(<visibility_statute_mi>VIS</visibility_statute_mi>)"
        R"(</METAR></data></response>)";
    const struct {
        const char* reported; // SM, in the METAR
        const char* forecast; // m, in the forecast; nullptr: no forecast
        const char* text;
        float value;
    } cases[] = {
        {"10", "20000", "12.42 SM | 20.00 KM", 12.42f},
        {"5", "20000", "5.00 SM | 8.05 KM", 5.0f},
        {"10", "15000", "10.00 SM | 16.09 KM", 10.0f},
        {"6.21", "20000", "12.42 SM | 20.00 KM", 12.42f},
        {"6.2", "20000", "6.20 SM | 9.98 KM", 6.2f},
        {"10", nullptr, "10.00 SM | 16.09 KM", 10.0f},
    };
    SettingsValues settings;
    // This setting makes the METAR reply be used, which the visibility check depends on.
    settings.onControlUseNOAAWhenAvailable = 1;
    for (const auto& c : cases) {
        std::string metar = metarReply;
        // The VIS placeholder is replaced by the reported statute miles.
        metar.replace(metar.find("VIS"), 3, c.reported);
        LiveRun run;
        decodeLive(run, metar, c.forecast ? forecastAt13({{"visibility", c.forecast}}) : "", "",
                   settings);
        ASSERT_EQ(run.state.flags.metarPresent, 1);
        EXPECT_EQ(run["VISIBILITY"].text, c.text) << c.reported << " " << c.forecast;
        EXPECT_NEAR(run["VISIBILITY"].value, c.value, 1e-5f) << c.reported;
    }
}

// Only a top-level finite elevation changes the point's ground. Empty, blank, unclosed, text or
// error replies keep the earlier value, including 0.
TEST(ForecastSteps, ElevationIsKeptWhenTheReplyHasNone) {
    const struct {
        const char* reply;
        float before;
        float after;
    } cases[] = {
        {R"({"elevation":[412.5]})", 1.0f, 412.5f},
        {"", 1.0f, 1.0f},
        {"  ", 0.0f, 0.0f},
        {R"({"elevation":[])", 233.0f, 233.0f},
        {R"({"elevation":["high"]})", 233.0f, 233.0f},
        {R"({"error":true})", 233.0f, 233.0f},
    };
    for (const auto& c : cases) {
        LiveRun run;
        run.state.forecastPointElevation = c.before;
        decodeLive(run, "", forecastAt13({{"temperature_2m", "12"}}), c.reply);
        EXPECT_EQ(run.state.forecastPointElevation, c.after) << c.reply;
        // The fallback's ground is the elevation the point has now.
        EXPECT_EQ(run["GROUNDALTITUDE"].value, c.after) << c.reply;
    }
}

} // namespace
