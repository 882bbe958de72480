#pragma once
// The weather applier, the nearest airport and the cloud enhancer against the in-process simulated
// simulator: handles resolved, baseline taken, each frame the host's frame, then the live snapshot
// and the controller's transition clock as the flight loops and the controller advance them. The
// live table is filled from recorded replies by the decoders and published as a download does.

#include "core/core.h"
#include "settings/settings.h"
#include "simdata/simdata.h"
#include "simhost.h"
#include "support/fixture_text.h"
#include "support/load_state.h"
#include "support/synthetic_area.h"
#include "support/test_paths.h"
#include "weather/decode/decode.h"
#include "weather/live/live_weather.h"
#include "weather/store/weather_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// What a finished download leaves: the METAR reply decoded into the live table, published in one
// step, and the state showing a finished download with a report.
inline void publishDecodedMetar(const std::string& reply) {
    SettingsValues settings;
    settings.onControlUseNOAAWhenAvailable = 1;
    WeatherDraft draft;
    takeWeatherDraft(liveWeatherTable, draft);
    LiveDecodeFlags flags;
    decodeLiveMetarStep(reply, settings, draft, flags);
    publishWeatherDraft(draft);
    liveWeatherState.metarPresent = flags.metarPresent;
    liveWeatherState.fetchDone = 1;
}

// The same for a whole download: METAR, forecast and elevation replies decoded for the area of
// the synthetic forecast (the point 47.5 N 8.5 E, station LSZH).
inline void publishDecodedDownload(const std::string& metarReply, const std::string& forecastReply,
                                   const std::string& elevationReply) {
    SettingsValues settings;
    settings.onControlUseNOAAWhenAvailable = 1;
    WeatherDraft draft;
    takeWeatherDraft(liveWeatherTable, draft);
    LiveDecodeState state = syntheticForecastArea();
    buildLiveWeather(metarReply, forecastReply, elevationReply, settings, draft, state);
    publishWeatherDraft(draft);
    liveWeatherState.metarPresent = state.flags.metarPresent;
    liveWeatherState.forecastPresent = state.forecastPresent;
    liveWeatherState.forecastPointElevation = state.forecastPointElevation;
    liveWeatherState.fetchDone = 1;
}

inline float liveTableValue(const char* key) {
    return viewWeather(liveWeatherTable, key).value;
}

inline void setLiveTableValue(const char* key, float value) {
    writeWeatherValue(liveWeatherTable, key, value);
}

class LiveApplyTest : public ::testing::Test {
protected:
    void SetUp() override {
        simhost::reset();
        markMainThread();
        resetRecords();
        datarefLookupFlightLoop(0.0f, 0.0f, 1, nullptr);
        simhost::setValue("sim/time/total_flight_time_sec", 30.0);
        baselineSnapshotFlightLoop(0.0f, 0.0f, 1, nullptr);
        liveSnapshotFlightLoop(0.0f, 0.0f, 1, nullptr);
    }
    void TearDown() override {
        waitForTask(TaskKind::ReportExport);
        resetRecords();
        simhost::reset();
    }

    static void resetRecords() {
        resetPluginToLoadState();
        unregisterOwnDatarefs();
        datarefHandles = DatarefHandles{};
        liveSnapshot = LiveSnapshot{};
        baselineSnapshot = BaselineSnapshot{};
        baselineTaken = 0;
        liveWeatherState = LiveWeatherState{};
        resetWeatherApplierToLoad();
        resetCloudEnhancerToLoad();
        clearLiveWeatherMapsTask();
    }

    // One frame of a live weather run: the host's frame, the snapshot, the controller's clock
    // (advanced and wrapped before it applies), then the applier.
    static void applyingFrame() {
        simhost::runFrame();
        liveSnapshotFlightLoop(0.0f, 0.0f, 1, nullptr);
        LiveWeatherState& state = liveWeatherState;
        advanceTimer(state.transitionElapsed);
        if (state.transitionElapsed >= state.transitionTime) {
            state.transitionElapsed = 0.0f;
        }
        applyWeatherToSim();
    }

