// window_probe: a test plug-in that runs the window host as the plug-in core will. It registers
// the interface-scale, window-size and window-visibility loops at start and the screen watcher
// at enable, makes the font atlas at enable and the main window once the flight has run 3 s,
// answers the VR messages, and tears everything down at disable.

#include "plugin/settings_window_wiring.h"
#include "ui/host/window_host.h"

#include "core/plugin_state.h"

#include "XPLMDataAccess.h"
#include "XPLMPlugin.h"
#include "XPLMProcessing.h"
#include "XPLMUtilities.h"

#include <cstring>
#include <exception>

namespace {

// Reset at each enable, so each enable makes the main window once.
bool windowMade = false;

// Asks for the next frame until flight time passes 3 s, then makes the window once and returns 0
// so it is not called again.
float createWindowFlightLoop(float, float, int, void*) {
    static XPLMDataRef flightTime = XPLMFindDataRef("sim/time/total_flight_time_sec");
    if (XPLMGetDataf(flightTime) <= 3.0f) {
        return -1.0f;
    }
    if (!windowMade) {
        windowMade = true;
        // The list is emptied and the atlas remade before the main window is created, so the
        // window starts from a fresh atlas.
        windowList.clear();
        releaseFontAtlas();
        createFontAtlas();
        createMainWindow(xplm_WindowDecorationSelfDecorated, xplm_WindowLayerFloatingWindows);
    }
    return 0.0f;
}

// Copies at most 255 characters and always terminates, fitting the 256-byte buffers XPluginStart
// is given.
void copy(char* out, const char* text) {
    std::strncpy(out, text, 255);
    out[255] = '\0';
}

} // namespace

PLUGIN_API int XPluginStart(char* name, char* signature, char* description) {
    copy(name, "Window Probe");
    copy(signature, "cirelumo.test.window_probe");
    copy(description, "Hosts the main window for tests");
    connectSettingsWindow();
    // Registered at start and unregistered only at stop, so these three keep running across
    // disable and enable.
    XPLMRegisterFlightLoopCallback(uiScaleFlightLoop, -1.0f, nullptr);
    XPLMRegisterFlightLoopCallback(windowSizeFlightLoop, -1.0f, nullptr);
    XPLMRegisterFlightLoopCallback(windowVisibleFlightLoop, -1.0f, nullptr);
    return 1;
}

PLUGIN_API int XPluginEnable() {
    pluginState.pluginReady = 1;
    windowMade = false;
    XPLMRegisterFlightLoopCallback(screenChangeFlightLoop, -1.0f, nullptr);
    XPLMRegisterFlightLoopCallback(createWindowFlightLoop, -1.0f, nullptr);
    // Made here, and made again by createWindowFlightLoop once it creates the main window.
    createFontAtlas();
    return 1;
}

PLUGIN_API void XPluginDisable() {
    XPLMUnregisterFlightLoopCallback(createWindowFlightLoop, nullptr);
    XPLMUnregisterFlightLoopCallback(screenChangeFlightLoop, nullptr);
    // Windows and atlas go first, then the visibility flag and the screen watcher's seen and
    // just-rebuilt values are zeroed, so nothing from before the disable carries into the next
    // enable.
    windowList.clear();
    releaseFontAtlas();
    pluginState.mainWindowVisible = 0;
    screenMetrics.widthSeen = screenMetrics.heightSeen = screenMetrics.scaleSeen = 0;
    screenMetrics.widthJustRebuilt = screenMetrics.heightJustRebuilt = 0;
    screenMetrics.scaleJustRebuilt = 0;
}

PLUGIN_API void XPluginStop() {
    XPLMUnregisterFlightLoopCallback(windowVisibleFlightLoop, nullptr);
    XPLMUnregisterFlightLoopCallback(windowSizeFlightLoop, nullptr);
    XPLMUnregisterFlightLoopCallback(uiScaleFlightLoop, nullptr);
}

PLUGIN_API void XPluginReceiveMessage(XPLMPluginID, int message, void*) {
    // Entering VR moves each listed window into VR; leaving computes one rectangle and moves every
    // window out to it.
    if (message == XPLM_MSG_ENTERED_VR) {
        pluginState.inVr = 1;
        for (const auto& window : windowList) {
            window->moveIntoVr();
        }
    } else if (message == XPLM_MSG_EXITING_VR) {
        pluginState.inVr = 0;
        int left = 0, top = 0, right = 0, bottom = 0;
        computeWindowRect(left, top, right, bottom);
        for (const auto& window : windowList) {
            window->moveOutOfVr(left, top, right, bottom);
        }
    }
}
