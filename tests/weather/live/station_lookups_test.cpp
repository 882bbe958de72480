// The departure, arrival and alternate METAR lookups against the simulated weather services: a
// lookup's life from launch to report or failure, the identifiers that never make a request, the
// scheduler's relaunches and distances, and the rule that a superseded lookup lands nothing.

#include "live_weather_fixture.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

using Mode = simhost::WeatherServiceBehaviour::Mode;

constexpr WeatherHandle departureMetar =
    fixedWeatherHandle(departureStationTable, stationWeatherKeys, "METAR");

WeatherHandle stationEntry(WeatherTable& table, const char* key) {
    return stationWeatherHandle(table, key);
}

// The airport's field holds typed, then its launcher runs, as a Get click does.
bool launch(StationMetarLookup& lookup, bool (*launcher)(), const char* typed) {
    lookup.icao = typed;
    return launcher();
}
bool lookUpDeparture(const char* typed) {
    return launch(departureLookup, startDepartureMetarLookup, typed);
}
bool lookUpArrival(const char* typed) {
    return launch(arrivalLookup, startArrivalMetarLookup, typed);
}
bool lookUpAlternate(const char* typed) {
    return launch(alternateLookup, startAlternateMetarLookup, typed);
}

std::size_t metarRequestCount() {
    std::size_t count = 0;
    for (const simhost::WeatherRequest& r : simhost::weatherRequests()) {
        count += r.path == metarPath ? 1 : 0;
    }
    return count;
}

class StationLookups : public LiveWeatherTest {
protected:
    void SetUp() override {
        LiveWeatherTest::SetUp();
        // As every ready engine cycle does before the scheduler runs.
        setMetarRefreshChoice(0);
    }

    // Hands over the lookups without advancing any clock: a wait on the plug-in timer stays where
    // it is.
    static void handOver() { serviceStationLookups(); }

    static TaskKind taskOf(const StationMetarLookup& lookup) {
        return &lookup == &departureLookup ? TaskKind::DepartureLookup
               : &lookup == &arrivalLookup ? TaskKind::ArrivalLookup
                                           : TaskKind::AlternateLookup;
    }

    // The lookup's report handed over; then, without a hand-over, its worker gone, so that the
    // next launch of its kind starts at once.
    static bool ended(const StationMetarLookup& lookup) {
        const TaskKind task = taskOf(lookup);
        return runUntil([&] { return lookup.done && !lookup.busy; }, handOver) &&
               runUntil([task] { return !taskRunning(task); }, [] {});
    }

    // The three lookups of LSZH ended with a report.
    static void lookUpAllThree() {
        ASSERT_TRUE(lookUpDeparture("LSZH"));
        ASSERT_TRUE(lookUpArrival("LSZH"));
        ASSERT_TRUE(lookUpAlternate("LSZH"));
        for (const StationMetarLookup* lookup :
             {&departureLookup, &arrivalLookup, &alternateLookup}) {
            ASSERT_TRUE(ended(*lookup));
            ASSERT_EQ(lookup->present, 1);
        }
    }
};

TEST_F(StationLookups, ALookupEndsWithItsReportDecodedIntoItsTable) {
    EXPECT_TRUE(lookUpDeparture("lszh"));
    EXPECT_EQ(departureLookup.busy, 1);
    EXPECT_EQ(departureLookup.done, 0);
    // Upper-cased into the request; the field keeps what was typed.
    EXPECT_EQ(departureLookup.icao, "lszh");
    ASSERT_TRUE(ended(departureLookup));
    EXPECT_EQ(departureLookup.present, 1);
    EXPECT_NE(departureLookup.reply.find("<station_id>LSZH"), std::string::npos);
    EXPECT_EQ(viewWeather(departureMetar).text,
              "LSZH 291450Z 24008KT 9999 FEW030 SCT045 BKN080 12/07 Q1015 NOSIG");
    EXPECT_EQ(viewWeather(stationEntry(departureStationTable, "TEMPERATURE_GL")).value, 12.0f);
    // The other airports' tables are their own.
    EXPECT_TRUE(isBlank(viewWeather(stationEntry(arrivalStationTable, "METAR")).text));
    const std::vector<simhost::WeatherRequest> requests = simhost::weatherRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(queryParameter(requests[0], "stationString"), "LSZH");
}

