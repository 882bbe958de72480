// The live weather controller in the simulated world with its weather services: the area ahead
// and its station, the download of each new area and its hand-over, the status texts, the
// backward area, the switch-off, the fault modes of the services, and the rule that an abandoned
// area's download never applies.

#include "live_weather_fixture.h"

#include <cmath>
#include <cstdio>

namespace {

using Mode = simhost::WeatherServiceBehaviour::Mode;

constexpr WeatherHandle liveMetar = liveWeatherHandle("METAR");
constexpr WeatherHandle liveTemperature = liveWeatherHandle("TEMPERATURE00");
constexpr WeatherHandle liveDistance = liveWeatherHandle("STATIONDISTANCE");
constexpr WeatherHandle liveHeading = liveWeatherHandle("STATIONHEADING");
constexpr std::size_t backwardMetar = backwardAreaIndex("METAR");
constexpr std::size_t backwardTemperature = backwardAreaIndex("TEMPERATURE00");
constexpr std::size_t backwardDistance = backwardAreaIndex("STATIONDISTANCE");

const std::string lszhMetar = "LSZH 291450Z 24008KT 9999 FEW030 SCT045 BKN080 12/07 Q1015 NOSIG";

class LiveController : public LiveWeatherTest {
protected:
    void SetUp() override {
        LiveWeatherTest::SetUp();
        settingsValues.LiveWeatherSwitch = 1;
    }

    static LiveWeatherState& state() { return liveWeatherState; }

    // Frames until the current area's download has been taken over and its status set; then,
    // without a frame, until its worker is gone, so that the next launch starts at once.
    static bool areaFetched() {
        return runUntil([] { return state().fetchDone && !state().newStationPending; }) &&
               runUntil([] { return !taskRunning(TaskKind::LiveWeatherDownload); }, [] {});
    }

    // Re-Check Now, as the window serves it once the current download has ended, and the frame
    // that serves it.
    static void recheck() {
        state().firstSearchDone = 0;
        liveFrame();
    }

    static void moveAircraft(double lat, double lon) {
        simhost::AircraftState aircraft = simhost::aircraft();
        aircraft.lat = lat;
        aircraft.lon = lon;
        simhost::setAircraft(aircraft);
        frame();
    }

    static void liveFrames(int count) {
        for (int i = 0; i < count; ++i) {
            liveFrame();
        }
    }

    static std::size_t requestCount() { return simhost::weatherRequests().size(); }

