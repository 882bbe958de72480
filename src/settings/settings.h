#pragma once
// What other subsystems may use of the settings store: the record settingsValues with its
// factory defaults, the settings and preset files and their text, and the background save.

#include "settings/settings_autosave.h"
#include "settings/settings_files.h"
#include "settings/settings_text.h"
#include "settings/settings_values.h"
