#include "plugin/settings_window_wiring.h"

#include "core/core.h"
#include "plugin/ui_requests.h"
#include "settings/settings.h"
#include "ui/settings_window/settings_window.h"
#include "weather/store/weather_store.h"

namespace {

void toggleLifecycleRequest(LifecycleRequest request) {
    switch (request) {
    case LifecycleRequest::RebuildWindow:
        toggleRequest(uiRequests.rebuildWindowRequest);
        break;
    case LifecycleRequest::Restart:
        toggleRequest(uiRequests.restartRequest);
        break;
    case LifecycleRequest::TurnOff:
        toggleRequest(uiRequests.turnOffRequest);
        break;
    case LifecycleRequest::TurnOn:
        toggleRequest(uiRequests.turnOnRequest);
        break;
    case LifecycleRequest::CloseWindow:
        toggleRequest(uiRequests.closeWindowRequest);
        break;
    }
}

const SettingsWindowServices settingsWindowServices{
    &settingsValues,   &pluginState,           toggleLifecycleRequest, &localWeatherTable,
    &liveWeatherTable, &departureStationTable, &arrivalStationTable,   &alternateStationTable,
};

} // namespace

void connectSettingsWindow() {
    installSettingsWindow(settingsWindowServices);
}