TEST_F(StationLookups, AReplyWithoutAReportEndsAtOnceWithoutOne) {
    // The server's empty reply for an airport it does not know: no wait for the time-out.
    EXPECT_TRUE(lookUpArrival("EDDF"));
    ASSERT_TRUE(ended(arrivalLookup));
    EXPECT_EQ(arrivalLookup.present, 0);
    EXPECT_TRUE(isBlank(viewWeather(stationEntry(arrivalStationTable, "METAR")).text));
}

TEST_F(StationLookups, AFailedRequestKeepsTheLookupBusyForTheTimeOut) {
    lookUpAllThree();
    setService(serviceBehaviour(Mode::Down));
    EXPECT_TRUE(lookUpAlternate("LSZH"));
    ASSERT_TRUE(workerWaits()); // the refused connection, then the wait on the plug-in timer
    handOver();
    EXPECT_EQ(alternateLookup.busy, 1);
    // Most of the time-out later it still waits...
    frameClock.pluginTimer.store(frameClock.pluginTimer.load() + 9.0f);
    ASSERT_TRUE(workerWaits());
    handOver();
    EXPECT_EQ(alternateLookup.busy, 1);
    EXPECT_EQ(alternateLookup.done, 0);
    // ...and past it, it ends without a report.
    frameClock.pluginTimer.store(frameClock.pluginTimer.load() + 1.5f);
    ASSERT_TRUE(ended(alternateLookup));
    EXPECT_EQ(alternateLookup.present, 0);
    EXPECT_TRUE(isBlank(viewWeather(stationEntry(alternateStationTable, "METAR")).text));

    // The scheduler measures only the airports with a report.
    scheduleStationMetars();
    EXPECT_FALSE(isBlank(viewWeather(stationEntry(departureStationTable, "STATIONDISTANCE")).text));
    EXPECT_TRUE(isBlank(viewWeather(stationEntry(alternateStationTable, "STATIONDISTANCE")).text));
}

TEST_F(StationLookups, AnIdentifierOtherThanLettersAndDigitsMakesNoRequest) {
    lookUpAllThree();
    const std::size_t before = simhost::weatherRequests().size();
    for (const char* typed : {"KJ&FK", "K#X", "", "ABCDEFGH", "LSZH&hoursBeforeNow=999"}) {
        SCOPED_TRACE(typed);
        EXPECT_FALSE(lookUpDeparture(typed));
        // Ended without a report, so the window shows its failure text; the field keeps the text.
        EXPECT_EQ(departureLookup.busy, 0);
        EXPECT_EQ(departureLookup.done, 1);
        EXPECT_EQ(departureLookup.present, 0);
        EXPECT_EQ(departureLookup.icao, typed);
        EXPECT_TRUE(isBlank(viewWeather(departureMetar).text));
    }
    pause();
    EXPECT_EQ(simhost::weatherRequests().size(), before);
}

