#pragma once
// One whole live weather decode into a draft of the live table as it stands at load.

#include <fstream>
#include <sstream>
#include <string>

#include "fresh_draft.h"
#include "settings/settings.h"
#include "support/fixture_text.h"
#include "support/synthetic_area.h"
#include "support/test_paths.h"
#include "weather/decode/decode.h"
#include "weather/store/weather_store.h"

struct LiveRun {
    WeatherDraft draft;
    LiveDecodeState state;

    const WeatherValue& operator[](const std::string& key) { return draftValue(draft, key); }
    bool written(const std::string& key) {
        const WeatherHandle handle = findWeatherHandle(liveWeatherTable, key);
        return draft.changed.at(handle.index) != 0;
    }
};

// The area of the synthetic forecast, its transition time given.
inline LiveDecodeState syntheticArea() {
    LiveDecodeState state = syntheticForecastArea();
    state.transitionTime = 600.0f;
    return state;
}

inline void decodeLive(LiveRun& run, const std::string& metar, const std::string& forecast,
                       const std::string& elevation, const SettingsValues& settings = {}) {
    if (run.draft.table == nullptr) {
        takeFreshDraft(liveWeatherTable, run.draft);
    }
    buildLiveWeather(metar, forecast, elevation, settings, run.draft, run.state);
}
