// The real plug-in flown in process with live weather applying, its report exported and the
// Weather Search airports looked up, the settings window shown: the simulator's main thread starts
// the plug-in's kept workers at its start and no thread after it, since every task runs on a
// worker that the start made.

#include "plugin/thread_starts/thread_starts.h"
#include "ui/settings_window/settings_window_flight.h"

#include "support/test_paths.h"
#include "support/workers_caught_up.h"
#include "weather/live/reply_folder.h"
#include "weather/live/weather_service_helpers.h"

#include <future>
#include <string>
#include <thread>

namespace {

TEST(ThreadStarts, TheCountSeesTheThreadsTheMainThreadStartsAndNoOther) {
    countMainThreadStarts();
    std::thread([] {}).join();
    // Started by another thread: not counted.
    std::thread([] { std::thread([] {}).join(); }).join();
    std::async(std::launch::async, [] {}).wait();
    EXPECT_EQ(stopCountingMainThreadStarts(), 3u);
    std::thread([] {}).join();
    EXPECT_EQ(stopCountingMainThreadStarts(), 3u);
}

class ThreadStartsFlight : public SettingsWindowFlight {
protected:
    void SetUp() override {
        SettingsWindowFlight::SetUp();
        useWeatherServices(replies_.path().string());
    }

    // Frames, each followed by the workers' time to catch up, until that second of the flight.
    static void flyTo(double seconds) {
        while (simhost::elapsedSeconds() < seconds) {
            simhost::runFrame();
            ASSERT_TRUE(workersCaughtUp()) << "a worker neither ended nor waited on the timer";
        }
    }
    static void lookUp(const std::string& field, const std::string& icao,
                       const std::string& button) {
        ASSERT_TRUE(drawn::click(field));
        for (const char c : icao) {
            simhost::keyDown(c, 0);
            simhost::runFrame();
            simhost::keyUp(c, 0);
            simhost::runFrame();
        }
        ASSERT_TRUE(drawn::click(button));
    }
    static std::size_t requestsFor(const std::string& path, const std::string& station = "") {
        std::size_t count = 0;
        for (const simhost::WeatherRequest& request : simhost::weatherRequests()) {
            count += request.path == path &&
                     (station.empty() || queryParameter(request, "stationString") == station);
        }
        return count;
    }

private:
    ReplyFolder replies_;
};

TEST_F(ThreadStartsFlight, TheMainThreadStartsTheKeptWorkersAtTheStartAndNoThreadAfterIt) {
    writeTextFile(root().pluginFile("Settings.json"),
                  R"({"LiveWeatherSwitch":1,"onControlUseNOAAWhenAvailable":1,)"
                  R"("exportLiveWeatherDataEnabled":1})");
    // Westwards at 600 kt: a new area, and with it a new download, every minute or so.
    simhost::AircraftState aircraft = simhost::aircraft();
    aircraft.groundspeedKts = 600;
    aircraft.trackDeg = 270;
    simhost::setAircraft(aircraft);

    // Counted from before the start: the start makes the kept workers, one per kind of task, and
    // nothing else. simhost's OpenGL, whose driver keeps a thread of its own, is up before it.
    countMainThreadStarts();
    start();
    EXPECT_EQ(stopCountingMainThreadStarts(), static_cast<std::uint64_t>(taskKindCount));

    // From then on none, through the splash, the settings window's first drawing (its font
    // texture made), the Weather pages, the downloads, the lookups and the report's export.
    countMainThreadStarts();
    flyTo(warmUpPassed);
    ASSERT_TRUE(simhost::clickMenu({"Plugins", "Cirelumo", "Settings"}));
    flyTo(simhost::elapsedSeconds() + 0.1);
    ASSERT_TRUE(drawn::click(" Weather "));
    ASSERT_TRUE(drawn::click(" Weather Search "));
    lookUp("##ICAOdep", "lszh", " Get Dep Weather ");
    lookUp("##ICAOarr", "lsgg", " Get Arr Weather ");
    flyTo(90.0);
    ASSERT_TRUE(drawn::click(" Redownload METARS Now "));
    flyTo(150.0);
    EXPECT_EQ(stopCountingMainThreadStarts(), 0u);

    // The flight did what it was for: downloads, lookups, their relaunch and the report.
    EXPECT_GE(requestsFor("/v1/forecast"), 2u);
    EXPECT_GE(requestsFor(metarPath, "LSGG"), 2u);
    EXPECT_NE(readTextFile(root().pluginFile("clmLiveWeatherData.txt")).rfind("METAR -> ", 0),
              std::string::npos);
}

} // namespace
