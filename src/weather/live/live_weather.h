#pragma once
// Live weather control, as far as it stands so far: the controller's per-cycle entry, the
// enhancer of the simulator's own clouds and the airport lookups' refresh.

#include "weather/live/cloud_enhancer.h"
#include "weather/live/station_metars.h"

#include <cstdint>

// Per ready engine cycle past the warm-up, with the setting LiveWeatherSwitch.
void updateLiveWeather(std::int32_t& liveWeatherSwitch);
