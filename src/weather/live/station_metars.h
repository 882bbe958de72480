#pragma once
// The airport METAR lookups' refresh, as far as the engine cycle needs it so far. Main thread.

struct StationRefresh {
    float metarRefreshInterval = 0.0f; // seconds; set by the engine cycle on every ready cycle
    float refreshTimer = 0.0f;
    float remainingTime = 0.0f; // shown by the settings window
};
extern StationRefresh stationRefresh;

// The station METAR refresh choices 0..4, in seconds; the first also stands in for a choice
// outside the list while no valid one has been made.
constexpr float metarRefreshIntervals[] = {3600.0f, 1800.0f, 900.0f, 600.0f, 300.0f};

// Per ready engine cycle: the refresh interval from the setting
// weatherSearchTimeUpdateItems_Current (0..4); another value keeps the interval, and never leaves
// it 0, which would start the lookups again on every frame.
void setMetarRefreshChoice(int choice);

// Whether any of the departure, arrival and alternate lookups holds a decoded report.
bool anyStationMetarPresent();

// Per ready engine cycle past the warm-up while a lookup holds a report: counts the refresh.
void scheduleStationMetars();
