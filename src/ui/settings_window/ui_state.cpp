#include "ui/settings_window/ui_state.h"

UiState uiState;

void resetSettingsWindow() {
    uiState.settingsPageReached = 0;
    uiState.splashActive = 0;
    uiState.splashHidden = 0;
}