    static float value(const std::string& name, int index = 0) {
        return static_cast<float>(simhost::getValue(name, index));
    }
    static std::uint64_t writes(const std::string& name) { return simhost::counters(name).writes; }
};

// The region rows the applier writes, with the target key of element 0, in writing order.
struct RegionRow {
    const char* dataref;
    int length;
    const char* firstKey;
};

inline const std::vector<RegionRow>& regionRows() {
    static const std::vector<RegionRow> rows = {
        {"sim/weather/region/cloud_base_msl_m", 3, "CLOUDALTITUDEBASE"},
        {"sim/weather/region/cloud_coverage_percent", 3, "CLOUDCOVERAGE"},
        {"sim/weather/region/cloud_tops_msl_m", 3, "CLOUDALTITUDETOPS"},
        {"sim/weather/region/cloud_type", 3, "CLOUDTYPE"},
        {"sim/weather/region/dewpoint_deg_c", 13, "DEWPOINT"},
        {"sim/weather/region/temperatures_aloft_deg_c", 13, "TEMPERATURE"},
        {"sim/weather/region/shear_direction_degt", 13, "WINDSHEARDIRECTION"},
        {"sim/weather/region/shear_speed_msc", 13, "WINDSHEAR"},
        {"sim/weather/region/turbulence", 13, "TURBULENCE"},
        {"sim/weather/region/wind_direction_degt", 13, "WINDDIRECTION"},
        {"sim/weather/region/wind_speed_msc", 13, "WINDSPEED"},
        {"sim/weather/region/temperature_altitude_msl_m", 13, "ATMOSPHEREALT"},
        {"sim/weather/region/wind_altitude_msl_m", 13, "ATMOSPHEREALT"},
        {"sim/weather/region/qnh_base_elevation", 0, "GROUNDALTITUDE"},
        {"sim/weather/region/rain_percent", 0, "PRECIPITATION"},
        {"sim/weather/region/runway_friction", 0, "RUNWAYFRICTION"},
        {"sim/weather/region/qnh_pas", 0, "PRESSURE_SL"},
        {"sim/weather/region/tropo_alt_m", 0, "ATMOSPHEREALT12"},
        {"sim/weather/region/tropo_temp_c", 0, "TEMPERATURE12"},
        {"sim/weather/region/visibility_reported_sm", 0, "VISIBILITY"},
        {"sim/weather/region/wave_amplitude", 0, nullptr}, // computed
        {"sim/weather/region/wave_dir", 0, "WINDDIRECTION00"},
        {"sim/private/controls/clouds/cirrus/scale", 0, "CIRRUSCLOUDTYPE"},
    };
    return rows;
}

// One element of a row: its dataref, element index and target key.
struct RegionQuantity {
    std::string dataref;
    int index;
    std::string key; // empty for the wave amplitude
};

inline std::vector<RegionQuantity> regionQuantities() {
    std::vector<RegionQuantity> quantities;
    for (const RegionRow& row : regionRows()) {
        if (row.length == 0) {
            quantities.push_back({row.dataref, 0, row.firstKey ? row.firstKey : ""});
            continue;
        }
        for (int i = 0; i < row.length; ++i) {
            char suffix[3] = {static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10), 0};
            quantities.push_back({row.dataref, i, std::string(row.firstKey) + suffix});
        }
    }
    return quantities;
}

// The target of a quantity as the live table and the simulator's gravity give it.
inline float regionTarget(const RegionQuantity& quantity) {
    if (quantity.key.empty()) {
        return liveTableValue("WINDSPEED00") * 2.0f * 0.27f /
               static_cast<float>(simhost::getValue("sim/weather/aircraft/gravity_mss"));
    }
    return viewWeather(liveWeatherTable, quantity.key).value;
}
