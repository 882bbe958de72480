// Built also with ThreadSanitizer: the full reset's clearing runs while a decoder publishes, a
// station lookup writes and the text report copies out, and the main thread reads every frame.

#include "core/background_tasks.h"
#include "weather/store/weather_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>

namespace {

// Long enough to live on the heap, so that a torn copy would show.
std::string textFor(long serial) {
    return "decoded entry, serial number " + std::to_string(serial) + " of the worker";
}

// A writer sets a text and its value together, and clearing sets both to empty; an entry seen
// with the text of one write and the value of another was read half-written.
bool isWhole(const WeatherValue& entry) {
    if (entry.text.empty())
        return entry.value == 0.0f;
    return entry.text == textFor(static_cast<long>(entry.value));
}

TEST(WeatherStoreThreads, ClearingWhileWorkersWriteAndTheMainThreadReads) {
    clearLiveWeatherMapsTask();
    backwardAreaWeather.fill(WeatherValue{});

    std::atomic<bool> stop{false};
    std::atomic<long> publishes{0};
    std::atomic<long> clearings{0};
    std::atomic<long> tornSeenByReport{0};

    // The live weather decoder: a private copy published in one step.
    auto decoder = std::async(std::launch::async, [&] {
        WeatherDraft draft;
        for (long serial = 1; !stop; ++serial) {
            takeWeatherDraft(liveWeatherTable, draft);
            for (std::uint32_t i = 0; i < liveWeatherKeyCount; ++i) {
                if (liveWeatherKeys[i] != "STATIONDISTANCE" &&
                    liveWeatherKeys[i] != "STATIONHEADING")
                    draftEntry(draft, liveWeatherKeys[i]) =
                        WeatherValue{textFor(serial), static_cast<float>(serial)};
            }
            publishWeatherDraft(draft);
            ++publishes;
        }
    });
    // An airport lookup: clears its table, then writes entry by entry.
    auto lookup = std::async(std::launch::async, [&] {
        for (long serial = 1; !stop; ++serial) {
            clearWeatherTable(departureStationTable);
            for (std::string_view key : stationWeatherKeys)
                writeWeather(departureStationTable, key, textFor(serial),
                             static_cast<float>(serial));
        }
    });
    // Clearing tasks besides the ones the main thread starts.
    auto clearer = std::async(std::launch::async, [&] {
        while (!stop) {
            clearLiveWeatherMapsTask();
            ++clearings;
        }
    });
    // The text report: copies entries out on its own thread.
    auto report = std::async(std::launch::async, [&] {
        WeatherValue copied;
        while (!stop) {
            for (std::uint32_t i = 0; i < liveWeatherKeyCount; ++i) {
                copyWeather(WeatherHandle{&liveWeatherTable, i}, copied);
                if (!isWhole(copied))
                    ++tornSeenByReport;
            }
            if (!isWhole(viewWeather(liveWeatherHandle("METAR"))))
                ++tornSeenByReport;
        }
    });

    const auto distance = liveWeatherHandle("STATIONDISTANCE");
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    long frame = 0;
    long tornSeenByMain = 0;
    for (; frame < 300 || publishes < 50 || clearings < 50; ++frame) {
        ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "workers made no progress";
        for (std::uint32_t i = 0; i < liveWeatherKeyCount; ++i) {
            if (!isWhole(viewWeather(WeatherHandle{&liveWeatherTable, i})))
                ++tornSeenByMain;
        }
        for (std::uint32_t i = 0; i < stationWeatherKeyCount; ++i) {
            if (!isWhole(viewWeather(WeatherHandle{&departureStationTable, i})))
                ++tornSeenByMain;
        }
        writeWeather(distance, textFor(frame), static_cast<float>(frame));
        writeWeather(localWeatherTable, "TIME", textFor(frame), static_cast<float>(frame));
        copyLiveWeatherToBackwardArea();
        for (const WeatherValue& record : backwardAreaWeather) {
            if (!isWhole(record))
                ++tornSeenByMain;
        }
        if (frame % 25 == 0) { // two resets in one frame: the second waits for the first clearing
            startClearLiveWeatherMapsTask();
            startClearLiveWeatherMapsTask();
        }
    }
    stop = true;
    decoder.get();
    lookup.get();
    clearer.get();
    report.get();
    waitForTask(TaskKind::TableClearing);

    EXPECT_EQ(tornSeenByMain, 0);
    EXPECT_EQ(tornSeenByReport, 0);
    EXPECT_EQ(weatherEntryCount(liveWeatherTable), liveWeatherKeyCount);
    EXPECT_EQ(weatherEntryCount(departureStationTable), stationWeatherKeyCount);

    clearLiveWeatherMapsTask();
    for (std::uint32_t i = 0; i < liveWeatherKeyCount; ++i) {
        EXPECT_EQ(viewWeather(WeatherHandle{&liveWeatherTable, i}).text, "");
        EXPECT_EQ(viewWeather(WeatherHandle{&liveWeatherTable, i}).value, 0.0f);
    }
    backwardAreaWeather.fill(WeatherValue{});
}

TEST(WeatherStoreThreads, TheClearingTaskEmptiesAllFiveTables) {
    WeatherTable* tables[] = {&localWeatherTable, &liveWeatherTable, &departureStationTable,
                              &arrivalStationTable, &alternateStationTable};
    for (WeatherTable* table : tables) {
        for (std::uint32_t i = 0; i < table->fixedKeyCount; ++i)
            writeWeather(WeatherHandle{table, i}, "before the reset", 5.0f);
    }
    startClearLiveWeatherMapsTask();
    waitForTask(TaskKind::TableClearing);
    for (WeatherTable* table : tables) {
        SCOPED_TRACE(table->name);
        EXPECT_EQ(weatherEntryCount(*table), table->fixedKeyCount);
        for (std::uint32_t i = 0; i < table->fixedKeyCount; ++i) {
            EXPECT_EQ(viewWeather(WeatherHandle{table, i}).text, "");
            EXPECT_EQ(viewWeather(WeatherHandle{table, i}).value, 0.0f);
        }
    }
}

} // namespace
