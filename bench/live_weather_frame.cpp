// The main-thread cost of one frame with live weather applying: the host's frame, the live
// snapshot and the engine cycle with every section on, and the weather applier stepping the 139
// quantities of a decoded download and writing its 24 region rows (the variability forced), beside
// the bare cost of the same dataref reads and writes made straight through the host. The applier
// alone is measured beside its own 24 writes. scripts/bench also counts the instructions of
// benchOneLiveWeatherFrame, benchBareLiveWeatherTraffic, benchOneApplierCall and
// benchBareApplierWrites with callgrind; the aim is a frame within three times the bare traffic.

#include "core/core.h"
#include "cycle/engine_cycle.h"
#include "settings/settings.h"
#include "simdata/simdata.h"
#include "simhost.h"
#include "support/dataref_traffic.h"
#include "support/fixture_text.h"
#include "support/load_state.h"
#include "support/temp_sim_root.h"
#include "support/test_paths.h"
#include "weather/decode/decode.h"
#include "weather/live/live_weather.h"
#include "weather/store/weather_store.h"

#include "XPLMDataAccess.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

void benchOneLiveWeatherFrame();
void benchBareLiveWeatherTraffic();
void benchOneApplierCall();
void benchBareApplierWrites();

namespace {

constexpr int measuredFrames = 2000;

// Every section and optional feature on, live weather on with the cloud types forced, so that
// the variability is written every frame; the report off (it runs on a worker).
constexpr const char* settingsFile =
    R"({"lightsFileInstalled":1,"store_sim_version_xplane_internal_version":120400.0,)"
    R"("onControlFogSpotlights":1,"onControlExtremeCloudsEnhancement":1,)"
    R"("LiveWeatherSwitch":1,"onControlForceCloudsTypes":1,"onControlUseNOAAWhenAvailable":1})";

// A download of LSZH's area as the decoders leave it, published and taken over.
void publishDownload() {
    WeatherDraft draft;
    takeWeatherDraft(liveWeatherTable, draft);
    LiveDecodeState state;
    state.predictedLatitude = 47.5;
    state.predictedLongitude = 8.5;
    state.stationIcao = "LSZH";
    buildLiveWeather(readFixtureText("metar-xml/reassembled_gust_heavy_rain_KONP.xml"),
                     readFixtureText("forecast-json/synthetic_13_levels_93x24.json"),
                     readFixtureText("forecast-json/synthetic_elevation_400m.json"), settingsValues,
                     draft, state);
    publishWeatherDraft(draft);
    LiveWeatherState& live = liveWeatherState;
    live.engaged = 1;
    live.firstSearchDone = 1;
    live.fetchLaunched = 1;
    live.fetchDone = 1;
    live.metarPresent = state.flags.metarPresent;
    live.forecastPresent = state.forecastPresent;
    live.forecastPointElevation = state.forecastPointElevation;
    live.areaIcao = live.stationIcao = "LSZH";
    live.areaLatitude = live.predictedLatitude = 47.5;
    live.areaLongitude = live.predictedLongitude = 8.5;
    live.transitionTime = 1800.0f;
}

// The engine cycle calls the applier through the controller once the controller applies; until
// then the frame calls it where the controller would.
bool applierInCycle = false;

void oneFrame() {
    simhost::runFrame();
    liveSnapshotFlightLoop(0.0f, 0.0f, 1, nullptr);
    runEngineCycle();
    if (!applierInCycle) {
        LiveWeatherState& live = liveWeatherState;
        advanceTimer(live.transitionElapsed);
        if (live.transitionElapsed >= live.transitionTime) {
            live.transitionElapsed = 0.0f;
        }
        applyWeatherToSim();
    }
}

// The plug-in's records in process, flown past the warm-up with live weather applying.
class LiveWeatherFlight {
public:
    LiveWeatherFlight() {
        writeTextFile(root_.pluginFile("Settings.json"), settingsFile);
        simhost::WorldOptions options;
        options.root = root_.root().string();
        options.chdirToRoot = true;
        simhost::reset(options);
        markMainThread();
        resetPluginToLoadState();
        loadSettingsFile();
        datarefLookupFlightLoop(0.0f, 0.0f, 1, nullptr);
        simhost::runSeconds(3.5);
        baselineSnapshotFlightLoop(0.0f, 0.0f, 1, nullptr);
        pluginState.pluginReady = 1;
        pluginState.startupCountdown = 45.0f;
        publishDownload();
        simhost::runSeconds(45.0);
        liveSnapshotFlightLoop(0.0f, 0.0f, 1, nullptr);
        const std::uint64_t before = simhost::counters("sim/weather/region/wave_dir").writes;
        runEngineCycle();
        applierInCycle = simhost::counters("sim/weather/region/wave_dir").writes > before;
        for (int n = 0; n < 30; ++n) {
            oneFrame();
        }
        if (simhost::counters("sim/weather/region/wave_dir").writes == before) {
            throw std::runtime_error("live weather is not applied");
        }
    }
    ~LiveWeatherFlight() {
        finishAllTasks();
        resetPluginToLoadState();
        unregisterOwnDatarefs();
        simhost::reset();
    }

private:
    TempSimRoot root_;
};

std::vector<DatarefTraffic> frameTraffic;
std::vector<DatarefTraffic> applierTraffic;

void addCounters(benchmark::State& state, const std::vector<DatarefTraffic>& traffic) {
    state.counters["reads"] = static_cast<double>(totalReads(traffic));
    state.counters["writes"] = static_cast<double>(totalWrites(traffic));
}

} // namespace

