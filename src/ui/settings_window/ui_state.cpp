/*
 * Defines the window's single UiState and its full reset.
 */
#include "ui/settings_window/ui_state.h"

UiState uiState;

void resetSettingsWindow() {
    uiState.settingsPageFlag = false;
    uiState.splashActive = false;
    uiState.splashHandOver = false;
    uiState.splashProgress = 0.0f;
    uiState.splashStep = splashStepAtLoad;
    uiState.aboutToggle = false;
    uiState.presetRows = {};
    // Saved and written back around the reset, since a default-constructed row would bring back
    // the load-time hover text.
    const char* hoverText = uiState.defaultsRow.defaultsHoverText;
    uiState.defaultsRow = DefaultsRowState{};
    uiState.defaultsRow.defaultsHoverText = hoverText;
    uiState.weatherSearch = WeatherSearchPageState{};
    uiState.briefingCloudFlags = BriefingCloudFlags{};
    uiState.cloudPresetIndex = 0;
}
