#include "weather/live/station_metars.h"

#include "core/smoothing.h"
#include "core/trace.h"

StationRefresh stationRefresh;

bool anyStationMetarPresent() {
    // No airport lookup runs yet, so none holds a report.
    return false;
}

void scheduleStationMetars() {
    CLM_TRACE("CLM0184S");
    advanceTimer(stationRefresh.refreshTimer);
    if (stationRefresh.refreshTimer >= stationRefresh.metarRefreshInterval) {
        stationRefresh.refreshTimer = 0.0f;
    }
    stationRefresh.remainingTime =
        stationRefresh.metarRefreshInterval - stationRefresh.refreshTimer;
    CLM_TRACE("CLM0184E");
}
