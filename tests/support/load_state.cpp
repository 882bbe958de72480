/*
 * Returns the plug-in to its state at load by calling each subsystem's reset in turn and replacing
 * the settings with defaults.
 */
#include "support/load_state.h"

#include "core/plugin_state.h"
#include "cycle/engine_cycle.h"
#include "engine/engine.h"
#include "settings/settings.h"
#include "weather/live/live_weather.h"

void resetPluginToLoadState() {
    resetPluginStateToLoad();
    settingsValues = SettingsValues{};
    resetEngineToLoad();
    resetEngineCycleState();
    resetLiveWeatherToLoad();
}
