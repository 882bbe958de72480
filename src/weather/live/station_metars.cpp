/*
 * Keeps the airport METAR refresh interval and adds time toward it on each engine cycle,
 * restarting the count once the interval is reached. remainingTime is what the settings window
 * shows. No lookup is started here, so the check for a report always answers false.
 */
#include "weather/live/station_metars.h"

#include "core/core.h"

#include <iterator>

StationRefresh stationRefresh;

void setMetarRefreshChoice(int choice) {
    constexpr int choiceCount = static_cast<int>(std::size(metarRefreshIntervals));
    if (choice >= 0 && choice < choiceCount) {
        stationRefresh.metarRefreshInterval = metarRefreshIntervals[choice];
    } else if (!(stationRefresh.metarRefreshInterval > 0.0f)) {
        stationRefresh.metarRefreshInterval = metarRefreshIntervals[0];
    }
}

bool anyStationMetarPresent() {
    // No airport lookup runs yet, so none holds a report.
    return false;
}

void scheduleStationMetars() {
    CLM_TRACE("CLM0184S");
    advanceTimer(stationRefresh.refreshTimer);
    if (stationRefresh.refreshTimer >= stationRefresh.metarRefreshInterval) {
        // After the restart, remainingTime reads the full interval again.
        stationRefresh.refreshTimer = 0.0f;
    }
    stationRefresh.remainingTime =
        stationRefresh.metarRefreshInterval - stationRefresh.refreshTimer;
    CLM_TRACE("CLM0184E");
}