    void useAirports(const std::string& json) {
        const std::filesystem::path file = root.root() / "airports.json";
        writeTextFile(file, json);
        simhost::loadAirports(file.string());
    }
};

TEST_F(LiveController, WhileWarmingItOnlyTakesTheWeatherOverThenTheFirstCallFetchesTheAreaAhead) {
    pluginState.runningTime = 10.0f;
    liveFrame();
    EXPECT_EQ(state().engaged, 1);
    EXPECT_EQ(simhost::getValue("sim/weather/region/change_mode"), 3.0);
    EXPECT_NEAR(simhost::getValue("sim/private/controls/new_clouds/render_lead_time"), 1e-6, 1e-9);
    EXPECT_EQ(state().firstSearchDone, 0);
    EXPECT_EQ(requestCount(), 0u);

    pluginState.runningTime = 100.0f;
    liveFrame();
    EXPECT_EQ(state().firstSearchDone, 1);
    EXPECT_EQ(state().stationIcao, "LSZH");
    EXPECT_EQ(state().stationName, "Z\xc3\xbcrich Airport");
    EXPECT_EQ(state().areaIcao, "LSZH");
    EXPECT_EQ(state().fetchLaunched, 1);
    EXPECT_EQ(state().statusText, "");
    ASSERT_TRUE(areaFetched());
    EXPECT_EQ(state().statusText, currentWeatherStatusText);
    EXPECT_EQ(state().metarPresent, 1);
    EXPECT_EQ(state().forecastPresent, 1);
    EXPECT_EQ(state().forecastPointElevation, 400.0f);
    EXPECT_EQ(liveWeatherExchange.currentWeatherTime, "2024-05-12T14:15");
    EXPECT_EQ(viewWeather(liveMetar).text, lszhMetar);

    // One request triple, in order, for the station and the point ahead.
    const std::vector<simhost::WeatherRequest> requests = simhost::weatherRequests();
    ASSERT_EQ(requestPaths(),
              (std::vector<std::string>{metarPath, "/v1/forecast", "/v1/elevation"}));
    EXPECT_EQ(queryParameter(requests[0], "stationString"), "LSZH");
    for (int i : {1, 2}) {
        EXPECT_EQ(queryParameter(requests[i], "latitude"),
                  formatQueryCoordinate(state().predictedLatitude));
        EXPECT_EQ(queryParameter(requests[i], "longitude"),
                  formatQueryCoordinate(state().predictedLongitude));
    }
    EXPECT_NEAR(state().predictedLatitude, 47.458056, 1e-4);

    // Applying: the distance and bearing to the report's station, the settling under way, and no
    // further request while nothing changes.
    liveFrames(300);
    EXPECT_EQ(requestCount(), 3u);
    EXPECT_NEAR(viewWeather(liveDistance).value, 1.508f, 0.01f);
    EXPECT_FALSE(isBlank(viewWeather(liveDistance).text));
    EXPECT_FALSE(isBlank(viewWeather(liveHeading).text));
    EXPECT_GT(state().settledTimer, 9.0f);
    EXPECT_EQ(state().weatherSettled, 0);
}

TEST_F(LiveController, TheTransitionTimeFollowsTheSetting) {
    const std::pair<int, float> cases[] = {{0, 60.0f},   {1, 300.0f},  {2, 600.0f},  {3, 900.0f},
                                           {4, 1800.0f}, {5, 1800.0f}, {-1, 1800.0f}};
    for (const auto& [choice, seconds] : cases) {
        settingsValues.liveWeatherTimeUpdatesItems_Current = choice;
        liveFrame();
        EXPECT_EQ(state().transitionTime, seconds) << choice;
    }
}

TEST_F(LiveController, TheWeatherCountsAsSettledTwoMinutesAfterTheTransitionTime) {
    settingsValues.liveWeatherTimeUpdatesItems_Current = 0; // 60 s
    liveFrame();
    ASSERT_TRUE(areaFetched());
    liveFrames(30 * 179);
    EXPECT_EQ(state().weatherSettled, 0);
    liveFrames(60);
    EXPECT_EQ(state().weatherSettled, 1);
}

TEST_F(LiveController, AnAirportCountsUpTo40NauticalMilesFromTheAircraft) {
    moveAircraft(0.0, 0.0);
    // The airport latitudes on either side of 40 NM north of the aircraft, as the controller
    // measures them.
    const auto nm = [](float lat) {
        return metersToNauticalMiles(static_cast<float>(distanceMeters(0.0, 0.0, lat, 0.0)));
    };
    float inside = 0.66f;
    while (nm(std::nextafter(inside, 1.0f)) <= 40.0f) {
        inside = std::nextafter(inside, 1.0f);
    }
    const float outside = std::nextafter(inside, 1.0f);
    ASSERT_LE(nm(inside), 40.0f);
    ASSERT_GT(nm(outside), 40.0f);
    for (const float airportLatitude : {inside, outside}) {
        char json[200];
        std::snprintf(json, sizeof json,
                      R"([{"ident":"ZZZZ","name":"Test","latitude_deg":"%.9g",)"
                      R"("longitude_deg":"0","elevation_ft":"0"}])",
                      static_cast<double>(airportLatitude));
        useAirports(json);
        float latitude = -1.0f;
        float longitude = -1.0f;
        std::string icao = "previous";
        std::string name = "previous";
        // Searched from a point ahead: the distance is the aircraft's.
        findNearestStation(0.5f, 0.25f, latitude, longitude, icao, name);
        if (airportLatitude == inside) {
            EXPECT_EQ(icao, "ZZZZ");
            EXPECT_EQ(name, "Test");
            EXPECT_EQ(latitude, airportLatitude);
            EXPECT_EQ(longitude, 0.0f);
        } else {
            EXPECT_EQ(icao, "");
            EXPECT_EQ(name, "");
            EXPECT_EQ(latitude, 0.5f);
            EXPECT_EQ(longitude, 0.25f);
        }
    }
}

TEST_F(LiveController, WithNoAirportNearTheMetarAsksForNoStationAndTheForecastApplies) {
    moveAircraft(40.0, -40.0); // mid-Atlantic
    liveFrame();
    ASSERT_TRUE(areaFetched());
    EXPECT_EQ(state().stationIcao, "");
    EXPECT_EQ(state().stationLatitude, static_cast<float>(state().predictedLatitude));
    const std::vector<simhost::WeatherRequest> requests = simhost::weatherRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].query.substr(requests[0].query.size() - 15), "&stationString=");
    EXPECT_EQ(queryParameter(requests[1], "latitude"), "40.000000");
    EXPECT_EQ(queryParameter(requests[2], "longitude"), "-40.000000");
    EXPECT_EQ(state().metarPresent, 0);
    EXPECT_EQ(state().forecastPresent, 1);
    EXPECT_EQ(state().statusText, currentWeatherStatusText);
    liveFrames(10);
    EXPECT_GT(state().settledTimer, 0.0f);
}

