#pragma once
// The live weather's parts driven in process: the simulated simulator's world (Zurich and a few
// airports around it, the aircraft at LSZH), its weather web services on 127.0.0.1 answering from
// a reply folder, and frames that advance the world, the live snapshot and the plug-in timer as
// the plug-in's own loops would.

#include "weather/live/reply_folder.h"
#include "weather/live/weather_service_helpers.h"

#include "core/core.h"
#include "settings/settings.h"
#include "simdata/simdata.h"
#include "simhost.h"
#include "support/load_state.h"
#include "support/temp_sim_root.h"
#include "support/test_paths.h"
#include "weather/live/live_weather.h"
#include "weather/live/service_urls.h"
#include "weather/live/task_ticket.h"
#include "weather/store/weather_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

// Holds a kind's task slot, as a task still ending would, until released (or until every task is
// asked to end): what waits for the slot waits however fast the machine runs.
class HeldTaskSlot {
public:
    explicit HeldTaskSlot(TaskKind kind)
        : launched_(launchTask(kind, [released = release_.get_future().share()] {
              while (!taskStopRequested() && released.wait_for(std::chrono::milliseconds(10)) !=
                                                 std::future_status::ready) {
              }
          })) {}
    ~HeldTaskSlot() { release(); }
    HeldTaskSlot(const HeldTaskSlot&) = delete;
    HeldTaskSlot& operator=(const HeldTaskSlot&) = delete;

    bool launched() const { return launched_; }
    void release() {
        if (!released_) {
            released_ = true;
            release_.set_value();
        }
    }

private:
    std::promise<void> release_;
    bool released_ = false;
    bool launched_;
};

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

    // Waits, without moving any clock, until a worker has begun two more pauses of a wait on the
    // plug-in timer: it has read the timer as it stands now and waits on. False when no worker
    // pauses any more (it ended instead).
    static bool workerWaits() {
        const std::uint64_t begun = workerPausesBegun();
        return runUntil([begun] { return workerPausesBegun() >= begun + 2; }, [] {});
    }

    // Waits until the weather service holds a request in its stall: the worker's request has
    // arrived, whatever the machine's speed.
    static bool requestStalled() {
        return runUntil([] { return simhost::stalledWeatherRequests() > 0; }, [] { pause(5); });
    }

    static void setService(const simhost::WeatherServiceBehaviour& behaviour) {
        simhost::setWeatherServiceBehaviour(behaviour);
    }

    ReplyFolder replies;
    TempSimRoot root; // the trace file, when a test turns tracing on
};
