#pragma once
// What other subsystems may use of the settings window.

#include "ui/settings_window/ui_state.h"
