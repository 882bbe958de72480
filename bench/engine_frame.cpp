// The plug-in's cost on the simulator's main thread: one frame of the real plug-in with every
// section and feature on, past the warm-up, window closed (the engine cycle and every flight
// loop), beside the bare cost of the same dataref reads and writes made straight through the
// host, and the host's own empty frame. scripts/bench also counts the instructions of
// benchOnePluginFrame, benchBareFrameTraffic and benchOneEmptyHostFrame with callgrind; the aim
// is a plug-in frame within three times the bare traffic.

#include "simhost.h"
#include "support/temp_sim_root.h"
#include "support/test_paths.h"

#include "XPLMDataAccess.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

void benchOnePluginFrame();
void benchBareFrameTraffic();
void benchOneEmptyHostFrame();

namespace {

constexpr int measuredFrames = 2000;

// The lights texture counts as installed for this simulator version, and every optional
// feature is on.
constexpr const char* everythingOn =
    R"({"lightsFileInstalled":1,"store_sim_version_xplane_internal_version":120400.0,)"
    R"("onControlFogSpotlights":1,"onControlExtremeCloudsEnhancement":1})";

// The real plug-in loaded as the simulator loads it, flown past its warm-up (ready at 15 s, the
// regeneration at 19 s, the time nudge at 38 s) with its window closed.
class PluginFlight {
public:
    PluginFlight() {
        writeTextFile(root_.pluginFile("Settings.json"), everythingOn);
        simhost::WorldOptions options;
        options.root = root_.root().string();
        options.chdirToRoot = true;
        simhost::reset(options);
        std::string error;
        if (simhost::loadPlugin(testpaths::pluginDir() + "/lin_x64/Cirelumo.xpl", error) == 0) {
            throw std::runtime_error("the plug-in did not load: " + error);
        }
        simhost::runSeconds(45.0);
        simhost::commandOnce("Cirelumo/close_interface");
        simhost::runFrames(30);
    }
    ~PluginFlight() {
        simhost::unloadPlugins();
        simhost::reset();
    }

private:
    TempSimRoot root_;
};

// What one plug-in frame reads and writes, per dataref, to be made as plain host calls.
struct DatarefTraffic {
    XPLMDataRef handle;
    XPLMDataTypeID types;
    int length;
    std::uint64_t reads;
    std::uint64_t writes;
};

std::vector<DatarefTraffic> frameTraffic;

// Counts one frame of the flight, per dataref the plug-in touched.
void recordOneFrame() {
    std::vector<std::string> names = simhost::ownDatarefs();
    for (const simhost::CatalogueEntry& entry : simhost::builtInCatalogue()) {
        names.push_back(entry.name);
    }
    simhost::clearCounters();
    simhost::runFrame();
    frameTraffic.clear();
    for (const std::string& name : names) {
        const simhost::DatarefCounters counted = simhost::counters(name);
        if (counted.reads + counted.writes == 0) {
            continue;
        }
        XPLMDataRef handle = XPLMFindDataRef(name.c_str());
        const XPLMDataTypeID types = XPLMGetDataRefTypes(handle);
        const int length = (types & (xplmType_FloatArray | xplmType_IntArray))
                               ? XPLMGetDatavf(handle, nullptr, 0, 0)
                               : 0;
        frameTraffic.push_back({handle, types, length, counted.reads, counted.writes});
    }
}

void PluginFrame(benchmark::State& state) {
    PluginFlight flight;
    for (auto _ : state) {
        benchOnePluginFrame();
    }
}

} // namespace

// Outside the anonymous namespace and never inlined, so that callgrind finds them by name.
__attribute__((noinline)) void benchOnePluginFrame() {
    simhost::runFrame();
}

__attribute__((noinline)) void benchBareFrameTraffic() {
    float floats[13] = {};
    int ints[13] = {};
    for (const DatarefTraffic& t : frameTraffic) {
        for (std::uint64_t i = 0; i < t.reads; ++i) {
            if (t.types & xplmType_FloatArray) {
                XPLMGetDatavf(t.handle, floats, 0, t.length);
            } else if (t.types & xplmType_IntArray) {
                XPLMGetDatavi(t.handle, ints, 0, t.length);
            } else if (t.types & xplmType_Float) {
                floats[0] = XPLMGetDataf(t.handle);
            } else if (t.types & xplmType_Double) {
                floats[0] = static_cast<float>(XPLMGetDatad(t.handle));
            } else {
                ints[0] = XPLMGetDatai(t.handle);
            }
        }
        for (std::uint64_t i = 0; i < t.writes; ++i) {
            if (t.types & xplmType_FloatArray) {
                XPLMSetDatavf(t.handle, floats, 0, t.length);
            } else if (t.types & xplmType_IntArray) {
                XPLMSetDatavi(t.handle, ints, 0, t.length);
            } else if (t.types & xplmType_Float) {
                XPLMSetDataf(t.handle, floats[0]);
            } else if (t.types & xplmType_Double) {
                XPLMSetDatad(t.handle, floats[0]);
            } else {
                XPLMSetDatai(t.handle, ints[0]);
            }
        }
    }
    benchmark::DoNotOptimize(floats);
    benchmark::DoNotOptimize(ints);
}

__attribute__((noinline)) void benchOneEmptyHostFrame() {
    simhost::runFrame();
}

namespace {

BENCHMARK(PluginFrame)->Iterations(measuredFrames)->Unit(benchmark::kMicrosecond);

void BareDatarefTraffic(benchmark::State& state) {
    PluginFlight flight;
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
}
BENCHMARK(BareDatarefTraffic)->Iterations(measuredFrames)->Unit(benchmark::kMicrosecond);

// The host's own frame with no plug-in, for reference.
void EmptyHostFrame(benchmark::State& state) {
    simhost::reset();
    simhost::runSeconds(45.0);
    for (auto _ : state) {
        benchOneEmptyHostFrame();
    }
}
BENCHMARK(EmptyHostFrame)->Iterations(measuredFrames)->Unit(benchmark::kMicrosecond);

} // namespace
