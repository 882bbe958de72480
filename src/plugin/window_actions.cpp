#include "plugin/window_actions.h"

#include "plugin/standin/window_host.h"

void setMainWindowVisible(bool visible) {
    if (CireluWidget* window = findMainWindow()) {
        window->setVisible(visible);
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

void moveWindowsIntoVr() {}

void moveWindowsOutOfVr() {
    int left = 0, top = 0, right = 0, bottom = 0;
    computeWindowRect(left, top, right, bottom);
}
