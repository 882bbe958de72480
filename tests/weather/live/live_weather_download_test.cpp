// One area's download against the simulated weather services: the requests in order, the bounded
// wait on the plug-in timer for the replies, the decode published into the live table, and the
// rule that an abandoned download never publishes nor is taken over.

#include "live_weather_fixture.h"

#include "weather/live/live_weather_download.h"

namespace {

using Mode = simhost::WeatherServiceBehaviour::Mode;

constexpr WeatherHandle liveMetar = liveWeatherHandle("METAR");
constexpr WeatherHandle liveTemperature = liveWeatherHandle("TEMPERATURE00");

class LiveDownload : public LiveWeatherTest {
protected:
    static LiveDownloadOrder order(bool metarSource = true) {
        LiveDownloadOrder o;
        o.metarUrl = metarQueryUrl("LSZH");
        o.forecastUrl = forecastQueryUrl(47.458056, 8.548056);
        o.elevationUrl = elevationQueryUrl(47.458056, 8.548056);
        o.settings = settingsValues;
        o.settings.onControlUseNOAAWhenAvailable = metarSource ? 1 : 0;
        o.decode.predictedLatitude = 47.458056;
        o.decode.predictedLongitude = 8.548056;
        return o;
    }

    // Polls for the end without moving the plug-in timer.
    bool taken() {
        return runUntil([this] { return takeLiveWeatherDownload(result); }, [] {});
    }

    // Waits, in wall time, until n requests were answered.
    static bool answered(std::size_t n) {
        return runUntil([n] { return simhost::weatherRequests().size() >= n; }, [] {});
    }

    static void advancePluginTimer(float seconds) {
        frameClock.pluginTimer.store(frameClock.pluginTimer.load() + seconds);
    }

