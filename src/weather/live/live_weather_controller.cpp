#include "core/trace.h"
#include "weather/live/live_weather.h"

void updateLiveWeather(std::int32_t&) {
    CLM_TRACE("CLM0193S");
    CLM_TRACE("CLM0193E");
}
