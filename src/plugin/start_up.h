#pragma once
// The settings work of the plug-in's start: the trace file emptied, the four settings files
// repaired, "Settings.json" loaded, the lights texture's install checked against the
// simulator's version, the settings saved and every preset given the current install record.

void prepareSettingsAtStart();

// Each preset file loaded and saved again with the install record of the live settings; the
// live settings are left exactly as they were.
void carryInstallRecordIntoPresets();
