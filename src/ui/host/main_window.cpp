// The main window: the window list, its creation and rebuild, and the main window's id.

#include "ui/host/main_window.h"
#include "ui/host/cirelu_widget.h"
#include "ui/host/host_log.h"
#include "ui/host/shared_font_atlas.h"
#include "ui/host/window_rect.h"

#include "core/core.h"
#include "settings/settings.h"

#include <exception>
#include <string>

// Windows are held by shared_ptr, so clearing the list or erasing an entry destroys that window
// unless another owner still holds it.
std::vector<std::shared_ptr<CireluWidget>> windowList;
XPLMWindowID mainWindowId = nullptr;

void createMainWindow(int decoration, int layer) {
    CLM_TRACE("CLM0050S");
    int left = 0, top = 0, right = 0, bottom = 0;
    computeWindowRect(left, top, right, bottom);
    // If the widget constructor throws, nothing is appended and the error is only logged, so
    // findMainWindow may then return null.
    try {
        windowList.push_back(
            std::make_shared<CireluWidget>(left, top, right, bottom, decoration, layer));
    } catch (const std::exception& e) {
        logWindowHostLine(std::string("the window could not be made: ") + e.what());
    }
    CLM_TRACE("CLM0050E");
}

void recreateMainWindow() {
    // Settings are saved while the old window still exists and loaded only after the new one is
    // appended; both steps are skipped until pluginReady is set.
    if (pluginState.pluginReady) {
        saveSettingsFile();
    }
    windowList.clear();
    // The atlas is remade after the old windows are gone and before the new window is constructed,
    // so the new window picks up an atlas sized from the current screen and interface scale.
    releaseFontAtlas();
    createFontAtlas();
    createMainWindow(xplm_WindowDecorationSelfDecorated, xplm_WindowLayerFloatingWindows);
    if (pluginState.pluginReady) {
        loadSettingsFile();
    }
}

CireluWidget* findMainWindow() {
    // A null id, before the main window's first draw or after it is destroyed, returns null
    // without scanning.
    if (!mainWindowId) {
        return nullptr;
    }
    for (const auto& window : windowList) {
        // Null entries in the list are skipped rather than dereferenced.
        if (window && window->windowId() == mainWindowId) {
            return window.get();
        }
    }
    return nullptr;
}
