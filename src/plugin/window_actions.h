#pragma once
// What the lifecycle does to the plug-in's windows. The main window is acted on only while it
// exists: its id outlives the window.

void setMainWindowVisible(bool visible);
// Shows every window of the list that is hidden, in list order.
void showHiddenWindows();
// Empties the window list (destroying the windows) and releases the font atlas.
void destroyWindowsAndAtlas();
// The VR messages: windows not popped out go into VR; windows in VR come back to the default
// rectangle.
void moveWindowsIntoVr();
void moveWindowsOutOfVr();
