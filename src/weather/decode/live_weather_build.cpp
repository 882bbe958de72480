/*
 * Runs the live decode steps in a fixed order. It returns false when the METAR step fails or a
 * stop request is seen after the forecast step, and then leaves the draft half-made.
 */
#include "weather/decode/live_weather_build.h"

#include "core/core.h"
#include "weather/decode/forecast_steps.h"
#include "weather/decode/level_model.h"
#include "weather/decode/live_clouds.h"

bool buildLiveWeather(const std::string& metarReply, const std::string& forecastReply,
                      const std::string& elevationReply, const SettingsValues& settings,
                      WeatherDraft& liveDraft, LiveDecodeState& state) {
    CLM_TRACE("CLM0186S");
    if (!decodeLiveMetarStep(metarReply, settings, liveDraft, state.flags)) {
        return false;
    }

    decodeElevationStep(elevationReply, state);
    ForecastHourValues hour;
    ForecastReply reply;
    const bool forecastRead = decodeForecastStep(forecastReply, state, hour, reply);
    // A stopped read of either reply looks like one that did not come: the decode ends here.
    if (taskStopRequested()) {
        return false;
    }
    if (forecastRead) {
        // Level entries are written only when the forecast step reports a read.
        writeLevelEntries(hour, liveDraft);
    }
    // The ground fallback applies only to an area with an accepted forecast and no report.
    if (!state.flags.metarPresent && state.forecastPresent) {
        writeGroundFallback(hour, settings, state, liveDraft);
    }
    overrideVisibility(hour, liveDraft);

    // The level model needs the ground values and levels in place, and the cloud section, run
    // last, reads the ground values it works on.
    applyLevelModel(settings, liveDraft);
    writeLiveClouds(hour, settings, state, liveDraft);
    CLM_TRACE("CLM0186E");
    return true;
}
