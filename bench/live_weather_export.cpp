// What the live weather report's export costs the frames: the real plug-in with live weather on,
// flying west from Zurich at 600 kt (a new area, and with it a download, every minute or so), its
// frames taken once live weather applies, with the export off and with it on. With the export on,
// the report task is launched again as soon as the previous one has written its file: on about
// three frames in four (the frames follow one another with a pause of a millisecond).
//
// The flights alternate, two of each, and the frames of each setting are taken together, so that
// the machine's load weighs on both alike. The counters are simhost's frame times in plug-in code,
// in microseconds: median and 99th percentile of each, and their ratios (export on over off).

#include "simhost.h"
#include "weather/live/flights/plugin_flight.h"
#include "weather/live/reply_folder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int flightsEach = 2;
constexpr double appliesFrom = 45.0; // past the warm-up and the first area's download
constexpr double flightSeconds = 165.0;

std::vector<double> framesOfAFlight(bool exportOn) {
    ReplyFolder replies;
    PluginFlight flight(
        replies.path().string(),
        std::string(R"({"LiveWeatherSwitch":1,"onControlUseNOAAWhenAvailable":1,)") +
            R"("exportLiveWeatherDataEnabled":)" + (exportOn ? "1" : "0") + "}",
        FlightPace{WorkerPacing::Alongside, std::chrono::milliseconds(1)});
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

} // namespace
