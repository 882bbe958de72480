/*
 * Keeps the windows as plain records. Creating the main window reloads the settings file and
 * appends a record with a distinct id, and recreating empties the list first. The window loops
 * report the main window's visibility and slow down once the first seconds of flight have passed.
 */
#include "plugin/standin/window_host.h"

#include "engine/engine.h"
#include "plugin/plugin_state.h"
#include "settings/settings.h"

std::vector<std::shared_ptr<CireluWidget>> windowList;
void* mainWindowId = nullptr;

namespace {
// Window ids are opaque to the plug-in; these point at a counter only to be distinct.
char windowIds[1024];
int nextWindowId = 0;
} // namespace

void createMainWindow(int, int) {
    loadSettingsFile();
    // The counter wraps at 1024, so ids repeat after 1024 creations.
    void* id = &windowIds[nextWindowId++ % 1024];
    // Older records stay in the list; mainWindowId always names the newest one.
    windowList.push_back(std::make_shared<CireluWidget>(id));
    mainWindowId = id;
}

void computeWindowRect(int& left, int& top, int& right, int& bottom) {
    left = 100;
    top = 900;
    right = 1700;
    bottom = 0;
}

void createFontAtlas() {}
void releaseFontAtlas() {}

void recreateMainWindow() {
    // Save and load happen only once the start-up countdown has set pluginReady.
    if (pluginState.pluginReady) {
        saveSettingsFile();
    }
    windowList.clear();
    releaseFontAtlas();
    createFontAtlas();
    createMainWindow(2, 1);
    if (pluginState.pluginReady) {
        loadSettingsFile();
    }
}

CireluWidget* findMainWindow() {
    for (const auto& window : windowList) {
        if (window && window->windowId() == mainWindowId) {
            return window.get();
        }
    }
    return nullptr;
}

float uiScaleFlightLoop(float, float, int, void*) {
    return -1.0f;
}
float windowSizeFlightLoop(float, float, int, void*) {
    return 0.0f;
}
float windowVisibleFlightLoop(float, float, int, void*) {
    const CireluWidget* window = findMainWindow();
    // Set to 0 when no record matches mainWindowId.
    pluginState.mainWindowVisible = window && window->isVisible() ? 1 : 0;
    return -1.0f;
}
float screenChangeFlightLoop(float, float, int, void*) {
    float flightTime = 0.0f;
    readDataref(datarefHandle(DatarefId::total_flight_time_sec), flightTime);
    // After 3 seconds of flight it runs once a second instead of every frame.
    return flightTime <= 3.0f ? -1.0f : 1.0f;
}
