// The plug-in's cost on the simulator's main thread: one frame of the real plug-in with every
// section and feature on, past the warm-up, window closed (the engine cycle and every flight
// loop), beside the bare cost of the same dataref reads and writes made straight through the
// host, and the host's own empty frame. scripts/bench also counts the instructions of
// benchOnePluginFrame, benchBareFrameTraffic and benchOneEmptyHostFrame with callgrind; the aim
// is a plug-in frame within three times the bare traffic.

#include "simhost.h"
#include "support/dataref_traffic.h"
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

std::vector<DatarefTraffic> frameTraffic;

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
    replayDatarefTraffic(frameTraffic);
}

__attribute__((noinline)) void benchOneEmptyHostFrame() {
    simhost::runFrame();
}

namespace {

BENCHMARK(PluginFrame)->Iterations(measuredFrames)->Unit(benchmark::kMicrosecond);

void BareDatarefTraffic(benchmark::State& state) {
    PluginFlight flight;
    frameTraffic = recordDatarefTraffic(simhost::runFrame);
    for (auto _ : state) {
        benchBareFrameTraffic();
    }
    state.counters["reads"] = static_cast<double>(totalReads(frameTraffic));
    state.counters["writes"] = static_cast<double>(totalWrites(frameTraffic));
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
