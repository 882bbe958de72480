#include "plugin/full_reset.h"

#include "core/core.h"
#include "cycle/engine_cycle.h"
#include "engine/engine.h"
#include "plugin/lifecycle_state.h"
#include "plugin/time_nudge.h"
#include "ui/host/window_host.h"
#include "ui/settings_window/settings_window.h"
#include "weather/live/live_weather.h"
#include "weather/store/weather_store.h"

void resetAll() {
    // Before the tables are emptied: no download or lookup under way may publish into them after.
    abandonLiveWeatherTasks();
    startClearLiveWeatherMapsTask();
    // A nudge under way puts the simulator's clock back before its request goes.
    dropTimeNudge();
    resetPluginStateForFullReset();
    rearmTracePoints();
    // The simulator's own values first: the resets below start from them.
    resetEngineForFullReset();
    resetLifecycleForFullReset();
    // The first ready cycle reloads the settings and re-applies every section; a section that is
    // off writes its baseline once more, a feature that is off does not.
    resetEngineCycleState();
    resetScreenWatch();
    resetSettingsWindow();
    resetLiveWeatherForFullReset();
    weatherRegenRequest = 1;
}
