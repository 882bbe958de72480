// The engine's cost on the simulator's main thread: one frame with every section on (the
// snapshot loops and the engine cycle), beside the bare cost of the same dataref reads and
// writes made straight through the host, and the host's own empty frame.
//
// scripts/bench also counts the instructions of benchOneEngineFrame and benchBareFrameTraffic
// with callgrind; the aim is an engine frame within three times the bare traffic.

#include "engine/engine.h"
#include "plugin/plugin_state.h"
#include "settings/settings_values.h"
#include "simhost.h"

#include "XPLMDataAccess.h"
#include "XPLMProcessing.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

constexpr int measuredFrames = 2000;

float engineCycleLoop(float, float, int, void*) {
    runEngineCycle();
    return -1.0f;
}

// A simulator with the engine's loops registered, every section and feature on, past the
// start-up wait.
void startEngine() {
    simhost::reset();
    settingsValues = SettingsValues{};
    settingsValues.lightsFileInstalled = 1;
    settingsValues.onControlFogSpotlights = 1;
    settingsValues.onControlExtremeCloudsEnhancement = 1;
    pluginState.pluginReady = 1;
    pluginState.startupCountdown = 100.0f;
    engineCycleState.settingsLoaded = 1;
    XPLMRegisterFlightLoopCallback(datarefLookupFlightLoop, -1.0f, nullptr);
    XPLMRegisterFlightLoopCallback(baselineSnapshotFlightLoop, -1.0f, nullptr);
    XPLMRegisterFlightLoopCallback(liveSnapshotFlightLoop, -1.0f, nullptr);
    XPLMRegisterFlightLoopCallback(engineCycleLoop, -1.0f, nullptr);
    simhost::runSeconds(25.0);
}

void stopEngine() {
    XPLMUnregisterFlightLoopCallback(engineCycleLoop, nullptr);
    XPLMUnregisterFlightLoopCallback(liveSnapshotFlightLoop, nullptr);
    XPLMUnregisterFlightLoopCallback(baselineSnapshotFlightLoop, nullptr);
    XPLMUnregisterFlightLoopCallback(datarefLookupFlightLoop, nullptr);
    simhost::reset();
}

} // namespace

__attribute__((noinline)) void benchOneEngineFrame() {
    simhost::runFrame();
}

namespace {

void EngineFrame(benchmark::State& state) {
    startEngine();
    for (auto _ : state) {
        benchOneEngineFrame();
    }
    stopEngine();
}
BENCHMARK(EngineFrame)->Iterations(measuredFrames)->Unit(benchmark::kMicrosecond);

// What one engine frame reads and writes, per dataref, made as plain host calls.
struct DatarefTraffic {
    XPLMDataRef handle;
    int length;
    std::uint64_t reads;
    std::uint64_t writes;
};

std::vector<DatarefTraffic> frameTraffic;

void recordOneFrame() {
    startEngine();
    simhost::clearCounters();
    simhost::runFrame();
    frameTraffic.clear();
    for (const ManagedDataref& entry : managedDatarefs) {
        const simhost::DatarefCounters counted = simhost::counters(entry.name);
        if (counted.reads + counted.writes > 0) {
            frameTraffic.push_back(
                {XPLMFindDataRef(entry.name), entry.length, counted.reads, counted.writes});
        }
    }
}

} // namespace

__attribute__((noinline)) void benchBareFrameTraffic() {
    float buffer[13] = {};
    for (const DatarefTraffic& t : frameTraffic) {
        for (std::uint64_t i = 0; i < t.reads; ++i) {
            if (t.length == 0) {
                buffer[0] = XPLMGetDataf(t.handle);
            } else {
                XPLMGetDatavf(t.handle, buffer, 0, t.length);
            }
        }
        for (std::uint64_t i = 0; i < t.writes; ++i) {
            if (t.length == 0) {
                XPLMSetDataf(t.handle, buffer[0]);
            } else {
                XPLMSetDatavf(t.handle, buffer, 0, t.length);
            }
        }
    }
    benchmark::DoNotOptimize(buffer);
}

namespace {

void BareDatarefTraffic(benchmark::State& state) {
    recordOneFrame();
    std::uint64_t reads = 0;
    std::uint64_t writes = 0;
    for (const DatarefTraffic& t : frameTraffic) {
        reads += t.reads;
        writes += t.writes;
    }
    for (auto _ : state) {
        benchBareFrameTraffic();
    }
    state.counters["reads"] = static_cast<double>(reads);
    state.counters["writes"] = static_cast<double>(writes);
    stopEngine();
}
BENCHMARK(BareDatarefTraffic)->Iterations(measuredFrames)->Unit(benchmark::kMicrosecond);

} // namespace

// The host's own frame with no plug-in work, for reference.
__attribute__((noinline)) void benchOneEmptyHostFrame() {
    simhost::runFrame();
}

namespace {

void EmptyHostFrame(benchmark::State& state) {
    simhost::reset();
    simhost::runSeconds(25.0);
    for (auto _ : state) {
        benchOneEmptyHostFrame();
    }
}
BENCHMARK(EmptyHostFrame)->Iterations(measuredFrames)->Unit(benchmark::kMicrosecond);

} // namespace
