#pragma once
// What other subsystems may use of the settings window: its installation as the contents of the
// plug-in's windows, its state and the reset of that state.

#include "ui/settings_window/settings_window_services.h"
#include "ui/settings_window/ui_state.h"

class CireluWidget;

// Makes the settings window the contents of every CireluWidget, working through services (kept
// by reference: it must outlive the windows).
void installSettingsWindow(const SettingsWindowServices& services);

// One frame of the whole window; the contents hook installSettingsWindow sets.
void drawSettingsWindow(CireluWidget& window);
