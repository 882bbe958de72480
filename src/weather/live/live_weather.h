#pragma once
// Live weather control, as far as it stands so far: the controller's per-cycle entry, the
// enhancer of the simulator's own clouds, the airport lookups' refresh, the weather regeneration
// the warm-up asks for and the two flight loops the lifecycle registers.

#include "weather/live/cloud_enhancer.h"
#include "weather/live/live_weather_state.h"
#include "weather/live/station_metars.h"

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
// Enable-time loops: the nearest-airport refresh (every 10 s) and the cloud watch (every 20 s).
float nearestAirportFlightLoop(float, float, int, void*);
float cloudWatchFlightLoop(float, float, int, void*);
