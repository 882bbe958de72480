/*
 * Brings the plug-in back to its just-started state without unloading anything. It clears the live
 * weather maps in a task and drops any time nudge under way. It zeroes the warm-up requests with
 * their issued bytes, the timers and the window flags, and ends by raising a fresh weather
 * regeneration.
 */
#include "engine/full_reset.h"

#include "core/core.h"
#include "engine/engine_cycle.h"
#include "plugin/plugin.h"
#include "ui/settings_window/settings_window.h"
#include "weather/store/weather_store.h"

void resetAll() {
    startClearLiveWeatherMapsTask();
    // A nudge under way puts the simulator's clock back before its request goes.
    dropTimeNudge();
    weatherRegenRequest = 0;
    engineCycleState.regenIssued = 0;
    engineCycleState.nudgeIssued = 0;
    timeNudgeRequest = 0;
    pluginState.pluginReady = 0;
    rearmTracePoints();

    pluginState.runningTime = 0.0f;
    pluginState.runningTimeReadBack = 0.0f;
    pluginState.startupCountdown = 0.0f;
    pluginState.stoppingTime = 0.0f;
    pluginState.stoppingTimeReadBack = 0.0f;
    pluginState.mainWindowVisible = 0;
    pluginState.inVr = 0;
    pluginState.runtimeAtlasRebuilt = 0;
    pluginState.splashWindowCreated = 0;
    // Cleared so that the next ready engine cycle loads the settings file again.
    engineCycleState.settingsLoaded = 0;
    fogClipWritten = 0;
    uiState.settingsPageReached = 0;
    uiState.splashActive = 0;
    uiState.splashHidden = 0;

    weatherRegenRequest = 1;
}
