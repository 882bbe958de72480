#include "weather/live/live_weather.h"

#include "weather/live/live_weather_download.h"

void abandonLiveWeatherTasks() {
    abandonLiveWeatherDownload();
    abandonStationLookups();
}

void resetLiveWeatherForFullReset() {
    abandonLiveWeatherTasks();
    // The settled timer is the one field the full reset leaves.
    const float settledTimer = liveWeatherState.settledTimer;
    liveWeatherState = LiveWeatherState{};
    liveWeatherState.settledTimer = settledTimer;
    liveWeatherState.forecastPointElevation = 0.0f;
    liveWeatherExchange = LiveWeatherExchange{};
    resetStationLookupsForFullReset();
    resetWeatherApplierForFullReset();
    resetNearestAirportForFullReset();
    // The baseline has just been written back: the enhancer has nothing left to restore.
    resetCloudEnhancerForFullReset();
}

void resetLiveWeatherToLoad() {
    resetLiveWeatherForFullReset();
    liveWeatherState = LiveWeatherState{};
    resetWeatherApplierToLoad();
    resetCloudEnhancerToLoad();
}
