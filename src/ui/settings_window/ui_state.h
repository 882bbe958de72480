#pragma once
// The settings window's own state, as far as the lifecycle and the full reset use it.

#include <cstdint>

struct UiState {
    std::uint8_t splashActive = 0;        // the window shows the start-up splash
    std::uint8_t settingsPageReached = 0; // the splash has ended
    std::uint8_t splashHidden = 0;        // the window has hidden itself once at the splash's end
};
extern UiState uiState;

// For the full reset: the window starts again on its splash.
void resetSettingsWindow();
