#pragma once
// The live weather of the previous area, kept when the controller moves to a new area so that the
// window can show it. Plain records, one per live key except CIRRUSCLOUDTYPE, in live key order;
// main thread only.

#include "weather/store/weather_keys.h"
#include "weather/store/weather_value.h"

#include <array>
#include <cstddef>
#include <string_view>

inline constexpr std::size_t backwardAreaRecordCount = 138;

// The previous area's cirrus is not kept; it is the last live key, so record i is live key i.
static_assert(liveWeatherKeys[backwardAreaRecordCount] == "CIRRUSCLOUDTYPE");
static_assert(backwardAreaRecordCount + 1 == liveWeatherKeyCount);

extern std::array<WeatherValue, backwardAreaRecordCount> backwardAreaWeather;

// Counts a key that names no record; gives backwardAreaRecordCount. Not constexpr on purpose, so
// that a misspelt key in a compile-time index stops the build.
std::size_t reportUnknownBackwardAreaKey(std::string_view key);

// The record index of a live key, best made at compile time:
//     constexpr std::size_t backwardMetar = backwardAreaIndex("METAR");
constexpr std::size_t backwardAreaIndex(std::string_view key) {
    for (std::size_t i = 0; i < backwardAreaRecordCount; ++i) {
        if (liveWeatherKeys[i] == key)
            return i;
    }
    return reportUnknownBackwardAreaKey(key);
}

// The record at index; an index past the records reaches a spare record that nothing reads.
WeatherValue& backwardAreaRecord(std::size_t index);

// Main thread. Copies the live table's entries into the records, text and value together, in one
// step under the live table's lock; STATIONDISTANCE and STATIONHEADING keep what the controller
// last wrote there.
void copyLiveWeatherToBackwardArea();
