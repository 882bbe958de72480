// The live weather controller's cost on the simulator's main thread, and what a stalled weather
// service does to the frames.
//
// ControllerFrame: one call of updateLiveWeather while an area's weather is applied, the weather
// applier's run included (the controller calls it every frame; bench_live_weather_frame measures
// it alone), the aircraft still (the distances unchanged) or moving (the four distance and
// bearing texts formatted anew each frame). scripts/bench counts its instructions.
//
// AreaChangeDuringStall and AreaChangeWithLaunch: the frame that takes a new area, while the
// abandoned download still holds its slot (the launch waits for a later frame) and while the slot
// is free (the download is handed to its kept worker in the frame).
//
// StalledServiceFrames: the real plug-in with live weather on, flying west from Zurich at 600 kt
// so that a new area, and with it a new download, comes about every minute of simulated time;
// the weather services stall every answer for 12 s of wall time while the frames go on (one
// frame per millisecond, so the plug-in relaunches several downloads while the previous ones
// still hang). The counters are simhost's frame times in plug-in code, in microseconds, before
// and during the stall.

#include "weather/live/live_weather.h"
#include "simhost.h"
#include "support/load_state.h"
#include "weather/live/flights/plugin_flight.h"
#include "weather/live/reply_folder.h"

#include "core/core.h"
#include "settings/settings.h"
#include "simdata/simdata.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

void benchOneControllerFrame();

