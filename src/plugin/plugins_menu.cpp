/*
 * Adds a Cirelumo entry with a Settings item to the Plugins menu, and removes it again on destroy.
 * Choosing Settings creates the main window when the list is empty; otherwise it shows the hidden
 * windows. The menu ids and the item index are kept at file scope so the destroy can undo what the
 * create did.
 */
#include "plugin/plugins_menu.h"

#include "XPLMMenus.h"
#include "core/core.h"
#include "plugin/window_actions.h"
#include "simdata/simdata.h"
#include "ui/host/window_host.h"

#include <cstdint>

namespace {

// Passed as the item reference and compared in the handler: the pointer carries this number, not
// an address.
constexpr std::intptr_t settingsItemReference = 1;

XPLMMenuID pluginsMenu = nullptr;
XPLMMenuID cirelumoMenu = nullptr;
int cirelumoItemIndex = -1;

void onPluginsMenuItem(void*, void* itemReference) noexcept {
    // Wrapped so that an exception does not escape this simulator callback.
    guardCallback("onPluginsMenuItem", [&] {
        CLM_TRACE("CLM0018S");
        if (reinterpret_cast<std::intptr_t>(itemReference) == settingsItemReference) {
            if (windowList.empty()) {
                createMainWindow(2, 1);
            } else {
                showHiddenWindows();
            }
        }
        CLM_TRACE("CLM0018E");
    });
}

} // namespace

void createPluginsMenu() {
    pluginsMenu = XPLMFindPluginsMenu();
    cirelumoItemIndex = XPLMAppendMenuItem(pluginsMenu, "Cirelumo", nullptr, 0);
    cirelumoMenu =
        XPLMCreateMenu("Cirelumo", pluginsMenu, cirelumoItemIndex, onPluginsMenuItem, nullptr);
    XPLMAppendMenuItem(cirelumoMenu, "Settings", reinterpret_cast<void*>(settingsItemReference), 0);
}

void destroyPluginsMenu() {
    if (cirelumoMenu) {
        XPLMDestroyMenu(cirelumoMenu);
        cirelumoMenu = nullptr;
    }
    // An index of -1 means the item was never added or was already removed, so a second destroy
    // does nothing more.
    if (pluginsMenu && cirelumoItemIndex >= 0) {
        XPLMRemoveMenuItem(pluginsMenu, cirelumoItemIndex);
    }
    cirelumoItemIndex = -1;
}
