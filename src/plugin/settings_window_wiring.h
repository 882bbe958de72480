#pragma once
// Installs the settings window as the contents of the plug-in's windows, with the services it
// works through. Start-up, before any window is made.

void connectSettingsWindow();
