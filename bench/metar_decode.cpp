// Cost of METAR decoding on the download worker, and of one display text: the formatters run on
// the main thread for every shown value of the settings window.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "settings/settings.h"
#include "support/test_paths.h"
#include "weather/decode/decode.h"
#include "weather/store/weather_store.h"

namespace {

// Reads the whole fixture in binary mode, so its bytes reach the decoder with no line-end
// translation.
std::string readReply(const char* name) {
    std::ifstream file(testpaths::fixture(std::string("metar-xml/") + name), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every field keeps its default except onControlUseNOAAWhenAvailable, so each benchmark decodes
// with that source setting on.
SettingsValues metarSourceOn() {
    SettingsValues settings;
    settings.onControlUseNOAAWhenAvailable = 1;
    return settings;
}

// The whole worker step for the live table: take the draft, decode, as the download does. The
// 193-METAR reply holds one data element, so its first report is the one decoded.
void liveMetarStep(benchmark::State& state, const char* replyName) {
    // The reply and settings are made once, before the timed loop, so file reading is not counted.
    const std::string reply = readReply(replyName);
    const SettingsValues settings = metarSourceOn();
    WeatherDraft draft;
    for (auto _ : state) {
        // The draft object lives outside the loop, so only taking it from the table is repeated.
        // The flags are made inside the loop, so each decode starts from default flags.
        takeWeatherDraft(liveWeatherTable, draft);
        LiveDecodeFlags flags;
        decodeLiveMetarStep(reply, settings, draft, flags);
        // Keeping metarPresent observed stops the decode from being optimised away.
        benchmark::DoNotOptimize(flags.metarPresent);
    }
    // Throughput is counted in reply bytes. For example, 1000 iterations over a 50,000-byte reply
    // report 50,000,000 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(reply.size()));
}
// The large multi-report reply and a one-report reply are timed through the same step.
BENCHMARK_CAPTURE(liveMetarStep, california193, "reassembled_full_california_193_metars.xml");
BENCHMARK_CAPTURE(liveMetarStep, oneReport, "wrapped_tsra_cb_KEWR.xml");

// The departure parser runs alone on the large reply. The same draft is passed each time and is
// never retaken from a table.
void stationParser(benchmark::State& state) {
    const std::string reply = readReply("reassembled_full_california_193_metars.xml");
    const SettingsValues settings = metarSourceOn();
    WeatherDraft draft;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseDepartureMetar(reply, settings, draft));
    }
}
BENCHMARK(stationParser);

// The formatter and its one sample input are fixed per registration. Each iteration builds a new
// string, so its allocation is part of the time.
void formatter(benchmark::State& state, std::string (*format)(float), float value) {
    for (auto _ : state) {
        std::string text = format(value);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK_CAPTURE(formatter, temperatureCF, formatTemperatureCF, 12.4f);
BENCHMARK_CAPTURE(formatter, windSpeed, formatWindSpeed, 12.0f);
BENCHMARK_CAPTURE(formatter, windDirection, formatWindDirection, 240.0f);
BENCHMARK_CAPTURE(formatter, headingDegrees, formatHeadingDegrees, 123.4f);
// A negative input, so the sign takes part in the formatting.
BENCHMARK_CAPTURE(formatter, degrees, formatDegrees, -122.37f);
BENCHMARK_CAPTURE(formatter, feetMetres, formatFeetMetres, 136.0f);
BENCHMARK_CAPTURE(formatter, pressureFromHpa, formatPressureFromHpa, 1013.25f);
BENCHMARK_CAPTURE(formatter, pressureFromInHg, formatPressureFromInHg, 29.92f);
BENCHMARK_CAPTURE(formatter, distanceNmKm, formatDistanceNmKm, 12.5f);
BENCHMARK_CAPTURE(formatter, distanceFtM, formatDistanceFtM, 9000.0f);
BENCHMARK_CAPTURE(formatter, visibilitySM, formatVisibilitySM, 10.0f);

// Both two-argument formatters get the same pair, 2500 and 136.
void heightFormatter(benchmark::State& state, std::string (*format)(float, float)) {
    for (auto _ : state) {
        std::string text = format(2500.0f, 136.0f);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK_CAPTURE(heightFormatter, heightAglMsl, formatHeightAglMsl);
BENCHMARK_CAPTURE(heightFormatter, baseAglMsl, formatBaseAglMsl);

// Both lookups run in each iteration, so the time reported is their sum.
void weatherGroupLookup(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(metarPhenomenonText("-SHRA BR"));
        benchmark::DoNotOptimize(precipitationAmountFromText("Heavy rain showers"));
    }
}
BENCHMARK(weatherGroupLookup);

// The inputs are filled once, outside the timed loop. Only the first two cloud layers are set; any
// others keep their defaults.
void composedMetarLine(benchmark::State& state) {
    MetarLineInputs line;
    line.icao = "EDDF";
    line.time = "2024-05-12T14:00";
    line.windDirection = 240.0f;
    line.windSpeed = 12.3f;
    line.gust = 25.0f;
    line.visibility = 6.2f;
    line.weatherGroup = "-RA";
    line.layers[0].cover = "BKN";
    line.layers[0].baseFeetAgl = 2500.0f;
    line.layers[1].cover = "OVC";
    line.layers[1].baseFeetAgl = 8000.0f;
    line.temperature = 12.4f;
    line.dewPoint = 9.6f;
    line.altimeter = 29.92f;
    for (auto _ : state) {
        std::string text = buildMetar(line);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(composedMetarLine);

} // namespace
