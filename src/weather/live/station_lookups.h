#pragma once
// The METAR lookups of the departure, arrival and alternate airports of the Weather Search page:
// a launcher per airport, a download per lookup on a worker, and the scheduler that relaunches
// them at the chosen interval and keeps each airport's distance and bearing from the aircraft.
//
// The records are the main thread's. A lookup's worker works on copies taken at launch and hands
// its reply and result over when it ends; the main thread takes them over on its next frame
// (serviceStationLookups). A launch while the airport's previous lookup still runs waits for the
// next frame on which the slot is free; the previous lookup's result is never taken.

#include "weather/store/weather_store.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

struct StationLookupTask;

struct StationMetarLookup {
    std::string icao;         // the airport's ICAO as its Weather Search field holds it
    std::string url;          // the METAR query of the last launch
    std::string reply;        // the METAR reply of the last lookup that ended with one
    std::uint8_t busy = 0;    // the lookup runs (or waits for its slot)
    std::uint8_t done = 0;    // the lookup has ended; the window clears it after a failure
    std::uint8_t present = 0; // the reply held a METAR and it was decoded

    // The lookup's own: a launch waiting for the slot, the task under way, and the generation
    // that each new launch and each reset moves, so that a superseded task publishes nothing.
    std::uint8_t launchPending = 0;
    std::shared_ptr<StationLookupTask> task;
    std::atomic<std::uint32_t> generation{0};
};

extern StationMetarLookup departureLookup;
extern StationMetarLookup arrivalLookup;
extern StationMetarLookup alternateLookup;

// The launchers, main thread, each looking up the airport its lookup's icao names, by one rule
// for every launch (Get, Redownload METARS Now, the scheduled refresh): the icao loses its white
// space, and what is left goes upper-cased into the request when it is 1 to 7 letters and digits;
// the airport's table is emptied and the lookup is busy until it ends. Anything else is refused:
// no request, the table emptied and the lookup ended without a report (the window shows its
// failure text), false.
bool startDepartureMetarLookup();
bool startArrivalMetarLookup();
bool startAlternateMetarLookup();

// Removes every white-space character (" \t\n\v\f\r") from a typed identifier in place.
void removeWhiteSpace(std::string& text);

// The refresh of the lookups.
struct StationRefresh {
    float timer = 0.0f;          // seconds since the last scheduled relaunch
    float interval = 0.0f;       // seconds between relaunches
    float displayedTimer = 0.0f; // timer as the last scheduler call left it, for the window
};
extern StationRefresh stationRefresh;

// Per ready engine cycle: the refresh interval from the setting
// weatherSearchTimeUpdateItems_Current (0..4: 3600, 1800, 900, 600, 300 s); any other value gives
// 3600 s, never a zero interval that would relaunch on every frame.
void setMetarRefreshChoice(int choice);

// Per ready engine cycle past the warm-up: takes over the lookups that ended and starts those
// waiting for their slot. Main thread; never waits.
void serviceStationLookups();

// Whether any of the three lookups holds a decoded report.
bool anyStationMetarPresent();

// Per ready engine cycle past the warm-up while a lookup holds a report: relaunches every airport
// whose icao is not blank once the interval has passed, and writes each decoded airport's distance
// and bearing from the aircraft.
void scheduleStationMetars();

// For the full reset: every lookup idle with no airport, its running task (if any) superseded,
// the refresh zeroed. The tables are emptied by the reset's own task.
void resetStationLookupsForFullReset();
// Main thread: every lookup's task superseded (it publishes nothing from now on), so that a reset
// can empty the tables after it.
void abandonStationLookups();
