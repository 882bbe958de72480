// The simulated simulator's own cost: one frame with no plug-in work, a ten-minute flight, and
// one dataref access as a plug-in makes it.

#include "simhost.h"

#include "XPLMDataAccess.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

void HostFrame(benchmark::State& state) {
    simhost::reset();
    for (auto _ : state) {
        simhost::runFrame();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(HostFrame);

// Scenario tests fly for minutes: the host must not be what makes them slow.
void TenMinuteFlightAt30Fps(benchmark::State& state) {
    double worst = 0;
    for (auto _ : state) {
        simhost::reset();
        const auto start = std::chrono::steady_clock::now();
        simhost::runSeconds(600);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        worst = std::max(worst, took.count());
    }
    state.counters["worst_seconds"] = worst;
    state.SetLabel(worst < 0.25 ? "well under a second"
                                : "TOO SLOW: a ten-minute flight must "
                                  "take well under a second");
}
BENCHMARK(TenMinuteFlightAt30Fps)->Unit(benchmark::kMillisecond);

void FloatReadThroughTheApi(benchmark::State& state) {
    simhost::reset();
    XPLMDataRef ref = XPLMFindDataRef("sim/private/controls/water/gloss");
    for (auto _ : state) {
        benchmark::DoNotOptimize(XPLMGetDataf(ref));
    }
}
BENCHMARK(FloatReadThroughTheApi);

void ArrayWriteThroughTheApi(benchmark::State& state) {
    simhost::reset();
    XPLMDataRef ref = XPLMFindDataRef("sim/weather/region/wind_speed_msc");
    float values[13] = {};
    for (auto _ : state) {
        XPLMSetDatavf(ref, values, 0, 13);
    }
}
BENCHMARK(ArrayWriteThroughTheApi);

} // namespace
