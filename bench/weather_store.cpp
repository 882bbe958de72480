// The cost of one frame's reads of the 139 live weather entries through their kept handles, as
// the weather applier and the settings window read them, against the alternatives.

#include "weather/store/weather_store.h"
#include "support/allocation_counter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>

namespace {

std::array<WeatherHandle, liveWeatherKeyCount> liveHandles() {
    std::array<WeatherHandle, liveWeatherKeyCount> handles{};
    for (std::uint32_t i = 0; i < liveWeatherKeyCount; ++i)
        handles[i] = liveWeatherHandle(liveWeatherKeys[i]);
    return handles;
}

// What a decode leaves: every entry a display text past the short-string size and a number.
void publishDecodedArea(float serial) {
    static const auto texts = [] {
        std::array<std::string, liveWeatherKeyCount> made;
        for (std::size_t i = 0; i < made.size(); ++i)
            made[i] = "14.0 C / 57.2 F at level " + std::to_string(i);
        return made;
    }();
    static WeatherDraft draft;
    takeWeatherDraft(liveWeatherTable, draft);
    for (std::uint32_t i = 0; i < liveWeatherKeyCount; ++i) {
        WeatherValue& entry = draftEntry(draft, WeatherHandle{&liveWeatherTable, i});
        entry.text = texts[i];
        entry.value = serial + static_cast<float>(i);
    }
    publishWeatherDraft(draft);
}

void reportAllocations(benchmark::State& state, std::size_t before) {
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocationsOnAllThreads.load() - before),
                           benchmark::Counter::kAvgIterations);
    state.counters["entries/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * liveWeatherKeyCount), benchmark::Counter::kIsRate);
}

// The main thread's frame: nothing was published since the last frame.
void BM_ReadLiveFrameThroughHandles(benchmark::State& state) {
    publishDecodedArea(1.0f);
    const auto handles = liveHandles();
    const std::size_t before = allocationsOnAllThreads.load();
    for (auto _ : state) {
        float sum = 0.0f;
        std::size_t characters = 0;
        for (const WeatherHandle handle : handles) {
            const WeatherValue& entry = viewWeather(handle);
            sum += entry.value;
            characters += entry.text.size();
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(characters);
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_ReadLiveFrameThroughHandles);

// The frame after the controller wrote the station distance: one entry to refresh.
void BM_ReadLiveFrameAfterOneWrite(benchmark::State& state) {
    publishDecodedArea(1.0f);
    const auto handles = liveHandles();
    const WeatherHandle distance = liveWeatherHandle("STATIONDISTANCE");
    const std::size_t before = allocationsOnAllThreads.load();
    float nm = 0.0f;
    for (auto _ : state) {
        writeWeather(distance, "12.3 NM / 22.8 KM from here", nm += 1.0f);
        float sum = 0.0f;
        for (const WeatherHandle handle : handles)
            sum += viewWeather(handle).value;
        benchmark::DoNotOptimize(sum);
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_ReadLiveFrameAfterOneWrite);

// The frame after a decoder published a whole area (a draft taken, filled and published).
void BM_PublishAreaThenReadLiveFrame(benchmark::State& state) {
    const auto handles = liveHandles();
    publishDecodedArea(0.0f);
    const std::size_t before = allocationsOnAllThreads.load();
    float serial = 0.0f;
    for (auto _ : state) {
        publishDecodedArea(serial += 1.0f);
        float sum = 0.0f;
        for (const WeatherHandle handle : handles)
            sum += viewWeather(handle).value;
        benchmark::DoNotOptimize(sum);
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_PublishAreaThenReadLiveFrame);

// The alternative: every read copies its entry out under the lock into a caller's buffer.
void BM_CopyLiveFrameUnderTheLock(benchmark::State& state) {
    publishDecodedArea(1.0f);
    const auto handles = liveHandles();
    std::array<WeatherValue, liveWeatherKeyCount> buffers{};
    for (std::size_t i = 0; i < handles.size(); ++i)
        copyWeather(handles[i], buffers[i]);
    const std::size_t before = allocationsOnAllThreads.load();
    for (auto _ : state) {
        float sum = 0.0f;
        for (std::size_t i = 0; i < handles.size(); ++i) {
            copyWeather(handles[i], buffers[i]);
            sum += buffers[i].value;
        }
        benchmark::DoNotOptimize(sum);
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_CopyLiveFrameUnderTheLock);

// What handles save: every read looks its key up (hashes it) first.
void BM_ReadLiveFrameByKey(benchmark::State& state) {
    publishDecodedArea(1.0f);
    const std::size_t before = allocationsOnAllThreads.load();
    for (auto _ : state) {
        float sum = 0.0f;
        for (const std::string_view key : liveWeatherKeys)
            sum += viewWeather(liveWeatherTable, key).value;
        benchmark::DoNotOptimize(sum);
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_ReadLiveFrameByKey);

// The settings window's local weather pass: 148 writes by key, then the page's reads.
void BM_LocalWeatherPassByKey(benchmark::State& state) {
    std::array<std::string, localWeatherKeyCount> texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = "1013.2 hPa / 29.92 inHg #" + std::to_string(i);
    const std::size_t before = allocationsOnAllThreads.load();
    for (auto _ : state) {
        for (std::size_t i = 1; i < localWeatherKeyCount; ++i)
            writeWeather(localWeatherTable, localWeatherKeys[i], texts[i], static_cast<float>(i));
        float sum = 0.0f;
        for (std::uint32_t i = 0; i < 50; ++i)
            sum += viewWeather(WeatherHandle{&localWeatherTable, i}).value;
        benchmark::DoNotOptimize(sum);
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_LocalWeatherPassByKey);

} // namespace
