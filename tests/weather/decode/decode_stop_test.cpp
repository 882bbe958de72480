// A stop request (the disable, the stop) ends a decode under way: every decoder then says so by its
// result, leaving nothing to publish, even for a reply that would take it a second to decode.
// Built also with ThreadSanitizer.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <thread>

#include "core/core.h"
#include "live_decode_run.h"
#include "support/limit_filling_replies.h"
#include "weather/decode/forecast_reply.h"
#include "weather/decode/stoppable_xml_parse.h"

namespace {

// Runs decode on a worker that starts it only once finishAllTasks has asked every task to end.
void decodeWhileStopping(const std::function<void()>& decode) {
    std::atomic<bool> started{false};
    ASSERT_TRUE(launchTask(TaskKind::LiveWeatherDownload, [&] {
        started.store(true);
        while (!taskStopRequested()) {
            std::this_thread::yield();
        }
        decode();
    }));
    while (!started.load()) {
        std::this_thread::yield();
    }
    finishAllTasks();
}

SettingsValues metarSourceOn() {
    SettingsValues settings;
    settings.onControlUseNOAAWhenAvailable = 1;
    return settings;
}

struct Replies {
    const char* what;
    std::string metar, forecast, elevation;
};

// What each decoder makes of the replies.
struct Outcome {
    bool built = false;
    std::uint8_t metarPresent = 0;
    bool stationPresent = false;
    ForecastReplyKind forecastKind = ForecastReplyKind::Refused;
    std::optional<float> elevation;
};

Outcome decodeAll(const Replies& replies) {
    Outcome outcome;
    LiveRun run;
    run.state = syntheticArea();
    takeFreshDraft(liveWeatherTable, run.draft);
    outcome.built = buildLiveWeather(replies.metar, replies.forecast, replies.elevation,
                                     metarSourceOn(), run.draft, run.state);
    outcome.metarPresent = run.state.flags.metarPresent;
    WeatherDraft station;
    outcome.stationPresent = parseDepartureMetar(replies.metar, SettingsValues{}, station);
    ForecastReply forecast;
    readForecastReply(replies.forecast, forecast);
    outcome.forecastKind = forecast.kind;
    outcome.elevation = readElevationReply(replies.elevation);
    return outcome;
}

TEST(DecodeStop, EveryDecoderEndsWithoutAResultWhenAStopIsAsked) {
    const std::string metar = readFixtureText("weather-service/zurich/metar/LSZH.xml");
    const std::string forecast = readFixtureText("forecast-json/synthetic_13_levels_93x24.json");
    const std::string elevation = readFixtureText("forecast-json/synthetic_elevation_400m.json");
    const Outcome unstopped = decodeAll({"as sent", metar, forecast, elevation});
    ASSERT_TRUE(unstopped.built);
    ASSERT_EQ(unstopped.metarPresent, 1);
    ASSERT_TRUE(unstopped.stationPresent);
    ASSERT_EQ(unstopped.forecastKind, ForecastReplyKind::Read);
    ASSERT_EQ(unstopped.elevation, 400.0f);

    const Replies cases[] = {
        {"as sent", metar, forecast, elevation},
        {"filling the reply limit", metarReportsFillingTheLimit(metar),
         forecastFilledToTheLimit(forecast), forecastFilledToTheLimit(elevation)},
    };
    for (const Replies& replies : cases) {
        Outcome stopped;
        stopped.built = true;
        decodeWhileStopping([&] { stopped = decodeAll(replies); });
        EXPECT_FALSE(stopped.built) << replies.what;
        EXPECT_EQ(stopped.metarPresent, 0) << replies.what;
        EXPECT_FALSE(stopped.stationPresent) << replies.what;
        EXPECT_EQ(stopped.forecastKind, ForecastReplyKind::Stopped) << replies.what;
        EXPECT_EQ(stopped.elevation, std::nullopt) << replies.what;
    }
    // The request lowered, the same replies decode again.
    EXPECT_TRUE(decodeAll(cases[0]).built);
}

// The parser cannot be asked to stop; it ends at its first request for memory instead.
TEST(DecodeStop, TheXmlParserGetsNoMemoryWhileAStopIsAsked) {
    const std::string reply = readFixtureText("weather-service/zurich/metar/LSZH.xml");
    useStopAwareXmlMemory();
    pugi::xml_parse_status whileStopping = pugi::status_ok;
    decodeWhileStopping([&] {
        pugi::xml_document document;
        whileStopping = document.load_string(reply.c_str()).status;
    });
    EXPECT_EQ(whileStopping, pugi::status_out_of_memory);
    pugi::xml_document document;
    EXPECT_EQ(document.load_string(reply.c_str()).status, pugi::status_ok);
}

} // namespace
