// The store's instances, built at load in this order before any entry point runs.

#include "weather/store/weather_tables.h"
#include "weather/store/backward_area_weather.h"

#include "core/core.h"

#include <system_error>

// The local table accepts new keys, which start at 1.0; the live table's key set is closed, so an
// unknown key there is refused rather than inserted.
WeatherTable localWeatherTable("localWeatherTable", localWeatherKeys, 1.0f, true);
WeatherTable liveWeatherTable("liveWeatherTable", liveWeatherKeys, 0.0f, false);
// The three station tables share one key set, which is why station handles take the table as an
// argument.
WeatherTable departureStationTable("departureStationTable", stationWeatherKeys, 0.0f, true);
WeatherTable arrivalStationTable("arrivalStationTable", stationWeatherKeys, 0.0f, true);
WeatherTable alternateStationTable("alternateStationTable", stationWeatherKeys, 0.0f, true);

std::array<WeatherValue, backwardAreaRecordCount> backwardAreaWeather{};

namespace {

WeatherValue spareBackwardAreaRecord;

} // namespace

void clearLiveWeatherMapsTask() {
    clearWeatherTable(localWeatherTable);
    clearWeatherTable(departureStationTable);
    clearWeatherTable(arrivalStationTable);
    clearWeatherTable(alternateStationTable);
    clearWeatherTable(liveWeatherTable);
}

void startClearLiveWeatherMapsTask() {
    // A clearing still running ends in a moment: the new one follows it.
    waitForTask(TaskKind::TableClearing);
    // After the wait the kind is free, so a refused launch means no worker could be started; the
    // tables are then cleared here on the calling thread.
    if (!launchTask(TaskKind::TableClearing, clearLiveWeatherMapsTask)) {
        clearLiveWeatherMapsTask();
    }
}

std::size_t reportUnknownBackwardAreaKey(std::string_view key) {
    reportUnknownWeatherKey(liveWeatherTable, key);
    // An index one past the last record, which backwardAreaRecord answers with the spare record.
    return backwardAreaRecordCount;
}

WeatherValue& backwardAreaRecord(std::size_t index) {
    if (index < backwardAreaRecordCount)
        return backwardAreaWeather[index];
    // The spare is reset on every out-of-range call, so a write made through an earlier call never
    // shows in the next read.
    spareBackwardAreaRecord = WeatherValue{};
    return spareBackwardAreaRecord;
}

void copyLiveWeatherToBackwardArea() {
    constexpr std::size_t distance = backwardAreaIndex("STATIONDISTANCE");
    constexpr std::size_t heading = backwardAreaIndex("STATIONHEADING");
    // One lock for the whole loop, so every record comes from one state of the table. Record i
    // takes live entry i, which relies on the fixed keys sitting first in key-set order. Distance
    // and heading are left as they were.
    std::lock_guard<std::mutex> lock(liveWeatherTable.mutex);
    for (std::size_t i = 0; i < backwardAreaRecordCount; ++i) {
        if (i != distance && i != heading)
            backwardAreaWeather[i] = liveWeatherTable.entries[i].shared;
    }
}