    LiveDownloadResult result;
};

TEST_F(LiveDownload, WithBothRepliesTheWaitEndsAtOnceAndTheDecodeIsPublished) {
    ASSERT_TRUE(launchLiveWeatherDownload(order()));
    ASSERT_TRUE(taken());
    EXPECT_EQ(requestPaths(),
              (std::vector<std::string>{metarPath, "/v1/forecast", "/v1/elevation"}));
    EXPECT_EQ(result.decode.flags.metarPresent, 1);
    EXPECT_EQ(result.decode.forecastPresent, 1);
    EXPECT_EQ(result.decode.forecastPointElevation, 400.0f);
    EXPECT_EQ(result.decode.currentWeatherTime, "2024-05-12T14:15");
    EXPECT_NE(result.metarReply.find("LSZH"), std::string::npos);
    EXPECT_NE(result.elevationReply.find("400"), std::string::npos);
    EXPECT_NE(viewWeather(liveMetar).text.find("LSZH 291450Z"), std::string::npos);
    // Each download is taken over once.
    EXPECT_FALSE(takeLiveWeatherDownload(result));
}

TEST_F(LiveDownload, TheDownloadWorksOnWhatItWasGivenAtLaunch) {
    setService(serviceBehaviour(Mode::Stall, 0.3));
    LiveDownloadOrder o = order();
    ASSERT_TRUE(launchLiveWeatherDownload(o));
    // What the main thread changes afterwards is not the download's.
    o.metarUrl = metarQueryUrl("EDDF");
    settingsValues.onControlUseNOAAWhenAvailable = 0;
    liveWeatherExchange = LiveWeatherExchange{};
    ASSERT_TRUE(taken());
    EXPECT_EQ(requestPaths(),
              (std::vector<std::string>{metarPath, "/v1/forecast", "/v1/elevation"}));
    EXPECT_EQ(queryParameter(simhost::weatherRequests()[0], "stationString"), "LSZH");
    EXPECT_EQ(result.decode.flags.metarPresent, 1);
}

TEST_F(LiveDownload, WithTheMetarSourceOffTheForecastAloneEndsTheWaitAtThreeQuartersOfTheTimeOut) {
    ASSERT_TRUE(launchLiveWeatherDownload(order(false)));
    ASSERT_TRUE(answered(2));
    ASSERT_TRUE(workerWaits());
    advancePluginTimer(7.4f); // T = 10 s
    ASSERT_TRUE(workerWaits());
    EXPECT_FALSE(takeLiveWeatherDownload(result));
    advancePluginTimer(0.2f);
    ASSERT_TRUE(taken());
    EXPECT_EQ(requestPaths(), (std::vector<std::string>{"/v1/forecast", "/v1/elevation"}));
    EXPECT_EQ(result.decode.flags.metarPresent, 0);
    EXPECT_EQ(result.decode.forecastPresent, 1);
    EXPECT_EQ(result.metarReply, "");
}

TEST_F(LiveDownload, WithNoReplyTheWaitLastsTheTimeOutAndNothingIsDecoded) {
    writeWeather(liveTemperature, "previous area", 21.0f);
    setService(serviceBehaviour(Mode::Down));
    LiveDownloadOrder o = order();
    o.decode.forecastPresent = 1; // as the controller hands it over; the download leaves it
    ASSERT_TRUE(launchLiveWeatherDownload(o));
    ASSERT_TRUE(workerWaits());
    advancePluginTimer(9.9f);
    ASSERT_TRUE(workerWaits());
    EXPECT_FALSE(takeLiveWeatherDownload(result));
    advancePluginTimer(0.2f);
    ASSERT_TRUE(taken());
    EXPECT_EQ(result.decode.flags.metarPresent, 0);
    EXPECT_EQ(result.decode.forecastPresent, 1);
    EXPECT_EQ(viewWeather(liveTemperature).text, "previous area");
    EXPECT_EQ(viewWeather(liveTemperature).value, 21.0f);
}

TEST_F(LiveDownload, AnErrorPageCountsAsAReplyButDecodesToNothing) {
    setService(serviceBehaviour(Mode::Status, 0, 0, 500, "<html><body>Bad gateway</body></html>"));
    ASSERT_TRUE(launchLiveWeatherDownload(order()));
    ASSERT_TRUE(taken()); // at once: both replies came
    EXPECT_EQ(result.forecastReply, "<html><body>Bad gateway</body></html>");
    EXPECT_EQ(result.decode.flags.metarPresent, 0);
    EXPECT_EQ(result.decode.forecastPresent, 0);
    EXPECT_TRUE(isBlank(viewWeather(liveMetar).text));
}

TEST_F(LiveDownload, AnAbandonedDownloadEndsEarlyPublishesNothingAndIsNeverTaken) {
    // No time-out ends the stalled transfer: only the abandonment can.
    connectionTimeoutSeconds.store(1e6f);
    setService(serviceBehaviour(Mode::Stall, 3600.0));
    ASSERT_TRUE(launchLiveWeatherDownload(order()));
    ASSERT_TRUE(requestStalled());
    // Until it ends its slot is taken: the next launch is refused at once, to be tried again later.
    EXPECT_FALSE(launchLiveWeatherDownload(order()));
    EXPECT_TRUE(liveWeatherDownloadRunning());

    // Abandoning wakes the transfer, so the worker may be gone by the next call: only its end,
    // not how soon, is certain.
    abandonLiveWeatherDownload();
    setService(serviceBehaviour(Mode::Normal));
    ASSERT_TRUE(runUntil([] { return !liveWeatherDownloadRunning(); }, [] {}));
    EXPECT_FALSE(takeLiveWeatherDownload(result));
    EXPECT_TRUE(isBlank(viewWeather(liveMetar).text));

    // The next download is the current one.
    ASSERT_TRUE(launchLiveWeatherDownload(order()));
    ASSERT_TRUE(taken());
    EXPECT_EQ(result.decode.flags.metarPresent, 1);
}

TEST_F(LiveDownload, ADownloadAbandonedAfterItsRequestsPublishesNothing) {
    // Both replies came, but the forecast is waited for on the timer: abandon it in the wait.
    ASSERT_TRUE(launchLiveWeatherDownload(order(false)));
    ASSERT_TRUE(answered(2));
    ASSERT_TRUE(workerWaits());
    abandonLiveWeatherDownload();
    advancePluginTimer(8.0f);
    ASSERT_TRUE(runUntil([] { return !liveWeatherDownloadRunning(); }, [] {}));
    EXPECT_FALSE(takeLiveWeatherDownload(result));
    EXPECT_TRUE(isBlank(viewWeather(liveWeatherHandle("TIME")).text));
}

// Neither a transfer nor the wait on the plug-in timer keeps the disable or the stop waiting: with
// a time-out that never comes, only the stop can end them.
TEST_F(LiveDownload, FinishingAllTasksEndsADownloadInItsTransferOrInItsWait) {
    connectionTimeoutSeconds.store(1e6f);
    setService(serviceBehaviour(Mode::Stall, 3600.0));
    ASSERT_TRUE(launchLiveWeatherDownload(order()));
    ASSERT_TRUE(requestStalled());
    finishAllTasks();
    EXPECT_FALSE(liveWeatherDownloadRunning());

    setService(serviceBehaviour(Mode::Normal));
    abandonLiveWeatherDownload();
    ASSERT_TRUE(launchLiveWeatherDownload(order(false)));
    ASSERT_TRUE(answered(2)); // the forecast came; the wait for 0.75 T begins and never ends
    ASSERT_TRUE(workerWaits());
    EXPECT_TRUE(liveWeatherDownloadRunning());
    finishAllTasks();
    EXPECT_FALSE(liveWeatherDownloadRunning());
    EXPECT_EQ(simhost::offThreadCalls().size(), 0u);
}

} // namespace