TEST_F(StationLookups, EveryLaunchReadsTheFieldByOneRule) {
    struct Field {
        const char* typed;
        const char* kept;      // the field after the launch
        const char* requested; // nullptr: refused without a request
    };
    const Field fields[] = {
        {"LS ZH", "LSZH", "LSZH"},
        {" ls zh\t", "lszh", "LSZH"},
        {"L S Z H\r\n", "LSZH", "LSZH"},
        {"LS&ZH", "LS&ZH", nullptr},
        {"LS Z#H", "LSZ#H", nullptr},
        {"LSZH ABCD", "LSZHABCD", nullptr}, // eight characters once joined
    };
    // The refresh comes from the scheduler; Get and Redownload METARS Now call the launcher.
    struct Launch {
        const char* name;
        void (*run)();
    };
    const Launch launches[] = {
        {"scheduled refresh",
         [] {
             setMetarRefreshChoice(4);
             stationRefresh.timer = 300.0f;
             scheduleStationMetars();
         }},
        {"launcher", [] { startDepartureMetarLookup(); }},
    };
    for (const Launch& launch : launches) {
        for (const Field& field : fields) {
            SCOPED_TRACE(std::string(launch.name) + " of \"" + field.typed + "\"");
            // The field held a report before.
            ASSERT_TRUE(lookUpDeparture("LSZH"));
            ASSERT_TRUE(ended(departureLookup));
            ASSERT_EQ(departureLookup.present, 1);
            const std::size_t before = simhost::weatherRequests().size();

            departureLookup.icao = field.typed;
            launch.run();
            EXPECT_EQ(departureLookup.icao, field.kept);
            if (field.requested) {
                EXPECT_EQ(departureLookup.busy, 1);
                ASSERT_TRUE(ended(departureLookup));
                EXPECT_EQ(departureLookup.present, 1);
                const std::vector<simhost::WeatherRequest> requests = simhost::weatherRequests();
                ASSERT_EQ(requests.size(), before + 1);
                EXPECT_EQ(queryParameter(requests.back(), "stationString"), field.requested);
            } else {
                // Ended without a report, its previous one gone, and no worker to ask.
                EXPECT_EQ(departureLookup.busy, 0);
                EXPECT_EQ(departureLookup.done, 1);
                EXPECT_EQ(departureLookup.present, 0);
                EXPECT_TRUE(isBlank(viewWeather(departureMetar).text));
                EXPECT_FALSE(taskRunning(TaskKind::DepartureLookup));
                EXPECT_EQ(simhost::weatherRequests().size(), before);
            }
        }
    }
}

TEST_F(StationLookups, TheRefreshChoiceGivesTheInterval) {
    const std::pair<int, float> cases[] = {{0, 3600.0f}, {1, 1800.0f}, {2, 900.0f},  {3, 600.0f},
                                           {4, 300.0f},  {5, 3600.0f}, {-1, 3600.0f}};
    for (const auto& [choice, interval] : cases) {
        stationRefresh.interval = 0.0f;
        setMetarRefreshChoice(choice);
        EXPECT_EQ(stationRefresh.interval, interval) << choice;
    }
}

