/*
 * Carries out the lifecycle's window actions over the shared windowList, skipping null entries,
 * and over the main window when findMainWindow finds one.
 */
#include "plugin/window_actions.h"

#include "XPLMDisplay.h"
#include "ui/host/window_host.h"

void setMainWindowVisible(bool visible) {
    // A null result means no main window exists, and nothing changes.
    if (CireluWidget* window = findMainWindow()) {
        XPLMSetWindowIsVisible(window->windowId(), visible ? 1 : 0);
    }
}

void showHiddenWindows() {
    for (const auto& window : windowList) {
        if (window && !window->isVisible()) {
            window->setVisible(true);
        }
    }
}

void destroyWindowsAndAtlas() {
    windowList.clear();
    releaseFontAtlas();
}

void moveWindowsIntoVr() {
    for (const auto& window : windowList) {
        if (window) {
            window->moveIntoVr();
        }
    }
}

void moveWindowsOutOfVr() {
    int left = 0, top = 0, right = 0, bottom = 0;
    // One rectangle, computed once, is given to every window leaving VR.
    computeWindowRect(left, top, right, bottom);
    for (const auto& window : windowList) {
        if (window) {
            window->moveOutOfVr(left, top, right, bottom);
        }
    }
}
