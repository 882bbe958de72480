#pragma once
// The five weather tables, built at load with every fixed key, and the handles of their keys.
//
// Handles are made at compile time, so a misspelt key does not build:
//     constexpr WeatherHandle metar = liveWeatherHandle("METAR");
//     constexpr auto temperatures = liveWeatherFamily<13>("TEMPERATURE"); // 00 .. 12

#include "weather/store/weather_keys.h"
#include "weather/store/weather_table.h"

#include <array>
#include <cstddef>
#include <string_view>

// The simulator's own weather around the aircraft; new entries start at 1.0.
extern WeatherTable localWeatherTable;
// The downloaded weather of the area ahead; its key set is closed (exactly 139 keys).
extern WeatherTable liveWeatherTable;
// The three airport lookups' reports.
extern WeatherTable departureStationTable;
extern WeatherTable arrivalStationTable;
extern WeatherTable alternateStationTable;

constexpr WeatherHandle localWeatherHandle(std::string_view key) {
    return fixedWeatherHandle(localWeatherTable, localWeatherKeys, key);
}
template <std::size_t Count>
constexpr std::array<WeatherHandle, Count> localWeatherFamily(std::string_view stem) {
    return fixedWeatherFamily<Count>(localWeatherTable, localWeatherKeys, stem);
}

constexpr WeatherHandle liveWeatherHandle(std::string_view key) {
    return fixedWeatherHandle(liveWeatherTable, liveWeatherKeys, key);
}
template <std::size_t Count>
constexpr std::array<WeatherHandle, Count> liveWeatherFamily(std::string_view stem) {
    return fixedWeatherFamily<Count>(liveWeatherTable, liveWeatherKeys, stem);
}

// stationTable is one of the three station tables.
constexpr WeatherHandle stationWeatherHandle(WeatherTable& stationTable, std::string_view key) {
    return fixedWeatherHandle(stationTable, stationWeatherKeys, key);
}
template <std::size_t Count>
constexpr std::array<WeatherHandle, Count> stationWeatherFamily(WeatherTable& stationTable,
                                                                std::string_view stem) {
    return fixedWeatherFamily<Count>(stationTable, stationWeatherKeys, stem);
}

// Empties the five tables (every text empty, every value 0, keys and handles kept), in the order
// local, departure, arrival, alternate, live. The body of the full reset's background task.
void clearLiveWeatherMapsTask();

// Main thread. Starts clearLiveWeatherMapsTask as the table-clearing background task, after the
// previous clearing has ended. When no worker can be started the tables are cleared at once on the
// calling thread.
void startClearLiveWeatherMapsTask();
