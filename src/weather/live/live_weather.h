#pragma once
// What other subsystems may use of live weather: the controller's per-cycle entry and state, the
// downloads' network set-up, the weather applier, the nearest airport, the enhancer of the
// simulator's own clouds, the airport lookups, the weather regeneration loop, and the resets.

#include "weather/live/cloud_enhancer.h"
#include "weather/live/live_weather_report.h"
#include "weather/live/live_weather_state.h"
#include "weather/live/nearest_airport.h"
#include "weather/live/station_lookups.h"
#include "weather/live/weather_applier.h"

#include <cstdint>
#include <string>

// At plug-in start, before any download, on the main thread: libcurl's global set-up, with
// libcurl kept loaded for the rest of the process where it can be (so that an ended transfer
// need not wait for its name lookup); the two service servers read from the environment
// (CIRELUMO_METAR_SERVER, CIRELUMO_FORECAST_SERVER), a value that is no http(s) server ignored
// with a line in the simulator's log; and the waker through which the disable and the stop end
// every transfer under way at once.
void startLiveWeatherNetwork();
// At plug-in stop, once no download runs any more: the waker removed; libcurl's global clean-up
// unless libcurl is kept loaded.
void stopLiveWeatherNetwork();

// For the full reset, first of all: every download and lookup under way is superseded, so that
// none of them publishes into the tables the reset empties.
void abandonLiveWeatherTasks();
// For the full reset, after the baseline has been written back: the controller's state and
// exchange texts as at load (but the settled timer, the backward area and the forecast point's
// elevation, which becomes 0), the airport lookups idle with no airport, the applier and the
// nearest airport reset, and the enhancer left with nothing to restore.
void resetLiveWeatherForFullReset();
// Live weather as at load.
void resetLiveWeatherToLoad();

// Per ready engine cycle past the warm-up, with the setting LiveWeatherSwitch (1: on).
void updateLiveWeather(std::int32_t& liveWeatherSwitch);

// The controller's steps, called by updateLiveWeather: the point one transition time ahead and
// its station, with the decision whether the area changes; the airport nearest a point (within
// 40 NM of the aircraft, else the point itself with no identifier); and the area's reset, which
// moves the current area into the backward area when a new one is chosen.
void selectStationAhead();
void findNearestStation(float latitude, float longitude, float& stationLatitude,
                        float& stationLongitude, std::string& icao, std::string& name);
void resetLiveWeather();

// Start-time loop: runs "sim/operation/regen_weather" once for each weatherRegenRequest.
float regenWeatherFlightLoop(float, float, int, void*);
