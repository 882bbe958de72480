// One frame's live snapshot (210 guarded reads) against the bare cost of the same 210 host reads,
// and one state-dump text and its file while the debugger is on. scripts/bench also counts the
// instructions of benchOneLiveSnapshot and benchBareHostReads with callgrind; their ratio is the
// figure to keep near 1.

#include "core/core.h"
#include "simdata/simdata.h"
#include "simhost.h"
#include "support/allocation_counter.h"
#include "support/temp_sim_root.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>

namespace {

// A world past the snapshot's 3-s gate with every handle resolved.
void prepareWorld() {
    simhost::reset();
    unregisterOwnDatarefs();
    datarefLookupFlightLoop(0.0f, 0.0f, 1, nullptr);
    simhost::setValue("sim/time/total_flight_time_sec", 10.0);
}

// What a reader with no guards does: the typed read the dataref's type calls for, nothing else.
struct BareRead {
    XPLMDataRef handle;
    XPLMDataTypeID types;
    int length;
};
std::array<BareRead, managedDatarefCount> bareReads;
std::array<float, 13> bareSink;

void prepareBareReads() {
    for (std::size_t i = 0; i < managedDatarefCount; ++i) {
        XPLMDataRef handle = datarefHandles.catalogue[i];
        bareReads[i] = {handle, XPLMGetDataRefTypes(handle), managedDatarefs[i].length};
    }
}

} // namespace

// Outside the anonymous namespace and never inlined, so that callgrind finds them by name.
__attribute__((noinline)) void benchOneLiveSnapshot() {
    liveSnapshotFlightLoop(0.0f, 0.0f, 1, nullptr);
}

__attribute__((noinline)) void benchBareHostReads() {
    for (const BareRead& read : bareReads) {
        switch (read.types) {
        case xplmType_Int:
            bareSink[0] = static_cast<float>(XPLMGetDatai(read.handle));
            break;
        case xplmType_Float:
            bareSink[0] = XPLMGetDataf(read.handle);
            break;
        case xplmType_FloatArray:
            XPLMGetDatavf(read.handle, bareSink.data(), 0, read.length);
            break;
        default:
            bareSink[0] = static_cast<float>(XPLMGetDatad(read.handle));
            break;
        }
    }
    benchmark::DoNotOptimize(bareSink);
}

namespace {

void LiveSnapshot210Reads(benchmark::State& state) {
    prepareWorld();
    benchOneLiveSnapshot();
    const std::size_t before = allocationsOnAllThreads.load();
    for (auto _ : state) {
        benchOneLiveSnapshot();
    }
    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(allocationsOnAllThreads.load() - before),
                           benchmark::Counter::kAvgIterations);
    benchmark::DoNotOptimize(liveSnapshot);
}
BENCHMARK(LiveSnapshot210Reads);

void Bare210HostReads(benchmark::State& state) {
    prepareWorld();
    prepareBareReads();
    for (auto _ : state) {
        benchBareHostReads();
    }
}
BENCHMARK(Bare210HostReads);

void SimValuesDumpText(benchmark::State& state) {
    prepareWorld();
    buildSimValuesDump();
    const std::size_t before = allocationsOnAllThreads.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(buildSimValuesDump().data());
    }
    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(allocationsOnAllThreads.load() - before),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(SimValuesDumpText);

// The dump's file rewritten with a frame's text, as the state-dump loop does every frame.
void StateDumpFileWrite(benchmark::State& state) {
    prepareWorld();
    const std::string text(buildSimValuesDump());
    const TempSimRoot root;
    for (auto _ : state) {
        writeStateDump(text);
    }
}
BENCHMARK(StateDumpFileWrite);

} // namespace
