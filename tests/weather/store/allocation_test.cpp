// Counts the heap allocations made on the test's own thread, to hold the per-frame read path of
// the window and the applier to none.

#include "support/allocation_counter.h"
#include "weather/store/weather_store.h"

#include <gtest/gtest.h>

namespace {

float readLiveFrame() {
    float sum = 0.0f;
    for (std::uint32_t i = 0; i < liveWeatherKeyCount; ++i) {
        const WeatherValue& entry = viewWeather(WeatherHandle{&liveWeatherTable, i});
        sum += entry.value + static_cast<float>(entry.text.size());
    }
    return sum;
}

void publishLive(const char* text, float value) {
    static WeatherDraft draft;
    takeWeatherDraft(liveWeatherTable, draft);
    for (std::uint32_t i = 0; i < liveWeatherKeyCount; ++i)
        draftEntry(draft, WeatherHandle{&liveWeatherTable, i}) = WeatherValue{text, value};
    publishWeatherDraft(draft);
}

TEST(WeatherStoreAllocations, ReadingThroughKeptHandlesAllocatesNothingPerFrame) {
    const char* longText = "METAR EGLL 051250Z AUTO 24012G25KT 9999 FEW035 SCT250 14/08 Q1015";
    publishLive(longText, 1.0f);
    readLiveFrame(); // the main thread's copy grows once to the texts' lengths

    std::size_t before = allocationsOnThisThread;
    for (int frame = 0; frame < 10; ++frame)
        readLiveFrame();
    EXPECT_EQ(allocationsOnThisThread - before, 0u) << "frames without a change";

    // A worker publishes texts no longer than before: the refresh reuses the copy's buffers.
    publishLive("KSFO 051756Z 29012KT 10SM FEW010 16/11 A3001", 2.0f);
    before = allocationsOnThisThread;
    EXPECT_EQ(readLiveFrame(), 139.0f * (2.0f + 44.0f));
    EXPECT_EQ(allocationsOnThisThread - before, 0u) << "frame after a publish";

    // The main thread's own writes of a known key, as the window writes the local table.
    writeWeather(localWeatherTable, "TIME", "12:00:00 Local / 11:00:00 UTC", 1.0f);
    viewWeather(localWeatherHandle("TIME"));
    before = allocationsOnThisThread;
    writeWeather(localWeatherTable, "TIME", "12:00:01 Local / 11:00:01 UTC", 1.0f);
    EXPECT_EQ(viewWeather(localWeatherHandle("TIME")).text, "12:00:01 Local / 11:00:01 UTC");
    EXPECT_EQ(allocationsOnThisThread - before, 0u) << "write by key, then read";

    clearLiveWeatherMapsTask();
}

} // namespace
