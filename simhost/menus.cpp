// Menus: the menu bar with the Plugins and Aircraft menus, plug-ins' sub-menus and items, and
// clicking an item by its path.

#include "host_state.h"

#include <deque>
#include <utility>

namespace simhost {

namespace {

// A deque keeps every menu at a fixed address as more are added, so the Menu pointers handed out
// as XPLMMenuID stay valid.
std::deque<Menu>& pool() {
    static std::deque<Menu> menus; // never freed: a stale menu id stays safe to pass
    return menus;
}

Menu* fromId(XPLMMenuID id) {
    auto* menu = static_cast<Menu*>(id);
    // A null id, one without the menu marker, or a destroyed menu yields nullptr, which every API
    // entry below treats as nothing to do.
    return menu && menu->magic == menuMagic && menu->alive ? menu : nullptr;
}

Menu& newMenu(const std::string& name, Menu* parent, XPLMMenuHandler_f handler, void* menuRef) {
    pool().emplace_back();
    Menu& menu = pool().back();
    menu.magic = menuMagic;
    menu.name = name;
    menu.parent = parent;
    menu.handler = handler;
    menu.menuRef = menuRef;
    // The menu belongs to whichever plug-in is current when it is created; releaseMenusOf and
    // menusLeftBy match on this owner.
    menu.owner = world().currentPlugin;
    // Also listed in world().menus, dead or alive; the menu bar and the release passes walk this
    // list.
    world().menus.push_back(&menu);
    return menu;
}

void destroy(Menu& menu) {
    // A dead menu keeps its items; its live submenus die with it, and the parent's item stops
    // pointing here, so clicking that item no longer descends.
    menu.alive = false;
    for (MenuItem& item : menu.items) {
        if (item.submenu && item.submenu->alive) {
            destroy(*item.submenu);
        }
    }
    if (menu.parent) {
        for (MenuItem& item : menu.parent->items) {
            if (item.submenu == &menu) {
                item.submenu = nullptr;
            }
        }
    }
}

MenuItem* itemAt(XPLMMenuID id, int index) {
    Menu* menu = fromId(id);
    // A negative or past-the-end index gives nullptr, and so does a dead menu.
    if (!menu || index < 0 || index >= static_cast<int>(menu->items.size())) {
        return nullptr;
    }
    return &menu->items[static_cast<std::size_t>(index)];
}

void collect(const Menu& menu, std::vector<std::string>& path,
             std::vector<std::vector<std::string>>& out) {
    // Depth-first, with each item's full path recorded before its submenu's items; separators
    // never appear, and a path such as {"Plugins", "Tool", "Settings"} names the item Settings.
    for (const MenuItem& item : menu.items) {
        if (item.separator) {
            continue;
        }
        path.push_back(item.name);
        out.push_back(path);
        if (item.submenu && item.submenu->alive) {
            collect(*item.submenu, path, out);
        }
        path.pop_back();
    }
}

std::vector<Menu*> menuBar() {
    std::vector<Menu*> bar;
    for (Menu* menu : world().menus) {
        // Top-level menus are those without a parent, in creation order, so Plugins and Aircraft
        // come first after a reset.
        if (menu->alive && !menu->parent) {
            bar.push_back(menu);
        }
    }
    return bar;
}

// Adds an item, owned by the calling plug-in, at the end of the menu: its index.
int appendItem(Menu& menu, MenuItem item) {
    item.owner = world().currentPlugin;
    menu.items.push_back(std::move(item));
    // The index is 0 in an empty menu; separators count as items, so the indices match those
    // plug-ins pass back.
    return static_cast<int>(menu.items.size()) - 1;
}

} // namespace

void resetMenus() {
    // Old menus are marked dead rather than freed, so ids kept from before a reset are refused by
    // fromId.
    for (Menu& menu : pool()) {
        menu.alive = false;
    }
    World& w = world();
    // The two fixed menus are created as the simulator's own, then ownership falls back to the
    // in-process plug-in for later calls.
    w.currentPlugin = XPLM_PLUGIN_XPLANE;
    w.pluginsMenu = &newMenu("Plugins", nullptr, nullptr, nullptr);
    w.aircraftMenu = &newMenu("Aircraft", nullptr, nullptr, nullptr);
    w.currentPlugin = inProcessPluginId;
}

void releaseMenusOf(XPLMPluginID id) {
    // First pass: the plug-in's own menus die, together with their live submenus.
    for (Menu* menu : world().menus) {
        if (menu->alive && menu->owner == id) {
            destroy(*menu);
        }
    }
    // Second pass: the plug-in's items are removed from every menu, including other owners' and
    // the fixed ones; walking backwards keeps the remaining indices valid while erasing.
    for (Menu* menu : world().menus) {
        auto& items = menu->items;
        for (std::size_t i = items.size(); i-- > 0;) {
            if (items[i].owner == id) {
                items.erase(items.begin() + static_cast<long>(i));
            }
        }
    }
}

bool clickMenu(const std::vector<std::string>& path) {
    // A path needs a menu-bar name and at least one item.
    if (path.size() < 2) {
        return false;
    }
    Menu* menu = nullptr;
    for (Menu* top : menuBar()) {
        if (top->name == path[0]) {
            menu = top;
            break;
        }
    }
    for (std::size_t depth = 1; menu && depth < path.size(); ++depth) {
        MenuItem* found = nullptr;
        for (MenuItem& item : menu->items) {
            if (!item.separator && item.name == path[depth]) {
                found = &item;
                break;
            }
        }
        if (!found) {
            return false;
        }
        // Every step but the last must go through an item with a live submenu; otherwise menu
        // becomes null and the walk ends with false.
        if (depth + 1 < path.size()) {
            menu = found->submenu && found->submenu->alive ? found->submenu : nullptr;
            continue;
        }
        // Disabled items and items that open a submenu cannot be clicked.
        if (!found->enabled || found->submenu) {
            return false;
        }
        if (found->command) {
            // A command item runs its command as a begin and then an end, like a single press.
            runCommand(found->command, xplm_CommandBegin);
            runCommand(found->command, xplm_CommandEnd);
        } else if (menu->handler && pluginEnabled(menu->owner)) {
            // The refs and the handler are copied first, so the call never reads through found,
            // which the handler could invalidate by adding or removing items.
            void* menuRef = menu->menuRef;
            void* itemRef = found->itemRef;
            XPLMMenuHandler_f handler = menu->handler;
            callPlugin(menu->owner, "a menu handler", [&] { handler(menuRef, itemRef); });
        }
        // True once an enabled leaf item is reached, even when its menu has no handler or its
        // owner is disabled.
        return true;
    }
    return false;
}

std::vector<std::vector<std::string>> menuItems() {
    std::vector<std::vector<std::string>> out;
    for (Menu* top : menuBar()) {
        std::vector<std::string> path{top->name};
        collect(*top, path, out);
    }
    return out;
}

nlohmann::json menuItemsJson() {
    // After the plug-ins are unloaded, the snapshot taken at that point is reported instead of the
    // live menus.
    return world().unloaded ? world().menuItemsAtEnd : menuItems();
}

int menusLeftBy(XPLMPluginID id) {
    int left = 0;
    for (const Menu* menu : world().menus) {
        // Counts the live menus the plug-in still owns; items it added to other menus are not
        // counted.
        left += menu->alive && menu->owner == id ? 1 : 0;
    }
    return left;
}

} // namespace simhost

