#pragma once
// The settings a replay decodes with.

#include <string>

// Factory settings with the METAR source on.
void useReplayFactorySettings();

// Loads a settings file with the plug-in's own loader, leaving the file as it is. False, with the
// reason in error, when the file cannot be read or holds no settings.
bool loadReplaySettings(const std::string& path, std::string& error);