// Outside the anonymous namespace and never inlined, so that callgrind finds them by name.
__attribute__((noinline)) void benchOneLiveWeatherFrame() {
    oneFrame();
}

__attribute__((noinline)) void benchBareLiveWeatherTraffic() {
    replayDatarefTraffic(frameTraffic);
}

__attribute__((noinline)) void benchOneApplierCall() {
    applyWeatherToSim();
}

__attribute__((noinline)) void benchBareApplierWrites() {
    replayDatarefTraffic(applierTraffic);
}

namespace {

void LiveWeatherFrame(benchmark::State& state) {
    LiveWeatherFlight flight;
    for (auto _ : state) {
        benchOneLiveWeatherFrame();
    }
    frameTraffic = recordDatarefTraffic(oneFrame);
    addCounters(state, frameTraffic);
}
BENCHMARK(LiveWeatherFrame)->Iterations(measuredFrames)->Unit(benchmark::kMicrosecond);

void BareLiveWeatherTraffic(benchmark::State& state) {
    LiveWeatherFlight flight;
    frameTraffic = recordDatarefTraffic(oneFrame);
    for (auto _ : state) {
        benchBareLiveWeatherTraffic();
    }
    addCounters(state, frameTraffic);
}
BENCHMARK(BareLiveWeatherTraffic)->Iterations(measuredFrames)->Unit(benchmark::kMicrosecond);

void ApplierCall(benchmark::State& state) {
    LiveWeatherFlight flight;
    for (auto _ : state) {
        benchOneApplierCall();
    }
    applierTraffic = recordDatarefTraffic(applyWeatherToSim);
    addCounters(state, applierTraffic);
}
BENCHMARK(ApplierCall)->Iterations(measuredFrames)->Unit(benchmark::kMicrosecond);

void BareApplierWrites(benchmark::State& state) {
    LiveWeatherFlight flight;
    applierTraffic = recordDatarefTraffic(applyWeatherToSim);
    for (auto _ : state) {
        benchBareApplierWrites();
    }
    addCounters(state, applierTraffic);
}
BENCHMARK(BareApplierWrites)->Iterations(measuredFrames)->Unit(benchmark::kMicrosecond);

} // namespace
