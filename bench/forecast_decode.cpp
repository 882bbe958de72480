// Cost of decoding one forecast download on the live weather worker: the whole live decode of a
// reply holding all 93 quantities for 24 hours, with its elevation reply and no report (the most
// work: every level, the ground values from the forecast and the METAR line made for the area),
// beside a bare parse of the same text into a JSON document. scripts/bench counts the
// instructions of benchOneForecastDecode and benchOneBareParse with callgrind; the aim is a decode
// within 1 ms and within 1.5 times the bare parse.

#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "settings/settings.h"
#include "support/fixture_text.h"
#include "support/synthetic_area.h"
#include "support/test_paths.h"
#include "weather/decode/decode.h"
#include "weather/decode/forecast_reply.h"
#include "weather/store/weather_store.h"

void benchOneForecastDecode();
void benchOneBareParse();

namespace {

std::string readReply(const char* name) {
    return readFixtureText(std::string("forecast-json/") + name);
}

const std::string& forecastReply() {
    static const std::string text = readReply("synthetic_13_levels_93x24.json");
    return text;
}

const std::string& elevationReply() {
    static const std::string text = readReply("synthetic_elevation_400m.json");
    return text;
}

WeatherDraft draft;
std::size_t parsedMembers = 0;

// One decode outside the measured function: the replies are read from their files, the decoder's
// name table is built and the worker's draft has its buffers, as on a worker's later downloads.
void warmUp() {
    takeWeatherDraft(liveWeatherTable, draft);
    LiveDecodeState state = syntheticForecastArea();
    buildLiveWeather(std::string(), forecastReply(), elevationReply(), SettingsValues{}, draft,
                     state);
}

void ForecastDecode(benchmark::State& state) {
    warmUp();
    for (auto _ : state) {
        benchOneForecastDecode();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(forecastReply().size()));
}
BENCHMARK(ForecastDecode);

void BareParse(benchmark::State& state) {
    warmUp();
    for (auto _ : state) {
        benchOneBareParse();
    }
    benchmark::DoNotOptimize(parsedMembers);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(forecastReply().size()));
}
BENCHMARK(BareParse);

// The reading of the reply alone, the part of the decode that grows with the reply.
void ForecastReplyRead(benchmark::State& state) {
    warmUp();
    ForecastReply reply;
    for (auto _ : state) {
        readForecastReply(forecastReply(), reply);
        benchmark::DoNotOptimize(reply.kind);
    }
}
BENCHMARK(ForecastReplyRead);

} // namespace

// Outside the anonymous namespace and never inlined, so that callgrind finds them by name.
__attribute__((noinline)) void benchOneForecastDecode() {
    // What the worker does: its draft of the table, then the decode.
    takeWeatherDraft(liveWeatherTable, draft);
    LiveDecodeState state = syntheticForecastArea();
    buildLiveWeather(std::string(), forecastReply(), elevationReply(), SettingsValues{}, draft,
                     state);
    benchmark::DoNotOptimize(state.forecastPresent);
}

__attribute__((noinline)) void benchOneBareParse() {
    const nlohmann::json document = nlohmann::json::parse(forecastReply(), nullptr, false);
    parsedMembers += document.size();
}
