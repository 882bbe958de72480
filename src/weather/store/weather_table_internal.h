#pragma once
// Shared between the table and its drafts; not for other subsystems.

#include "weather/store/weather_table.h"

// Moves the table's version; call under the table's lock. Returns the new version.
std::uint64_t markTableChanged(WeatherTable& table);

// The entry position of a key, or noWeatherEntry; inserts and reports as findWeatherHandle does.
// Call without the table's lock.
std::uint32_t lookUpWeatherKey(WeatherTable& table, std::string_view key);
