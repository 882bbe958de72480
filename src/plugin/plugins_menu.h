#pragma once
// The plug-in's item "Cirelumo" in the simulator's Plugins menu, with its "Settings" item.

void createPluginsMenu();
// Removes the item and destroys its sub-menu (stop).
void destroyPluginsMenu();
