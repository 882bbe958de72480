// Many values of a table read in one step: on the main thread from its copy, refreshed once when
// the table moved; on another thread under the lock; never a mix of two publications.

#include "weather/store/weather_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

std::unique_ptr<WeatherTable> freshStationTable() {
    return std::make_unique<WeatherTable>("station", stationWeatherKeys, stationWeatherKeyCount,
                                          0.0f, true);
}

TEST(ViewWeatherValues, ReadsTheValuesAtTheIndicesAfterEachChange) {
    auto table = freshStationTable();
    const std::vector<std::uint32_t> indices = {3, 0, 26, 3, 500};
    std::vector<float> out(indices.size(), -1.0f);
    viewWeatherValues(*table, indices.data(), indices.size(), out.data());
    EXPECT_EQ(out, (std::vector<float>{0, 0, 0, 0, 0}));

    writeWeather(WeatherHandle{table.get(), 3}, "47.5", 47.5f);
    writeWeatherValue(WeatherHandle{table.get(), 26}, 180.0f);
    viewWeatherValues(*table, indices.data(), indices.size(), out.data());
    EXPECT_EQ(out, (std::vector<float>{47.5f, 0, 180.0f, 47.5f, 0}));

    // A key added after load is read by its index too.
    const WeatherHandle added = findWeatherHandle(*table, "EXTRA");
    writeWeatherValue(added, 7.0f);
    const std::uint32_t addedIndex = added.index;
    float value = 0.0f;
    viewWeatherValues(*table, &addedIndex, 1, &value);
    EXPECT_EQ(value, 7.0f);

    // From another thread: the shared entries under the lock.
    std::vector<float> offThread(indices.size(), -1.0f);
    std::async(std::launch::async, [&] {
        viewWeatherValues(*table, indices.data(), indices.size(), offThread.data());
    }).get();
    EXPECT_EQ(offThread, out);
}

TEST(ViewWeatherValues, AllValuesOfOneReadComeFromOnePublication) {
    auto table = freshStationTable();
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        WeatherDraft draft;
        takeWeatherDraft(*table, draft);
        float round = 0.0f;
        while (!stop.load()) {
            round = round + 1.0f;
            for (std::uint32_t i = 0; i < stationWeatherKeyCount; ++i) {
                draftEntry(draft, WeatherHandle{table.get(), i}).value = round;
            }
            publishWeatherDraft(draft);
        }
    });
    std::vector<std::uint32_t> indices;
    for (std::uint32_t i = 0; i < stationWeatherKeyCount; ++i) {
        indices.push_back(i);
    }
    std::vector<float> out(indices.size());
    int mixed = 0;
    for (int read = 0; read < 2000; ++read) {
        viewWeatherValues(*table, indices.data(), indices.size(), out.data());
        for (float v : out) {
            mixed += v == out.front() ? 0 : 1;
        }
    }
    stop.store(true);
    writer.join();
    EXPECT_EQ(mixed, 0);
}

} // namespace