using namespace simhost;

XPLM_API XPLMMenuID XPLMFindPluginsMenu(void) {
    return onMainThread("XPLMFindPluginsMenu") ? world().pluginsMenu : nullptr;
}

XPLM_API XPLMMenuID XPLMFindAircraftMenu(void) {
    return onMainThread("XPLMFindAircraftMenu") ? world().aircraftMenu : nullptr;
}

XPLM_API XPLMMenuID XPLMCreateMenu(const char* inName, XPLMMenuID inParentMenu, int inParentItem,
                                   XPLMMenuHandler_f inHandler, void* inMenuRef) {
    if (!onMainThread("XPLMCreateMenu")) {
        return nullptr;
    }
    Menu* parent = fromId(inParentMenu);
    // A non-null parent id that is not a live menu, or an index outside that menu, fails with
    // nullptr instead of making a top-level menu.
    if (inParentMenu && !parent) {
        return nullptr;
    }
    MenuItem* item = parent ? itemAt(parent, inParentItem) : nullptr;
    if (parent && !item) {
        return nullptr;
    }
    Menu& menu = newMenu(inName ? inName : "", parent, inHandler, inMenuRef);
    if (item) {
        // The parent item now opens this menu; any earlier submenu of that item is unlinked but
        // stays alive.
        item->submenu = &menu;
    }
    return &menu;
}