TEST_F(LiveController, ThePredictedPointMustMoveByTheThresholdToChangeTheArea) {
    useAirports("[]"); // the area changes only with the point ahead
    settingsValues.liveWeatherTimeUpdatesItems_Current = 2; // 600 s: 2 degrees
    moveAircraft(10.0, 10.0);
    liveFrame();
    ASSERT_TRUE(areaFetched());
    ASSERT_EQ(requestCount(), 3u);
    const double areaLatitude = state().areaLatitude;

    moveAircraft(11.9, 10.0);
    liveFrames(30 * 61); // past the 60-s re-check
    EXPECT_EQ(state().areaLatitude, areaLatitude);
    EXPECT_EQ(requestCount(), 3u);

    moveAircraft(12.1, 10.0);
    liveFrames(30 * 61);
    EXPECT_NEAR(state().areaLatitude, 12.1, 1e-3);
    ASSERT_TRUE(areaFetched());
    EXPECT_EQ(requestCount(), 6u);
}

TEST_F(LiveController, ANewAreaMovesTheCurrentOneToTheBackwardArea) {
    liveFrame();
    ASSERT_TRUE(areaFetched());
    const float temperature = viewWeather(liveTemperature).value;
    const std::string temperatureText = viewWeather(liveTemperature).text;
    ASSERT_FALSE(temperatureText.empty());

    setService(serviceBehaviour(Mode::Stall, 3600.0));
    recheck();
    // The current area's values stay the targets; its texts go to the backward area.
    EXPECT_EQ(state().backwardIcao, "LSZH");
    EXPECT_EQ(state().backwardName, "Z\xc3\xbcrich Airport");
    EXPECT_EQ(state().backwardMetarPresent, 1);
    EXPECT_EQ(state().backwardForecastPresent, 1);
    EXPECT_EQ(backwardAreaRecord(backwardMetar).text, lszhMetar);
    EXPECT_EQ(backwardAreaRecord(backwardTemperature).value, temperature);
    EXPECT_EQ(backwardAreaRecord(backwardTemperature).text, temperatureText);
    EXPECT_TRUE(viewWeather(liveTemperature).text.empty());
    EXPECT_EQ(viewWeather(liveTemperature).value, temperature);
    EXPECT_EQ(state().statusText, "");
    EXPECT_EQ(state().fetchDone, 0);

    // The new area's weather, once there, gives the backward area its distance.
    setService(serviceBehaviour(Mode::Normal));
    recheck(); // the stalled download is abandoned with its area
    ASSERT_TRUE(areaFetched());
    liveFrame();
    EXPECT_FALSE(isBlank(backwardAreaRecord(backwardDistance).text));
}

// A download that ends just before the frame in which the area changes: the frame takes it over
// before its search, so the backward area gets its values and its two present flags together.
TEST_F(LiveController, ADownloadEndingInTheFrameOfAnAreaChangeGoesWholeToTheBackwardArea) {
    const struct {
        const char* what;
        void (*arm)();
    } triggers[] = {
        {"Re-Check Now", [] { state().firstSearchDone = 0; }},
        {"60-s re-check, new station",
         [] {
             moveAircraft(46.238098, 6.108950); // Geneva
             state().stationRecheckTimer = 60.0f;
         }},
        {"900-s refresh", [] { state().fullRefreshTimer = 900.0f; }},
    };
    for (const auto& trigger : triggers) {
        SCOPED_TRACE(trigger.what);
        moveAircraft(47.464722, 8.549167); // Zurich
        state().firstSearchDone = 0;
        liveFrame();
        ASSERT_EQ(state().areaIcao, "LSZH");
        ASSERT_EQ(state().fetchLaunched, 1);
        // Frames without the controller until the download has ended and published.
        ASSERT_TRUE(
            runUntil([] { return !taskRunning(TaskKind::LiveWeatherDownload); }, [] { frame(); }));
        ASSERT_EQ(state().fetchDone, 0);
        ASSERT_EQ(viewWeather(liveMetar).text, lszhMetar);

        trigger.arm();
        liveFrame();
        EXPECT_EQ(state().newStationPending, 1);
        EXPECT_EQ(state().backwardIcao, "LSZH");
        EXPECT_EQ(backwardAreaRecord(backwardMetar).text, lszhMetar);
        EXPECT_EQ(state().backwardMetarPresent, 1);
        EXPECT_EQ(state().backwardForecastPresent, 1);
        ASSERT_TRUE(areaFetched());
    }
}

