// The weather applier, as far as it stands so far.

#include "weather/live/weather_applier.h"

#include "core/core.h"

std::uint8_t exportIdle = 1;

void applyWeatherToSim() {
    CLM_TRACE("CLM0189S");
    CLM_TRACE("CLM0189E");
}

void resetWeatherApplierForFullReset() {
    exportIdle = 1;
}
