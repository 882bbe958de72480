// The five entry points the simulator calls.

#include "XPLMDefs.h"
#include "XPLMPlugin.h"
#include "XPLMUtilities.h"
#include "core/core.h"
#include "cycle/engine_cycle.h"
#include "engine/engine.h"
#include "plugin/commands.h"
#include "plugin/flight_loops.h"
#include "plugin/full_reset.h"
#include "plugin/plugins_menu.h"
#include "plugin/request_dispatcher.h"
#include "plugin/settings_window_wiring.h"
#include "plugin/start_up.h"
#include "plugin/window_actions.h"
#include "settings/settings.h"
#include "simdata/simdata.h"
#include "ui/host/window_host.h"
#include "weather/live/live_weather.h"
#include "weather/store/weather_store.h"

#include <cstdio>
#include <string>

namespace {

// The simulator's name, signature and description buffers hold 256 bytes.
constexpr std::size_t identityBufferSize = 256;

void fillIdentity(char* out, const char* text) {
    if (out) {
        std::snprintf(out, identityBufferSize, "%s", text);
    }
}

void identifyAndRegister(char* outName, char* outSignature, char* outDescription) {
    CLM_TRACE("CLM0001S");
    writeSimulatorLog(pluginName);
    CLM_TRACE("CLM0209S");
    CLM_TRACE("CLM0209E");
    CLM_TRACE("CLM0210S");
    fillIdentity(outName, pluginName);
    fillIdentity(outSignature, pluginSignature);
    fillIdentity(outDescription, pluginDescription);
    CLM_TRACE("CLM0210E");
    CLM_TRACE("CLM0211S");
    XPLMEnableFeature("XPLM_USE_NATIVE_PATHS", 1);
    createPluginsMenu();
    connectSettingsWindow();
    CLM_TRACE("CLM0211E");
    resetModes();
    CLM_TRACE("CLM0212S");
    registerTimerDataref();
    createCommands();
    CLM_TRACE("CLM0212E");
    registerStartTimeLoops();
    CLM_TRACE("CLM0001E");
}

} // namespace

PLUGIN_API int XPluginStart(char* outName, char* outSignature, char* outDescription) {
    markMainThread();
    // The task workers are started here and at the enable, never in a frame.
    guardCallback("XPluginStart (workers)", [] { startTaskWorkers(); });
    // The settings files come first; whatever they meet, the plug-in still starts.
    guardCallback("XPluginStart (settings)", [] { prepareSettingsAtStart(); });
    guardCallback("XPluginStart (network)", [] { startLiveWeatherNetwork(); });
    guardCallback("XPluginStart",
                  [&] { identifyAndRegister(outName, outSignature, outDescription); });
    return 1;
}

PLUGIN_API int XPluginEnable(void) {
    guardCallback("XPluginEnable", [] {
        CLM_TRACE("CLM0005S");
        // Again after a disable, which ended them.
        startTaskWorkers();
        resetModes();
        pluginState.turnedOff = 0;
        registerEnableTimeLoops();
        // The main loop creates the window, not this.
        createFontAtlas();
        CLM_TRACE("CLM0005E");
    });
    return 1;
}

PLUGIN_API void XPluginDisable(void) {
    guardCallback("XPluginDisable", [] {
        CLM_TRACE("CLM0006S");
        resetModes();
        saveSettingsFile();
        destroyWindowsAndAtlas();
        unregisterEnableTimeLoops();
        resetAll();
        pluginState.turnedOff = 1;
        // No background task, and no worker, outlives the disable.
        finishAllTasks();
        flushQueuedLogLines();
        CLM_TRACE("CLM0006E");
    });
}

PLUGIN_API void XPluginStop(void) {
    guardCallback("XPluginStop", [] {
        CLM_TRACE("CLM0007S");
        resetModes();
        saveSettingsFile();
        unregisterStartTimeLoops();
        // Nothing the simulator could call may point into the library once it is unloaded.
        removeCommandHandlers();
        destroyPluginsMenu();
        unregisterOwnDatarefs();
        finishAllTasks();
        stopLiveWeatherNetwork();
        flushQueuedLogLines();
        CLM_TRACE("CLM0007E");
    });
}

PLUGIN_API void XPluginReceiveMessage(XPLMPluginID, int message, void*) {
    guardCallback("XPluginReceiveMessage", [&] {
        CLM_TRACE("CLM0011S");
        if (message == XPLM_MSG_ENTERED_VR) {
            pluginState.inVr = 1;
            moveWindowsIntoVr();
        } else if (message == XPLM_MSG_EXITING_VR) {
            pluginState.inVr = 0;
            moveWindowsOutOfVr();
        }
        CLM_TRACE("CLM0011E");
    });
}