TEST_F(LiveController, SwitchingOffGivesTheSimulatorItsWeatherBackOnce) {
    simhost::setValue("sim/weather/region/change_mode", 1.0);
    simhost::setValue("sim/private/controls/new_clouds/render_lead_time", 0.25);
    baselineSnapshotFlightLoop(0.0f, 0.0f, 1, nullptr);
    liveFrame();
    ASSERT_TRUE(areaFetched());
    recheck(); // a backward area to empty
    ASSERT_TRUE(areaFetched());
    ASSERT_FALSE(backwardAreaRecord(backwardMetar).text.empty());

    settingsValues.LiveWeatherSwitch = 0;
    liveFrame();
    EXPECT_EQ(simhost::getValue("sim/weather/region/change_mode"), 1.0);
    EXPECT_NEAR(simhost::getValue("sim/private/controls/new_clouds/render_lead_time"), 0.25, 1e-7);
    EXPECT_EQ(state().engaged, 0);
    EXPECT_EQ(state().fetchDone, 0);
    EXPECT_EQ(viewWeather(liveTemperature).value, 0.0f);
    EXPECT_TRUE(viewWeather(liveMetar).text.empty());
    EXPECT_TRUE(backwardAreaRecord(backwardMetar).text.empty());
    EXPECT_EQ(backwardAreaRecord(backwardTemperature).value, 0.0f);
    EXPECT_EQ(state().backwardIcao, "");
    EXPECT_FALSE(backwardAreaRecord(backwardDistance).text.empty()); // kept

    const std::uint64_t writes = simhost::counters("sim/weather/region/change_mode").writes;
    liveFrames(30);
    EXPECT_EQ(simhost::counters("sim/weather/region/change_mode").writes, writes);
}

