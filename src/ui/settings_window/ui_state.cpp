#include "ui/settings_window/ui_state.h"

UiState uiState;
