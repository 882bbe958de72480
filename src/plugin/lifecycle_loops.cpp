/*
 * Bodies of the five lifecycle flight loops. Each returns -1 to run again next frame, except the
 * autosave loop, which waits 60 seconds after a started save or while the plug-in is off or not
 * ready. The timer and frame-period loops publish values into the plug-in's own datarefs every
 * frame. The run-time loop waits until flight time passes 2 seconds and the main loop until it
 * passes 3 seconds. The run-time loop then does the once-per-load full reset and the atlas
 * rebuild, and the main loop runs the engine cycle and then serves pending requests.
 */
#include "core/core.h"
#include "cycle/engine_cycle.h"
#include "plugin/flight_loops.h"
#include "plugin/full_reset.h"
#include "plugin/lifecycle_state.h"
#include "plugin/request_dispatcher.h"
#include "plugin/window_actions.h"
#include "settings/settings.h"
#include "simdata/simdata.h"
#include "ui/host/window_host.h"
#include "ui/settings_window/settings_window.h"

#include <iterator>

namespace {

// SELECTED_CONNECTION_TIMEOUT 0..6 chooses the download timeout; other values keep it.
constexpr float connectionTimeoutChoices[] = {5.0f, 10.0f, 20.0f, 30.0f, 40.0f, 50.0f, 60.0f};

// Example: a choice of 3 stores 30 seconds, while -1 or 7 leaves connectionTimeoutSeconds at
// whatever it held before.
void setConnectionTimeout() {
    const std::int32_t choice = settingsValues.SELECTED_CONNECTION_TIMEOUT;
    if (choice >= 0 && choice < static_cast<std::int32_t>(std::size(connectionTimeoutChoices))) {
        connectionTimeoutSeconds.store(connectionTimeoutChoices[choice], std::memory_order_relaxed);
    }
}

} // namespace

float timerFlightLoop(float, float, int, void*) {
    flushQueuedLogLines();
    advanceTimer(frameClock.pluginTimer);
    writeDataref(datarefHandles.timer, frameClock.pluginTimer.load(std::memory_order_relaxed));
    return -1.0f;
}

float framePeriodFlightLoop(float, float, int, void*) {
    // Starts at maxFramePeriod. That value stays when the dataref is missing or reads zero, a
    // negative number or NaN, and it also caps any positive reading.
    float period = maxFramePeriod;
    if (XPLMDataRef simulatorPeriodRef = datarefHandle(DatarefId::framerate_period)) {
        const float simulatorPeriod = XPLMGetDataf(simulatorPeriodRef);
        if (simulatorPeriod > 0.0f) {
            period = simulatorPeriod > maxFramePeriod ? maxFramePeriod : simulatorPeriod;
        }
    }
    // The same clamped period is stored for the plug-in and written to the clm dataref, which
    // stays unwritten while its handle is still null before the lookup loop runs.
    frameClock.framePeriod.store(period, std::memory_order_relaxed);
    if (datarefHandles.clm != nullptr) {
        XPLMSetDataf(datarefHandles.clm, period);
    }
    return -1.0f;
}

float mainFlightLoop(float, float, int, void*) {
    // During the first 3 seconds of flight time nothing runs, not even request dispatch or the
    // start-up countdown.
    if (flightTimeSeconds() <= 3.0f) {
        return -1.0f;
    }
    CLM_TRACE("CLM0017S");
    setConnectionTimeout();
    // While turned off, only the requests are served and the countdown advances, so a turn-on
    // request can still be acted on.
    if (!pluginState.turnedOff) {
        // Raised on the first run after load or a reset, so the window comes on the second.
        if (uiState.splashActive && !lifecycleState.splashWindowCreated) {
            destroyWindowsAndAtlas();
            createFontAtlas();
            // The flag keeps this to once per enable, until resetLifecycleForFullReset clears it.
            createMainWindow(2, 1);
            lifecycleState.splashWindowCreated = 1;
        }
        // While the settings page flag stays set, the next run finds splashActive false and
        // creates no start-up window.
        uiState.splashActive = !uiState.settingsPageFlag;
        runEngineCycle();
        if (pluginState.runningTimeReadBack > 0.0f) {
            // Only for the screen-bounds record it writes while tracing.
            int left = 0, top = 0, right = 0, bottom = 0;
            computeWindowRect(left, top, right, bottom);
        }
    }
    // Runs after the engine cycle, and also while turned off; it also advances the countdown that
    // sets pluginReady.
    dispatchPendingRequests();
    CLM_TRACE("CLM0017E");
    return -1.0f;
}

float runningTimeFlightLoop(float, float, int, void*) {
    if (flightTimeSeconds() <= 2.0f) {
        return -1.0f;
    }
    CLM_TRACE("CLM0112S");
    CLM_TRACE("CLM0111S");
    advanceTimer(pluginState.runningTime);
    // The stopping time is forced to 0 on every run while the run time advances.
    pluginState.stoppingTime = 0.0f;
    writeDataref(datarefHandles.runningTime, pluginState.runningTime);
    writeDataref(datarefHandles.stoppingTime, pluginState.stoppingTime);
    // Read back: another plug-in's value in these datarefs is what the rest then sees.
    readDataref(datarefHandles.runningTime, pluginState.runningTimeReadBack);
    readDataref(datarefHandles.stoppingTime, pluginState.stoppingTimeReadBack);
    // resetLifecycleForFullReset leaves this flag set, so the resetAll inside this call does not
    // make it run again.
    if (!lifecycleState.initialResetDone) {
        resetAll();
        lifecycleState.initialResetDone = 1;
    }
    // Runs again after each full reset, because the reset clears the flag. On the first run this
    // rebuild follows the reset above within the same call.
    if (!lifecycleState.runtimeAtlasRebuilt) {
        destroyWindowsAndAtlas();
        createFontAtlas();
        lifecycleState.runtimeAtlasRebuilt = 1;
    }
    CLM_TRACE("CLM0111E");
    CLM_TRACE("CLM0112E");
    return -1.0f;
}

float autosaveFlightLoop(float, float, int, void*) {
    // Off or not ready: look again in 60 seconds.
    if (pluginState.turnedOff || !pluginState.pluginReady) {
        return 60.0f;
    }
    // The previous save still runs: try again next frame rather than wait for it here.
    return startAutosave() ? 60.0f : -1.0f;
}
