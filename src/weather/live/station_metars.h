#pragma once
// The airport METAR lookups' refresh, as far as the engine cycle needs it so far. Main thread.

struct StationRefresh {
    float metarRefreshInterval = 0.0f; // seconds; set by the engine cycle on every ready cycle
    float refreshTimer = 0.0f;
    float remainingTime = 0.0f; // shown by the settings window
};
extern StationRefresh stationRefresh;

// Whether any of the departure, arrival and alternate lookups holds a decoded report.
bool anyStationMetarPresent();

// Per ready engine cycle past the warm-up while a lookup holds a report: counts the refresh.
void scheduleStationMetars();
