#include "ui/settings_window/ui_state.h"

#include "plugin/plugin_state.h"

UiState uiState;

bool endSplashWhenReady() {
    if (!uiState.splashActive || !pluginState.pluginReady) {
        return false;
    }
    const bool early = pluginState.runningTimeReadBack <= 14.0f;
    const bool hide = early && !uiState.splashHidden;
    if (hide) {
        uiState.splashHidden = 1;
    }
    uiState.settingsPageReached = 1;
    if (early) {
        uiState.splashActive = 0;
    }
    return hide;
}
