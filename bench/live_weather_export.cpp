// What the live weather report's export costs the frames: the real plug-in with live weather on,
// flying west from Zurich at 600 kt (a new area, and with it a download, every minute or so), its
// frames taken once live weather applies, with the export off and with it on. With the export on,
// the report task is launched again as soon as the previous one has written its file: on about
// three frames in four (the frames follow one another with a pause of a millisecond).
//
// The flights alternate, two of each, and the frames of each setting are taken together, so that
// the machine's load weighs on both alike. The counters are simhost's frame times in plug-in code,
// in microseconds: median and 99th percentile of each, and their ratios (export on over off).
//
// The second benchmark weighs the workers' scheduling policy the same way, the export on: flights
// in alternating pairs, one with the workers as the plug-in makes them (batch threads), one with
// them put back to the normal policy once started.

#include "simhost.h"
#include "weather/live/flights/plugin_flight.h"
#include "weather/live/reply_folder.h"

#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int flightsEach = 2;
constexpr double appliesFrom = 45.0; // past the warm-up and the first area's download
constexpr double flightSeconds = 165.0;

// The plug-in's kept workers, one per kind of task, once each has set its policy and gone to
// sleep under its idle name.
constexpr std::size_t keptWorkers = 7;

std::vector<pid_t> idleWorkers() {
    std::vector<pid_t> found;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name == "Cirelumo idle") {
            found.push_back(static_cast<pid_t>(std::stoi(task.path().filename().string())));
        }
    }
    return found;
}

void putWorkersToTheNormalPolicy() {
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<pid_t> workers = idleWorkers();
    while (workers.size() < keptWorkers && std::chrono::steady_clock::now() < bound) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        workers = idleWorkers();
    }
    const sched_param normal{};
    for (const pid_t worker : workers) {
        if (sched_getscheduler(worker) != SCHED_BATCH ||
            sched_setscheduler(worker, SCHED_OTHER, &normal) != 0) {
            throw std::runtime_error("a worker's policy could not be changed");
        }
    }
    if (workers.size() != keptWorkers) {
        throw std::runtime_error("the plug-in's workers were not found");
    }
}

enum class WorkerPolicy { AsMade, Normal };

std::vector<double> framesOfAFlight(bool exportOn, WorkerPolicy policy = WorkerPolicy::AsMade) {
    ReplyFolder replies;
    PluginFlight flight(
        replies.path().string(),
        std::string(R"({"LiveWeatherSwitch":1,"onControlUseNOAAWhenAvailable":1,)") +
            R"("exportLiveWeatherDataEnabled":)" + (exportOn ? "1" : "0") + "}",
        FlightPace{WorkerPacing::Alongside, std::chrono::milliseconds(1)});
    if (policy == WorkerPolicy::Normal) {
        putWorkersToTheNormalPolicy();
    }
    simhost::AircraftState aircraft = simhost::aircraft();
    aircraft.groundspeedKts = 600;
    aircraft.trackDeg = 270;
    simhost::setAircraft(aircraft);
    flight.runTo(appliesFrom);
    const std::size_t first = simhost::frameTimesUs().size();
    flight.runTo(flightSeconds);
    const std::vector<double> times = simhost::frameTimesUs();
    return {times.begin() + static_cast<std::ptrdiff_t>(first), times.end()};
}

// Nearest rank, as simhost's summary.
double percentile(std::vector<double> times, double share) {
    if (times.empty()) {
        return 0.0;
    }
    std::sort(times.begin(), times.end());
    const auto index = static_cast<std::size_t>(share * static_cast<double>(times.size()));
    return times[std::min(index, times.size() - 1)];
}

void ExportOffAndOnFrames(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<double> off;
        std::vector<double> on;
        for (int flight = 0; flight < flightsEach; ++flight) {
            const std::vector<double> offFlight = framesOfAFlight(false);
            off.insert(off.end(), offFlight.begin(), offFlight.end());
            const std::vector<double> onFlight = framesOfAFlight(true);
            on.insert(on.end(), onFlight.begin(), onFlight.end());
        }
        const double offMedian = percentile(off, 0.5);
        const double offP99 = percentile(off, 0.99);
        const double onMedian = percentile(on, 0.5);
        const double onP99 = percentile(on, 0.99);
        state.counters["frames_each"] = static_cast<double>(off.size());
        state.counters["off_median_us"] = offMedian;
        state.counters["off_p99_us"] = offP99;
        state.counters["on_median_us"] = onMedian;
        state.counters["on_p99_us"] = onP99;
        state.counters["median_on_over_off"] = offMedian > 0 ? onMedian / offMedian : 0;
        state.counters["p99_on_over_off"] = offP99 > 0 ? onP99 / offP99 : 0;
    }
}
BENCHMARK(ExportOffAndOnFrames)->Iterations(1)->Unit(benchmark::kSecond);

constexpr int policyPairs = 4;

void WorkerPolicyFrames(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<double> batch;
        std::vector<double> normal;
        for (int pair = 0; pair < policyPairs; ++pair) {
            // Which comes first alternates too.
            for (const WorkerPolicy policy :
                 pair % 2 == 0 ? std::vector{WorkerPolicy::AsMade, WorkerPolicy::Normal}
                               : std::vector{WorkerPolicy::Normal, WorkerPolicy::AsMade}) {
                const std::vector<double> frames = framesOfAFlight(true, policy);
                std::vector<double>& into = policy == WorkerPolicy::AsMade ? batch : normal;
                into.insert(into.end(), frames.begin(), frames.end());
                const std::string name =
                    std::string(policy == WorkerPolicy::AsMade ? "batch" : "normal") + "_" +
                    std::to_string(pair);
                state.counters[name + "_p50_us"] = percentile(frames, 0.5);
                state.counters[name + "_p99_us"] = percentile(frames, 0.99);
            }
        }
        state.counters["frames_each"] = static_cast<double>(batch.size());
        state.counters["batch_median_us"] = percentile(batch, 0.5);
        state.counters["batch_p99_us"] = percentile(batch, 0.99);
        state.counters["normal_median_us"] = percentile(normal, 0.5);
        state.counters["normal_p99_us"] = percentile(normal, 0.99);
    }
}
BENCHMARK(WorkerPolicyFrames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
