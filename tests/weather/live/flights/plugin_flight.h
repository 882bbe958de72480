#pragma once
// The real plug-in (the built Cirelumo.xpl) loaded into the simulated simulator in this process,
// with the weather services answering from a reply folder. The plug-in's download workers need
// wall time for their HTTP, while the frames need none: how the two are paced is the flight's
// choice (FlightPace). Sequences wait for what the services saw rather than for a moment of
// simulated time. A flight that measures a wait on the wall clock runs in real time instead
// (simhost's real time: each frame at its wall-clock time).

#include "simhost.h"
#include "support/temp_sim_root.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

enum class WorkerPacing {
    // After each frame the flight waits, in wall time, until every worker has ended: a download
    // from answering services ends between two frames, the same ones however busy the machine.
    // Not for a worker that waits on the plug-in timer (for a reply that never comes, or for the
    // METAR with its source off): with the frames held, it would never end.
    EndBetweenFrames,
    // A pause after each frame (half a millisecond unless told): the workers run alongside the
    // frames and take as many of them as the machine gives them time for.
    Alongside,
};

// How the frames follow one another and the workers: the pause is for Alongside; in real time
// each frame comes at its wall-clock time and the workers run alongside.
struct FlightPace {
    WorkerPacing workers = WorkerPacing::EndBetweenFrames;
    std::chrono::microseconds pause{500};
    bool realTime = false;
};
inline const FlightPace alongsidePace{WorkerPacing::Alongside};
inline const FlightPace realTimePace{WorkerPacing::Alongside, std::chrono::microseconds(0), true};

class PluginFlight {
public:
    // settingsJson becomes the plug-in's "Settings.json"; the airports are the small fixture
    // list around Zurich and Geneva. environment is set after the weather services have set
    // theirs, before the plug-in loads (a variable the services set comes back at the end).
    PluginFlight(const std::string& replyFolder, const std::string& settingsJson,
                 const FlightPace& pace = FlightPace{},
                 const std::vector<std::pair<std::string, std::string>>& environment = {})
        : pace_(pace) {
        writeTextFile(root_.pluginFile("Settings.json"), settingsJson);
        simhost::WorldOptions options;
        options.root = root_.root().string();
        options.chdirToRoot = true;
        options.realtime = pace.realTime;
        options.airportsFile = testpaths::fixture("navigation/airports_small.json");
        simhost::reset(options);
        simhost::startWeatherService(replyFolder);
        for (const auto& [name, value] : environment) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        std::string error;
        plugin_ = simhost::loadPlugin(testpaths::pluginDir() + "/lin_x64/Cirelumo.xpl", error);
        if (plugin_ == 0) {
            throw std::runtime_error("the plug-in did not load: " + error);
        }
    }
    ~PluginFlight() {
        simhost::unloadPlugins();
        simhost::reset();
    }
    PluginFlight(const PluginFlight&) = delete;
    PluginFlight& operator=(const PluginFlight&) = delete;

    XPLMPluginID plugin() const { return plugin_; }
    const TempSimRoot& root() const { return root_; }

    // One frame, then the workers' time.
    void frame() const {
        simhost::runFrame();
        if (pace_.workers == WorkerPacing::Alongside) {
            std::this_thread::sleep_for(pace_.pause);
        } else if (!simhost::waitForWorkers(workerBoundSeconds)) {
            // A bound against a hang only: a download here takes well under a second.
            throw std::runtime_error("a worker of the plug-in still runs after " +
                                     std::to_string(workerBoundSeconds) + " s of wall time");
        }
    }

    // Frames until the simulated time has reached the given second of the flight.
    void runTo(double seconds) const {
        while (simhost::elapsedSeconds() < seconds) {
            frame();
        }
    }

    // Frames until done() holds, tested every simulated second; false when the flight reached
    // the bound first (a bound against a hang only).
    bool runUntil(const std::function<bool()>& done, double boundSeconds = 3600.0) const {
        const double end = simhost::elapsedSeconds() + boundSeconds;
        while (!done()) {
            if (simhost::elapsedSeconds() >= end) {
                return false;
            }
            runTo(simhost::elapsedSeconds() + 1.0);
        }
        return true;
    }

    std::size_t requestCount() const { return simhost::weatherRequests().size(); }

    // Disables the plug-in as a scenario event, inside one frame, whose plug-in time it returns
    // in milliseconds.
    double disableInAFrame() const {
        simhost::startScenario(nlohmann::json{
            {"events", {{{"at", simhost::elapsedSeconds()}, {"plugin", "disable"}}}}});
        frame();
        return simhost::frameTimesUs().back() / 1000.0;
    }

private:
    static constexpr double workerBoundSeconds = 120.0;

    TempSimRoot root_;
    FlightPace pace_;
    XPLMPluginID plugin_ = 0;
};

// Live weather on, its METAR source as given; other settings as the factory made them.
inline std::string liveSettings(bool metarSource, const std::string& more = "") {
    return std::string(R"({"LiveWeatherSwitch":1,"onControlUseNOAAWhenAvailable":)") +
           (metarSource ? "1" : "0") + more + "}";
}

// No host error, no simulator call off the main thread, no failure in the log.
inline void expectCleanFlight() {
    EXPECT_TRUE(simhost::errors().empty());
    EXPECT_TRUE(simhost::offThreadCalls().empty());
    for (const std::string& line : simhost::logLines()) {
        EXPECT_EQ(line.find("failed"), std::string::npos) << line;
    }
}

// The aircraft put at a point, its speed and track kept.
inline void moveAircraft(double lat, double lon) {
    simhost::AircraftState aircraft = simhost::aircraft();
    aircraft.lat = lat;
    aircraft.lon = lon;
    simhost::setAircraft(aircraft);
}