// The order in which the launchers ran, from the trace file.
std::vector<std::string> launchOrder() {
    std::ifstream in("./Resources/plugins/Cirelumo/clmDebugPP.txt");
    std::stringstream text;
    text << in.rdbuf();
    const std::string trace = text.str();
    std::vector<std::pair<std::size_t, std::string>> found;
    for (const char* code : {"CLM0175S", "CLM0179S", "CLM0183S"}) {
        const std::size_t at = trace.find(code);
        if (at != std::string::npos) {
            found.emplace_back(at, code);
        }
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> order;
    for (const auto& entry : found) {
        order.push_back(entry.second);
    }
    return order;
}

TEST_F(StationLookups, TheSchedulerRelaunchesAtTheIntervalInTheOrderDepartureArrivalAlternate) {
    lookUpAllThree();
    setMetarRefreshChoice(4);
    traceControl.traceEnabled = true;
    rearmTracePoints();
    stationRefresh.timer = 300.0f - 1.5f * frameClock.framePeriod.load();
    const std::size_t before = metarRequestCount();
    scheduleStationMetars(); // short of 300 s by half a frame
    EXPECT_EQ(departureLookup.busy + arrivalLookup.busy + alternateLookup.busy, 0);
    EXPECT_GT(stationRefresh.displayedTimer, 299.0f);
    scheduleStationMetars(); // reaches 300 s
    traceControl.traceEnabled = false;
    EXPECT_EQ(departureLookup.busy + arrivalLookup.busy + alternateLookup.busy, 3);
    EXPECT_EQ(stationRefresh.timer, 0.0f);
    EXPECT_EQ(stationRefresh.displayedTimer, 0.0f);
    EXPECT_EQ(launchOrder(), (std::vector<std::string>{"CLM0175S", "CLM0179S", "CLM0183S"}));
    ASSERT_TRUE(runUntil(
        [] { return !departureLookup.busy && !arrivalLookup.busy && !alternateLookup.busy; },
        handOver));
    EXPECT_EQ(metarRequestCount(), before + 3);
}

TEST_F(StationLookups, OnlyTheLookedUpAirportIsRelaunchedAndMeasured) {
    EXPECT_TRUE(lookUpArrival("LSZH"));
    ASSERT_TRUE(ended(arrivalLookup));
    ASSERT_TRUE(anyStationMetarPresent());
    setMetarRefreshChoice(4);
    stationRefresh.timer = 400.0f;
    scheduleStationMetars();
    EXPECT_EQ(arrivalLookup.busy, 1);
    EXPECT_EQ(departureLookup.busy + alternateLookup.busy, 0);
    ASSERT_TRUE(ended(arrivalLookup));
    scheduleStationMetars();
    EXPECT_FALSE(isBlank(viewWeather(stationEntry(arrivalStationTable, "STATIONHEADING")).text));
    EXPECT_TRUE(isBlank(viewWeather(stationEntry(departureStationTable, "STATIONHEADING")).text));
    EXPECT_EQ(metarRequestCount(), 2u);
}

TEST_F(StationLookups, TheSchedulerRelaunchesWhatTheFieldsHoldNow) {
    EXPECT_TRUE(lookUpDeparture("LSZH"));
    ASSERT_TRUE(ended(departureLookup));
    // Typed since, without Get: the arrival airport and, for the alternate, a refused text.
    arrivalLookup.icao = "LSGG";
    alternateLookup.icao = "LS&GG";
    setMetarRefreshChoice(4);
    stationRefresh.timer = 300.0f;
    const std::size_t before = simhost::weatherRequests().size();
    scheduleStationMetars();
    EXPECT_EQ(departureLookup.busy, 1);
    EXPECT_EQ(arrivalLookup.busy, 1);
    // Refused before any request: ended without a report, so the page shows its failure text.
    EXPECT_EQ(alternateLookup.busy, 0);
    EXPECT_EQ(alternateLookup.done, 1);
    // What is typed after the launch does not reach its request.
    departureLookup.icao = "EGLL";
    ASSERT_TRUE(ended(departureLookup));
    ASSERT_TRUE(ended(arrivalLookup));
    std::vector<std::string> requested;
    const std::vector<simhost::WeatherRequest> requests = simhost::weatherRequests();
    for (std::size_t i = before; i < requests.size(); ++i) {
        requested.push_back(queryParameter(requests[i], "stationString"));
    }
    std::sort(requested.begin(), requested.end());
    EXPECT_EQ(requested, (std::vector<std::string>{"LSGG", "LSZH"}));

    // A field emptied is not relaunched.
    arrivalLookup.icao = " ";
    stationRefresh.timer = 300.0f;
    scheduleStationMetars();
    EXPECT_EQ(arrivalLookup.busy, 0);
    EXPECT_EQ(departureLookup.busy, 1);
}

TEST_F(StationLookups, AShorterIntervalRelaunchesOnTheNextCallWhenAlreadyPast) {
    EXPECT_TRUE(lookUpDeparture("LSZH"));
    ASSERT_TRUE(ended(departureLookup));
    setMetarRefreshChoice(0);
    stationRefresh.timer = 700.0f;
    scheduleStationMetars();
    EXPECT_EQ(departureLookup.busy, 0);
    setMetarRefreshChoice(3); // 600 s
    scheduleStationMetars();
    EXPECT_EQ(departureLookup.busy, 1);
    EXPECT_EQ(stationRefresh.timer, 0.0f);
}

TEST_F(StationLookups, DistanceAndBearingFollowTheAircraft) {
    EXPECT_TRUE(lookUpDeparture("LSZH"));
    ASSERT_TRUE(ended(departureLookup));
    const WeatherHandle distance = stationEntry(departureStationTable, "STATIONDISTANCE");
    const WeatherHandle heading = stationEntry(departureStationTable, "STATIONHEADING");
    struct Case {
        double lat, lon; // the aircraft
        float distanceNm, bearing;
        float tolerance;
    };
    // The report places LSZH at 47.48, 8.53.
    const Case cases[] = {
        {47.48, 8.53, 0.0f, 0.0f, 0.0f},         // at the station
        {48.48, 8.53, 60.045f, 180.0f, 0.01f},   // due north of it
        {47.48, 9.53, 40.581f, 270.369f, 0.01f}, // one degree east
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lat);
        simhost::AircraftState aircraft = simhost::aircraft();
        aircraft.lat = c.lat;
        aircraft.lon = c.lon;
        simhost::setAircraft(aircraft);
        frame();
        scheduleStationMetars();
        EXPECT_NEAR(viewWeather(distance).value, c.distanceNm, c.tolerance);
        EXPECT_NEAR(viewWeather(heading).value, c.bearing, c.tolerance);
        EXPECT_FALSE(isBlank(viewWeather(distance).text));
    }
}

