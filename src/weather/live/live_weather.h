#pragma once
// What other subsystems may use of live weather: the controller's per-cycle entry and state, the
// weather applier, the nearest airport, the enhancer of the simulator's own clouds, the airport
// lookups, the weather regeneration loop, and the resets.

#include "weather/live/cloud_enhancer.h"
#include "weather/live/live_weather_report.h"
#include "weather/live/live_weather_state.h"
#include "weather/live/nearest_airport.h"
#include "weather/live/station_metars.h"
#include "weather/live/weather_applier.h"

#include <cstdint>

// For the full reset, after the baseline has been written back: the airport lookups' refresh
// cleared, and the enhancer left with nothing to restore.
void resetLiveWeatherForFullReset();
// Live weather as at load.
void resetLiveWeatherToLoad();

// Per ready engine cycle past the warm-up, with the setting LiveWeatherSwitch.
void updateLiveWeather(std::int32_t& liveWeatherSwitch);

// Start-time loop: runs "sim/operation/regen_weather" once for each weatherRegenRequest.
float regenWeatherFlightLoop(float, float, int, void*);
