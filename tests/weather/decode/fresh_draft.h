#pragma once
// A draft of a weather table as it stands at load (empty texts, values 0), whatever earlier tests
// of the same program published into the table.

#include <cstdint>

#include "weather/store/weather_store.h"

inline void takeFreshDraft(WeatherTable& table, WeatherDraft& draft) {
    takeWeatherDraft(table, draft);
    clearWeatherDraft(draft);
    for (std::uint8_t& changed : draft.changed) {
        changed = 0;
    }
}