// Each way the services can fail: the offline status, nothing decoded, nothing applied; the
// next good reply is used.
TEST_F(LiveController, EachFaultOfTheServicesGivesTheOfflineStatusAndTheNextGoodReplyIsUsed) {
    connectionTimeoutSeconds.store(1.0f);
    struct Case {
        const char* name;
        simhost::WeatherServiceBehaviour behaviour;
    };
    const Case cases[] = {
        {"down", serviceBehaviour(Mode::Down)},
        {"error page", serviceBehaviour(Mode::Status, 0, 0, 500,
                                        "<html><body><h1>500 Internal Server Error</h1></body>"
                                        "</html>")},
        {"stall past the time-out", serviceBehaviour(Mode::Stall, 3.0)},
        {"truncated", serviceBehaviour(Mode::Truncate, 0, 200)},
        {"garbage", serviceBehaviour(Mode::Garbage, 0, 5000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeWeather(liveTemperature, "", 17.5f); // the previous area's target
        setService(c.behaviour);
        recheck();
        ASSERT_TRUE(areaFetched());
        EXPECT_EQ(state().statusText, offlineStatusText);
        EXPECT_EQ(state().metarPresent + state().forecastPresent, 0);
        EXPECT_TRUE(isBlank(viewWeather(liveMetar).text));
        EXPECT_EQ(viewWeather(liveTemperature).value, 17.5f);
        liveFrames(10);
        EXPECT_EQ(state().settledTimer, 0.0f);

        setService(serviceBehaviour(Mode::Normal));
        recheck();
        ASSERT_TRUE(areaFetched());
        EXPECT_EQ(state().statusText, currentWeatherStatusText);
        EXPECT_EQ(viewWeather(liveMetar).text, lszhMetar);
    }
}

// A slow first area and a quick change of area: the first area's download, abandoned with its
// area, never applies; the frames never wait for it.
TEST_F(LiveController, ADownloadForAnAbandonedAreaNeverApplies) {
    setService(serviceBehaviour(Mode::Stall, 3600.0));
    liveFrame();
    ASSERT_EQ(state().areaIcao, "LSZH");
    ASSERT_EQ(state().fetchLaunched, 1);
    ASSERT_TRUE(requestStalled());

    // Over Geneva, whose station has no report: only the forecast can come for it. Its download
    // starts in this frame or, while the abandoned one still ends, in a later one.
    setService(serviceBehaviour(Mode::Normal));
    moveAircraft(46.238098, 6.108950);
    recheck();
    EXPECT_EQ(state().areaIcao, "LSGG");
    EXPECT_EQ(state().newStationPending, 1);
    ASSERT_TRUE(areaFetched());
    EXPECT_EQ(state().metarPresent, 0);
    EXPECT_EQ(state().forecastPresent, 1);
    EXPECT_EQ(viewWeather(liveMetar).text.find("LSZH"), std::string::npos);
    EXPECT_EQ(liveWeatherExchange.metarReply.find("LSZH"), std::string::npos);
    EXPECT_EQ(state().backwardIcao, "LSZH");
    EXPECT_EQ(state().backwardMetarPresent, 0);
    // No request of the abandoned area was made again: every request answered is the new
    // area's. (The stalled one is held past the test's end, so it is never among them.)
    for (const simhost::WeatherRequest& r : simhost::weatherRequests()) {
        EXPECT_NE(queryParameter(r, "stationString"), "LSZH") << r.query;
    }
}

// A new area whose download finds the slot still taken (here by a task that ends only when the
// test lets it) is fetched on a later frame; the frames meanwhile neither wait nor ask.
TEST_F(LiveController, ANewAreaWaitsForTheDownloadSlotAndIsFetchedOnceItIsFree) {
    liveFrame();
    ASSERT_TRUE(areaFetched());
    const std::size_t before = requestCount();

    HeldTaskSlot slot(TaskKind::LiveWeatherDownload);
    ASSERT_TRUE(slot.launched());
    moveAircraft(46.238098, 6.108950);
    recheck();
    EXPECT_EQ(state().areaIcao, "LSGG");
    liveFrames(30);
    EXPECT_EQ(state().fetchLaunched, 0);
    EXPECT_EQ(state().newStationPending, 1);
    EXPECT_EQ(requestCount(), before);

    slot.release();
    ASSERT_TRUE(runUntil([] { return !taskRunning(TaskKind::LiveWeatherDownload); }, [] {}));
    liveFrame();
    EXPECT_EQ(state().fetchLaunched, 1);
    ASSERT_TRUE(areaFetched());
    EXPECT_EQ(state().statusText, currentWeatherStatusText);
    EXPECT_EQ(state().forecastPresent, 1);
    EXPECT_EQ(state().backwardIcao, "LSZH");
    const std::vector<simhost::WeatherRequest> requests = simhost::weatherRequests();
    ASSERT_EQ(requests.size(), before + 3);
    EXPECT_EQ(queryParameter(requests[before], "stationString"), "LSGG");
}

TEST_F(LiveController, AFullResetBringsTheStateBackAndARunningDownloadLandsNothing) {
    liveFrame();
    ASSERT_TRUE(areaFetched());
    setService(serviceBehaviour(Mode::Stall, 3600.0));
    recheck();
    ASSERT_EQ(state().fetchLaunched, 1);
    ASSERT_TRUE(requestStalled());

    // The full reset's live part, in its order.
    state().settledTimer = 42.0f;
    abandonLiveWeatherTasks();
    clearLiveWeatherMapsTask();
    resetLiveWeatherForFullReset();
    EXPECT_EQ(state().engaged + state().firstSearchDone + state().newStationPending +
                  state().fetchLaunched + state().fetchDone + state().metarPresent +
                  state().forecastPresent + state().backwardMetarPresent,
              0);
    EXPECT_EQ(state().transitionTime, 600.0f);
    EXPECT_EQ(state().forceStationSearch, "NO");
    EXPECT_EQ(state().settledTimer, 42.0f);
    EXPECT_EQ(state().forecastPointElevation, 0.0f);
    EXPECT_EQ(state().statusText, "");
    EXPECT_EQ(state().areaIcao, "");
    EXPECT_EQ(state().backwardIcao, "");
    EXPECT_EQ(liveWeatherExchange.metarUrl, "");

    setService(serviceBehaviour(Mode::Normal));
    ASSERT_TRUE(
        runUntil([] { return !taskRunning(TaskKind::LiveWeatherDownload); }, [] { frame(); }));
    EXPECT_TRUE(isBlank(viewWeather(liveMetar).text));
    EXPECT_EQ(viewWeather(liveTemperature).value, 0.0f);
}

TEST_F(LiveController, TheRegenerationLoopRunsTheCommandOncePerRequest) {
    EXPECT_EQ(regenWeatherFlightLoop(0, 0, 0, nullptr), -1.0f);
    EXPECT_EQ(simhost::commandRuns("sim/operation/regen_weather"), 0u);
    weatherRegenRequest = 1;
    regenWeatherFlightLoop(0, 0, 0, nullptr);
    regenWeatherFlightLoop(0, 0, 0, nullptr);
    EXPECT_EQ(simhost::commandRuns("sim/operation/regen_weather"), 1u);
    EXPECT_EQ(weatherRegenRequest, 0);
}

} // namespace
