#pragma once
// The live weather's parts driven in process: the simulated simulator's world (Zurich and a few
// airports around it, the aircraft at LSZH), its weather web services on 127.0.0.1 answering from
// a reply folder, and frames that advance the world, the live snapshot and the plug-in timer as
// the plug-in's own loops would.

#include "reply_folder.h"

#include "core/core.h"
#include "settings/settings.h"
#include "simdata/simdata.h"
#include "simhost.h"
#include "support/load_state.h"
#include "support/temp_sim_root.h"
#include "support/test_paths.h"
#include "weather/live/live_weather.h"
#include "weather/live/service_urls.h"
#include "weather/store/weather_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

inline simhost::WeatherServiceBehaviour
serviceBehaviour(simhost::WeatherServiceBehaviour::Mode mode, double stallSeconds = 0,
                 std::size_t bytes = 0, int status = 0, const std::string& body = "") {
    simhost::WeatherServiceBehaviour b;
    b.mode = mode;
    b.stallSeconds = stallSeconds;
    b.bytes = bytes;
    b.status = status;
    b.body = body;
    return b;
}

// The request's query parameter, "" when absent (the raw text, not decoded).
inline std::string queryParameter(const simhost::WeatherRequest& request, const std::string& key) {
    const std::string& q = request.query;
    std::size_t at = 0;
    while (at <= q.size()) {
        const std::size_t end = std::min(q.find('&', at), q.size());
        const std::string pair = q.substr(at, end - at);
        if (pair.rfind(key + "=", 0) == 0) {
            return pair.substr(key.size() + 1);
        }
        at = end + 1;
    }
    return "";
}

// The paths of the requests so far, in the order answered.
inline std::vector<std::string> requestPaths() {
    std::vector<std::string> paths;
    for (const simhost::WeatherRequest& request : simhost::weatherRequests()) {
        paths.push_back(request.path);
    }
    return paths;
}

inline const char* metarPath = "/adds/dataserver_current/httpparam";

class LiveWeatherTest : public ::testing::Test {
protected:
    void SetUp() override {
        simhost::WorldOptions options;
        options.airportsFile = testpaths::fixture("navigation/airports_small.json");
        simhost::reset(options);
        markMainThread();
        resetPluginToLoadState();
        clearLiveWeatherMapsTask();
        datarefLookupFlightLoop(0.0f, 0.0f, 1, nullptr);
        connectionTimeoutSeconds.store(10.0f);
        simhost::startWeatherService(replies.path().string());
        startLiveWeatherNetwork();
        settingsValues.onControlUseNOAAWhenAvailable = 1;
        pluginState.runningTime = 100.0f;
        // Past the live weather's warm-up, with the live snapshot read.
        simhost::runSeconds(20.0);
        frame();
    }

    void TearDown() override {
        finishAllTasks();
        resetPluginToLoadState();
        clearLiveWeatherMapsTask();
        unregisterOwnDatarefs();
        simhost::reset();
        // The servers as the environment gives them without the service.
        readServiceServers();
        connectionTimeoutSeconds.store(60.0f);
    }

    // One frame as the plug-in sees it: the world moves, the live snapshot is read, the plug-in
    // timer advances.
    static void frame() {
        simhost::runFrame();
        liveSnapshotFlightLoop(0.0f, 0.0f, 1, nullptr);
        advanceTimer(frameClock.pluginTimer);
    }

    // One frame of live weather: a frame, then the controller and the lookups' hand-over.
    static void liveFrame() {
        frame();
        updateLiveWeather(settingsValues.LiveWeatherSwitch);
        serviceStationLookups();
    }

    // Runs step until done() holds, with a short pause between steps so that the workers' HTTP
    // goes on; false when it never did (a bound only against a hang).
    static bool runUntil(const std::function<bool()>& done,
                         const std::function<void()>& step = liveFrame, int maxSteps = 20000) {
        for (int i = 0; i < maxSteps; ++i) {
            if (done()) {
                return true;
            }
            step();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return done();
    }

    // Lets the workers run for a moment of wall time without a frame.
    static void pause(int milliseconds = 100) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

    static void setService(const simhost::WeatherServiceBehaviour& behaviour) {
        simhost::setWeatherServiceBehaviour(behaviour);
    }

    ReplyFolder replies;
    TempSimRoot root; // the trace file, when a test turns tracing on
};