TEST_F(StationLookups, AfterTheFullResetNoLookupHoldsAnythingAndARunningOneLandsNothing) {
    lookUpAllThree();
    setService(serviceBehaviour(Mode::Stall, 3600.0));
    EXPECT_TRUE(lookUpDeparture("LSZH"));
    ASSERT_TRUE(requestStalled());
    abandonLiveWeatherTasks();
    clearLiveWeatherMapsTask();
    resetLiveWeatherForFullReset();
    for (const StationMetarLookup* lookup : {&departureLookup, &arrivalLookup, &alternateLookup}) {
        EXPECT_EQ(lookup->icao, "");
        EXPECT_EQ(lookup->url, "");
        EXPECT_EQ(lookup->reply, "");
        EXPECT_EQ(lookup->busy + lookup->done + lookup->present, 0);
    }
    EXPECT_EQ(stationRefresh.timer + stationRefresh.interval + stationRefresh.displayedTimer, 0.0f);
    EXPECT_FALSE(anyStationMetarPresent());
    // The superseded lookup ends early and its reply, had it come, would land nowhere.
    setService(serviceBehaviour(Mode::Normal));
    ASSERT_TRUE(runUntil([] { return !taskRunning(TaskKind::DepartureLookup); }, handOver));
    handOver();
    EXPECT_EQ(departureLookup.done + departureLookup.present, 0);
    EXPECT_TRUE(isBlank(viewWeather(departureMetar).text));
}

TEST_F(StationLookups, ARelaunchWhileTheLookupRunsWaitsForItsSlotAndOnlyItsReportLands) {
    setService(serviceBehaviour(Mode::Stall, 3600.0));
    EXPECT_TRUE(lookUpDeparture("EDDF"));
    ASSERT_TRUE(requestStalled());
    setService(serviceBehaviour(Mode::Normal));
    // The frame goes on: the relaunch starts now or, while the superseded lookup still ends, at a
    // later hand-over.
    EXPECT_TRUE(lookUpDeparture("LSZH"));
    EXPECT_EQ(departureLookup.busy, 1);
    EXPECT_EQ(departureLookup.icao, "LSZH");
    ASSERT_TRUE(ended(departureLookup));
    EXPECT_EQ(departureLookup.present, 1);
    EXPECT_NE(viewWeather(departureMetar).text.find("LSZH"), std::string::npos);
    // Only the second lookup's request was answered with a report.
    for (const simhost::WeatherRequest& r : simhost::weatherRequests()) {
        if (r.status == 200) {
            EXPECT_EQ(queryParameter(r, "stationString"), "LSZH");
        }
    }
}

// The slot held until the test lets it go: the frames go on, the lookup stays busy without a
// request, and a hand-over once the slot is free makes it.
TEST_F(StationLookups, ALaunchFindingTheSlotTakenIsMadeOnceItIsFree) {
    HeldTaskSlot slot(TaskKind::DepartureLookup);
    ASSERT_TRUE(slot.launched());
    EXPECT_TRUE(lookUpDeparture("LSZH"));
    for (int i = 0; i < 30; ++i) {
        liveFrame();
    }
    EXPECT_EQ(departureLookup.busy, 1);
    EXPECT_EQ(departureLookup.done, 0);
    EXPECT_TRUE(simhost::weatherRequests().empty());

    slot.release();
    ASSERT_TRUE(runUntil([] { return !taskRunning(TaskKind::DepartureLookup); }, [] {}));
    ASSERT_TRUE(ended(departureLookup));
    EXPECT_EQ(departureLookup.present, 1);
    EXPECT_NE(viewWeather(departureMetar).text.find("LSZH"), std::string::npos);
    EXPECT_EQ(metarRequestCount(), 1u);
}

} // namespace
