// The live weather controller, as far as it stands so far.

#include "weather/live/live_weather.h"

#include "XPLMUtilities.h"
#include "core/core.h"
#include "simdata/simdata.h"

void updateLiveWeather(std::int32_t&) {
    CLM_TRACE("CLM0193S");
    CLM_TRACE("CLM0193E");
}

float regenWeatherFlightLoop(float, float, int, void*) {
    if (weatherRegenRequest) {
        CLM_TRACE("CLM0115S");
        if (XPLMCommandRef regen = XPLMFindCommand("sim/operation/regen_weather")) {
            XPLMCommandOnce(regen);
        }
        weatherRegenRequest = 0;
        CLM_TRACE("CLM0115E");
    }
    return -1.0f;
}
