/*
 * Runs the per-frame warm-up while the plug-in is ready and not turned off: it loads the settings
 * file on the first such frame, raises a weather regeneration once and later a time nudge once,
 * and updates live weather after warm-up. The issued bytes in engineCycleState keep each request
 * to one until they are cleared.
 */
#include "engine/engine_cycle.h"

#include "core/core.h"
#include "engine/engine.h"
#include "plugin/plugin_state.h"
#include "settings/settings.h"
#include "weather/live/live_weather.h"

EngineCycleState engineCycleState;
float fogClipScaleCurrent = 1.0f;
std::uint8_t fogClipWritten = 0;

void runEngineCycle() {
    CLM_TRACE("CLM0083S");
    if (!pluginState.turnedOff && pluginState.pluginReady) {
        const float flightTime = liveSnapshot.total_flight_time_sec;
        const float countdown = pluginState.startupCountdown;
        // A regeneration still pending from an earlier frame also holds back the nudge below.
        bool regenPending = weatherRegenRequest != 0;
        if (flightTime > warmUpDelay && countdown > warmUpDelay && !engineCycleState.regenIssued) {
            weatherRegenRequest = 1;
            engineCycleState.regenIssued = 1;
            regenPending = true;
        }
        // With warmUpDelay 19 the nudge needs both values above 38 seconds, and it waits while any
        // regeneration is pending, including one raised just above.
        if (flightTime > 2.0f * warmUpDelay && countdown > 2.0f * warmUpDelay &&
            !engineCycleState.nudgeIssued && !regenPending) {
            timeNudgeRequest = 1;
            engineCycleState.nudgeIssued = 1;
        }
        if (!engineCycleState.settingsLoaded) {
            loadSettingsFile();
            engineCycleState.settingsLoaded = 1;
        }
        if (flightTime > warmUpDelay && countdown > warmUpDelay) {
            updateLiveWeather(settingsValues.LiveWeatherSwitch);
        }
    }
    CLM_TRACE("CLM0083E");
}
