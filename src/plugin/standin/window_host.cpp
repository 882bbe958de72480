#include "plugin/standin/window_host.h"

#include "plugin/plugin_state.h"
#include "plugin/standin/engine_plumbing.h"
#include "settings/settings.h"

std::vector<std::shared_ptr<CireluWidget>> windowList;
int mainWindowId = 0;

namespace {
int nextWindowId = 1;
}

void createMainWindow(int, int) {
    loadSettingsFile();
    windowList.push_back(std::make_shared<CireluWidget>(nextWindowId));
    mainWindowId = nextWindowId++;
}

void computeWindowRect(int& left, int& top, int& right, int& bottom) {
    left = 100;
    top = 900;
    right = 1700;
    bottom = 0;
}

void createFontAtlas() {}
void releaseFontAtlas() {}

void rebuildMainWindowSteps() {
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

float uiScaleFlightLoop(float, float, int, void*) {
    return -1.0f;
}
float windowSizeFlightLoop(float, float, int, void*) {
    return 0.0f;
}
float windowVisibleFlightLoop(float, float, int, void*) {
    bool visible = false;
    for (const auto& window : windowList) {
        visible = visible || (window->windowId() == mainWindowId && window->isVisible());
    }
    pluginState.mainWindowVisible = visible ? 1 : 0;
    return -1.0f;
}
float screenChangeFlightLoop(float, float, int, void*) {
    float flightTime = 0.0f;
    readDataref(datarefHandle(DatarefId::total_flight_time_sec), flightTime);
    return flightTime <= 3.0f ? -1.0f : 1.0f;
}
