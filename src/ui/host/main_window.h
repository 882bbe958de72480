#pragma once
// The plug-in's windows: the window list, the main window's id, its creation and rebuild.
// Main thread only.

#include "XPLMDisplay.h"

#include <memory>
#include <vector>

class CireluWidget;

// Owns every plug-in window; emptying it destroys them.
extern std::vector<std::shared_ptr<CireluWidget>> windowList;
// The main window's simulator id, stored by the window at the start of each draw and cleared
// when that window is destroyed: it never names a destroyed window.
extern XPLMWindowID mainWindowId;

// A CireluWidget at the default rectangle, shown, appended to windowList (the core passes 2, 1).
void createMainWindow(int decoration, int layer);
// The rebuild of the main window: save the settings when ready, empty windowList, release and
// create the atlas, createMainWindow(2, 1), load the settings when ready.
void recreateMainWindow();
// The window of windowList that mainWindowId names, or null.
CireluWidget* findMainWindow();
