#include "weather/live/live_weather.h"

void resetLiveWeatherForFullReset() {
    stationRefresh = StationRefresh{};
    resetWeatherApplierForFullReset();
    resetNearestAirportForFullReset();
    // The baseline has just been written back: the enhancer has nothing left to restore.
    enhancerRestored = 1;
}

void resetLiveWeatherToLoad() {
    resetLiveWeatherForFullReset();
    enhancerCirrusTarget = 1.0f;
}
