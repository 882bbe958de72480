#pragma once
// The real plug-in (the built Cirelumo.xpl) loaded into the simulated simulator in this process,
// with the weather services answering from a reply folder. Frames run with a short pause between
// them, so that the plug-in's download workers, which need wall time for their HTTP, keep up with
// the simulated time however busy the machine is; sequences wait for what the services saw rather
// than for a moment of simulated time. A flight that measures a wait on the wall clock runs in
// real time instead (simhost's real time: each frame at its wall-clock time).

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

// How the frames follow one another: a pause after each, or simhost's real time.
struct FlightPace {
    std::chrono::microseconds pause{500};
    bool realTime = false;
};
inline const FlightPace realTimePace{std::chrono::microseconds(0), true};

class PluginFlight {
public:
    // settingsJson becomes the plug-in's "Settings.json"; the airports are the small fixture
    // list around Zurich and Geneva. environment is set after the weather services have set
    // theirs, before the plug-in loads (a variable the services set comes back at the end).
    PluginFlight(const std::string& replyFolder, const std::string& settingsJson,
                 const FlightPace& pace = FlightPace{},
                 const std::vector<std::pair<std::string, std::string>>& environment = {})
        : framePause_(pace.pause) {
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

    // One frame, then the pause.
    void frame() const {
        simhost::runFrame();
        if (framePause_.count() > 0) {
            std::this_thread::sleep_for(framePause_);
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

private:
    TempSimRoot root_;
    std::chrono::microseconds framePause_;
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