namespace {

// The controller in process, past its first download, applying the area's weather.
class AppliedArea {
public:
    AppliedArea() {
        simhost::WorldOptions options;
        options.airportsFile = testpaths::fixture("navigation/airports_small.json");
        simhost::reset(options);
        markMainThread();
        resetPluginToLoadState();
        datarefLookupFlightLoop(0.0f, 0.0f, 1, nullptr);
        simhost::startWeatherService(replies_.path().string());
        startLiveWeatherNetwork();
        settingsValues.LiveWeatherSwitch = 1;
        settingsValues.onControlUseNOAAWhenAvailable = 1;
        pluginState.runningTime = 100.0f;
        simhost::runSeconds(20.0);
        liveSnapshotFlightLoop(0.0f, 0.0f, 1, nullptr);
        for (int i = 0; i < 20000 && !(liveWeatherState.fetchDone && liveWeatherState.metarPresent);
             ++i) {
            advanceTimer(frameClock.pluginTimer);
            updateLiveWeather(settingsValues.LiveWeatherSwitch);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        if (!liveWeatherState.metarPresent) {
            throw std::runtime_error("the area's weather did not come");
        }
        // Slow clocks: no re-check or refresh starts a download during the measurement.
        frameClock.framePeriod.store(1e-6f);
    }
    ~AppliedArea() {
        finishAllTasks();
        frameClock.framePeriod.store(maxFramePeriod);
        resetPluginToLoadState();
        unregisterOwnDatarefs();
        simhost::reset();
    }

private:
    ReplyFolder replies_;
};

void ControllerFrame(benchmark::State& state) {
    AppliedArea area;
    const bool moving = state.range(0) != 0;
    const float latitude = liveSnapshot.latitude;
    float step = 1e-3f;
    for (auto _ : state) {
        if (moving) {
            // A new position every frame, as a flying aircraft has.
            step = -step;
            liveSnapshot.latitude = latitude + step;
        }
        benchOneControllerFrame();
    }
}
BENCHMARK(ControllerFrame)->Arg(0)->Arg(1)->ArgName("moving");

// A new area on every frame while the service stalls: the current area goes to the backward area,
// its download is abandoned, and the new one is launched or, while the abandoned one still holds
// the slot, left for a later frame.
void AreaChangeDuringStall(benchmark::State& state) {
    AppliedArea area;
    simhost::WeatherServiceBehaviour stall;
    stall.mode = simhost::WeatherServiceBehaviour::Mode::Stall;
    stall.stallSeconds = 3600.0;
    simhost::setWeatherServiceBehaviour(stall);
    for (auto _ : state) {
        liveWeatherState.firstSearchDone = 0; // Re-Check Now
        benchOneControllerFrame();
    }
}
BENCHMARK(AreaChangeDuringStall);

// A new area whose download starts at once: the slot is free.
void AreaChangeWithLaunch(benchmark::State& state) {
    AppliedArea area;
    for (auto _ : state) {
        state.PauseTiming();
        while (taskRunning(TaskKind::LiveWeatherDownload)) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        liveWeatherState.firstSearchDone = 0; // Re-Check Now
        state.ResumeTiming();
        benchOneControllerFrame();
    }
}
BENCHMARK(AreaChangeWithLaunch)->Iterations(200);

struct FrameTimes {
    double median = 0, p99 = 0, max = 0;
};

FrameTimes summarise(std::vector<double> times) {
    FrameTimes out;
    if (times.empty()) {
        return out;
    }
    std::sort(times.begin(), times.end());
    const auto rank = [&](double share) {
        const std::size_t index =
            static_cast<std::size_t>(share * static_cast<double>(times.size()));
        return times[std::min(index, times.size() - 1)];
    };
    out.median = rank(0.5);
    out.p99 = rank(0.99);
    out.max = times.back();
    return out;
}

void StalledServiceFrames(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        ReplyFolder replies;
        PluginFlight flight(replies.path().string(),
                            R"({"LiveWeatherSwitch":1,"onControlUseNOAAWhenAvailable":1,)"
                            R"("liveWeatherTimeUpdatesItems_Current":0})",
                            FlightPace{WorkerPacing::Alongside, std::chrono::milliseconds(1)});
        simhost::AircraftState aircraft = simhost::aircraft();
        aircraft.groundspeedKts = 600;
        aircraft.trackDeg = 270;
        simhost::setAircraft(aircraft);
        flight.runTo(90.0); // past the warm-up and the first areas' downloads
        const std::size_t before = simhost::frameTimesUs().size();

        simhost::WeatherServiceBehaviour stall;
        stall.mode = simhost::WeatherServiceBehaviour::Mode::Stall;
        stall.stallSeconds = 12.0;
        simhost::setWeatherServiceBehaviour(stall);
        const double stallStart = simhost::elapsedSeconds();
        const Clock::time_point end = Clock::now() + std::chrono::seconds(12);
        while (Clock::now() < end) {
            flight.frame();
        }
        const double stalledSeconds = simhost::elapsedSeconds() - stallStart;
        const std::vector<double> times = simhost::frameTimesUs();
        // Going down answers the stalled requests at once, so that they are logged.
        simhost::WeatherServiceBehaviour down;
        down.mode = simhost::WeatherServiceBehaviour::Mode::Down;
        simhost::setWeatherServiceBehaviour(down);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::size_t stalledRequests = 0;
        for (const simhost::WeatherRequest& r : simhost::weatherRequests()) {
            stalledRequests += r.frame > static_cast<std::int64_t>(before) ? 1 : 0;
        }
        simhost::setWeatherServiceBehaviour(simhost::WeatherServiceBehaviour{});
        flight.runTo(simhost::elapsedSeconds() + 5.0);

        const FrameTimes calm = summarise({times.begin() + before / 2, times.begin() + before});
        const FrameTimes stalled = summarise({times.begin() + before, times.end()});
        state.counters["calm_median_us"] = calm.median;
        state.counters["calm_p99_us"] = calm.p99;
        state.counters["calm_max_us"] = calm.max;
        std::size_t worst = before;
        for (std::size_t i = before; i < times.size(); ++i) {
            worst = times[i] > times[worst] ? i : worst;
        }
        state.counters["stall_max_at_s"] = static_cast<double>(worst - before) / 30.0;
        state.counters["stall_frames"] = static_cast<double>(times.size() - before);
        state.counters["stall_sim_s"] = stalledSeconds;
        state.counters["stall_median_us"] = stalled.median;
        state.counters["stall_p99_us"] = stalled.p99;
        state.counters["stall_max_us"] = stalled.max;
        // The requests that arrived during the stall, abandoned ones included.
        state.counters["stalled_requests"] = static_cast<double>(stalledRequests);
    }
}
BENCHMARK(StalledServiceFrames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

// Outside the anonymous namespace and never inlined, so that callgrind finds it by name.
__attribute__((noinline)) void benchOneControllerFrame() {
    updateLiveWeather(settingsValues.LiveWeatherSwitch);
}