XPLM_API void XPLMDestroyMenu(XPLMMenuID inMenuID) {
    if (!onMainThread("XPLMDestroyMenu")) {
        return;
    }
    if (Menu* menu = fromId(inMenuID)) {
        destroy(*menu);
    }
}

XPLM_API void XPLMClearAllMenuItems(XPLMMenuID inMenuID) {
    if (!onMainThread("XPLMClearAllMenuItems")) {
        return;
    }
    if (Menu* menu = fromId(inMenuID)) {
        // Submenus of the cleared items are destroyed before the items go, so ids that plug-ins
        // hold for them are refused afterwards.
        for (MenuItem& item : menu->items) {
            if (item.submenu && item.submenu->alive) {
                destroy(*item.submenu);
            }
        }
        menu->items.clear();
    }
}

XPLM_API int XPLMAppendMenuItem(XPLMMenuID inMenu, const char* inItemName, void* inItemRef,
                                int inDeprecatedAndIgnored) {
    (void)inDeprecatedAndIgnored;
    if (!onMainThread("XPLMAppendMenuItem")) {
        return -1;
    }
    Menu* menu = fromId(inMenu);
    if (!menu) {
        return -1;
    }
    MenuItem item;
    item.name = inItemName ? inItemName : "";
    item.itemRef = inItemRef;
    return appendItem(*menu, std::move(item));
}

XPLM_API int XPLMAppendMenuItemWithCommand(XPLMMenuID inMenu, const char* inItemName,
                                           XPLMCommandRef inCommandToExecute) {
    if (!onMainThread("XPLMAppendMenuItemWithCommand")) {
        return -1;
    }
    Menu* menu = fromId(inMenu);
    auto* command = static_cast<Command*>(inCommandToExecute);
    // The command must carry the command marker; a null or foreign ref appends nothing and returns
    // -1.
    if (!menu || !command || command->magic != commandMagic) {
        return -1;
    }
    MenuItem item;
    item.name = inItemName ? inItemName : "";
    item.command = command;
    return appendItem(*menu, std::move(item));
}

XPLM_API void XPLMAppendMenuSeparator(XPLMMenuID inMenu) {
    if (!onMainThread("XPLMAppendMenuSeparator")) {
        return;
    }
    if (Menu* menu = fromId(inMenu)) {
        MenuItem item;
        // A separator takes an index like any other item but is never listed or clickable.
        item.separator = true;
        appendItem(*menu, std::move(item));
    }
}

XPLM_API void XPLMSetMenuItemName(XPLMMenuID inMenu, int inIndex, const char* inItemName,
                                  int inDeprecatedAndIgnored) {
    (void)inDeprecatedAndIgnored;
    if (!onMainThread("XPLMSetMenuItemName")) {
        return;
    }
    if (MenuItem* item = itemAt(inMenu, inIndex)) {
        item->name = inItemName ? inItemName : "";
    }
}

XPLM_API void XPLMCheckMenuItem(XPLMMenuID inMenu, int index, XPLMMenuCheck inCheck) {
    if (!onMainThread("XPLMCheckMenuItem")) {
        return;
    }
    if (MenuItem* item = itemAt(inMenu, index)) {
        item->check = inCheck;
    }
}

XPLM_API void XPLMCheckMenuItemState(XPLMMenuID inMenu, int index, XPLMMenuCheck* outCheck) {
    if (!onMainThread("XPLMCheckMenuItemState")) {
        return;
    }
    MenuItem* item = itemAt(inMenu, index);
    // An invalid index or a null output leaves outCheck untouched.
    if (item && outCheck) {
        *outCheck = item->check;
    }
}

XPLM_API void XPLMEnableMenuItem(XPLMMenuID inMenu, int index, int enabled) {
    if (!onMainThread("XPLMEnableMenuItem")) {
        return;
    }
    if (MenuItem* item = itemAt(inMenu, index)) {
        item->enabled = enabled != 0;
    }
}

XPLM_API void XPLMRemoveMenuItem(XPLMMenuID inMenu, int inIndex) {
    if (!onMainThread("XPLMRemoveMenuItem")) {
        return;
    }
    Menu* menu = fromId(inMenu);
    if (MenuItem* item = itemAt(inMenu, inIndex)) {
        if (item->submenu && item->submenu->alive) {
            destroy(*item->submenu);
        }
        // Later items shift down by one index; menu is non-null here because itemAt found the
        // item.
        menu->items.erase(menu->items.begin() + inIndex);
    }
}
