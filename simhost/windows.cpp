// Windows: records with their callbacks, geometry, visibility, positioning modes and keyboard
// focus; the screen's size and bounds. Ids are never reused, and a call with a destroyed or
// unknown id is reported as an error, since the simulator would read freed memory.

#include "hooks.h"
#include "host_state.h"
#include "window_state.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <stdexcept>

namespace simhost {

namespace {

// Records sit in a deque, whose emplace_back never moves existing elements, so each id handed out
// as a Window pointer stays valid for the life of the process, even after reset.
std::deque<Window>& pool() {
    static std::deque<Window> records; // never freed: a stale id stays safe to inspect
    return records;
}

WindowSystem& state() {
    static WindowSystem system;
    return system;
}

// An id is a pointer to a pool record. The magic word tells a record from any other pointer. A
// stale record keeps its magic because the pool never frees it, which lets liveWindow tell a
// destroyed window from a foreign pointer.
Window* record(XPLMWindowID id) {
    auto* window = static_cast<Window*>(id);
    return window && window->magic == windowMagic ? window : nullptr;
}

// Mirrors the pixel size into the two datarefs when they exist; a missing dataref is skipped
// silently.
void publishScreenSize() {
    if (Dataref* width = findRecord("sim/graphics/view/window_width")) {
        storeValue(*width, 0, state().screenWidth);
    }
    if (Dataref* height = findRecord("sim/graphics/view/window_height")) {
        storeValue(*height, 0, state().screenHeight);
    }
}

// The previous window is told only when focus passes to another window. Re-taking the same window,
// or giving focus back to the simulator (next null), sends no notice.
void setFocus(Window* next) {
    WindowSystem& s = state();
    Window* previous = s.focus;
    s.focus = next;
    if (previous && previous != next && next) {
        notifyFocusLost(previous);
    }
}

// The record stays in the windows list, so reports still show it with alive false. Focus and mouse
// capture are dropped without any callback, so later input can't reach a dead window.
void forget(Window& window) {
    window.alive = false;
    WindowSystem& s = state();
    if (s.focus == &window) {
        s.focus = nullptr;
    }
    if (s.mouseCapture == &window) {
        s.mouseCapture = nullptr;
        s.captureButton = -1;
    }
}

// Lists every window since reset, including destroyed ones, in creation order.
nlohmann::json windowsJson() {
    nlohmann::json out = nlohmann::json::array();
    for (const Window* window : state().windows) {
        const WindowInfo info = describe(*window);
        out.push_back({{"id", info.serial},
                       {"title", info.title},
                       {"alive", info.alive},
                       {"visible", info.visible},
                       {"left", info.left},
                       {"top", info.top},
                       {"right", info.right},
                       {"bottom", info.bottom},
                       {"positioning_mode", info.positioningMode},
                       {"popped_out", info.poppedOut},
                       {"in_vr", info.inVr},
                       {"layer", info.layer},
                       {"decoration", info.decoration},
                       {"draws", info.draws}});
    }
    return out;
}

// {"width": PIXELS, "height": PIXELS}: the simulator's main window resized.
ScenarioAction parseScreen(const nlohmann::json& value) {
    // Rejects a missing key, a non-object value and any non-integer number such as 1920.5, before
    // the range check below.
    auto pixels = [&](const char* key) {
        if (!value.is_object() || !value.contains(key) || !value[key].is_number_integer()) {
            throw ScenarioError("\"screen\" needs whole numbers \"width\" and \"height\"");
        }
        return value[key].get<int>();
    };
    const int width = pixels("width");
    const int height = pixels("height");
    // Checking here makes a bad scenario fail while it is parsed instead of when the action runs;
    // setScreenSize checks the same bounds again.
    if (width < 64 || height < 64 || width > 8192 || height > 8192) {
        throw ScenarioError("\"screen\" must be 64 x 64 to 8192 x 8192 pixels");
    }
    // The resize is deferred: the scenario runs this closure later.
    return [width, height] { setScreenSize(width, height); };
}

// Marking every pooled record dead, and not only those in the list, makes any id kept from before
// the reset report as destroyed. The fresh WindowSystem empties the list and focus and restarts
// serials at 1, so serials can repeat across resets. It also puts the screen back to 1920 x 1080,
// which is then published.
void resetWindows() {
    for (Window& window : pool()) {
        window.alive = false;
    }
    state() = WindowSystem();
    publishScreenSize();
}

} // namespace

WindowSystem& windowSystem() {
    return state();
}

// The key callback gets key 0, flags 0 and virtual key 0, with losing-focus set to 1. It runs
// through callPlugin, and only for a live window whose owner is enabled and which has a key
// callback.
void notifyFocusLost(Window* window) {
    if (window && window->alive && window->key && pluginEnabled(window->owner)) {
        callPlugin(window->owner, "a window key callback",
                   [&] { window->key(window, 0, 0, 0, window->refcon, 1); });
    }
}

// Checks run in order: null id, then a pointer without the magic, then a dead record. Each of
// these records an error naming the caller and yields null.
Window* liveWindow(XPLMWindowID id, const char* function) {
    Window* window = record(id);
    if (!id) {
        recordError(std::string(function) + " was called with no window");
    } else if (!window) {
        recordError(std::string(function) + " was called with something that is not a window");
    } else if (!window->alive) {
        recordError(std::string(function) + " was called with destroyed window " +
                    std::to_string(window->serial) + " (\"" + window->title + "\")");
        window = nullptr;
    }
    return window;
}

bool vrEnabled() {
    const Dataref* vr = findRecord("sim/graphics/VR/enabled");
    // A missing or empty dataref counts as VR off.
    return vr && !vr->values.empty() && vr->values[0] != 0;
}

bool poppedOut(const Window& window) {
    return window.mode == xplm_WindowPopOut;
}

bool inVr(const Window& window) {
    // A window left in VR mode while VR is off counts as being on the simulator's screen.
    return window.mode == xplm_WindowVR && vrEnabled();
}

bool inSimulatorScreen(const Window& window) {
    return !poppedOut(window) && !inVr(window);
}

float interfaceScale() {
    const Dataref* scale = findRecord("sim/graphics/misc/user_interface_scale");
    const double value = scale && !scale->values.empty() ? scale->values[0] : 1.0;
    // Scales at or below 1, non-finite scales and a missing dataref all give 1. A scale of 1.5
    // stays 1.5.
    return std::isfinite(value) && value > 1.0 ? static_cast<float>(value) : 1.0f;
}

int screenWidthBoxels() {
    // The result is truncated: 1920 pixels at scale 1.5 give 1280 boxels, and 1366 at 2.0 give
    // 683.
    return static_cast<int>(static_cast<float>(state().screenWidth) / interfaceScale());
}

int screenHeightBoxels() {
    return static_cast<int>(static_cast<float>(state().screenHeight) / interfaceScale());
}

std::vector<Window*> drawOrder() {
    std::vector<Window*> out;
    for (Window* window : state().windows) {
        // Hidden windows, dead windows and windows of disabled plug-ins are left out, so they are
        // neither drawn nor hit by windowAt.
        if (window->alive && window->visible && pluginEnabled(window->owner)) {
            out.push_back(window);
        }
    }
    // Windows are sorted by layer first and then by stack order. Stack orders are unique, because
    // bringToFront hands each one out from a counter.
    std::stable_sort(out.begin(), out.end(), [](const Window* a, const Window* b) {
        return a->layer != b->layer ? a->layer < b->layer : a->stackOrder < b->stackOrder;
    });
    return out;
}

Window* windowAt(int x, int y) {
    const std::vector<Window*> order = drawOrder();
    // The walk goes front to back, so the first hit is the topmost. Popped-out and VR windows are
    // skipped because their boxes are not on this screen.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const Window& w = **it;
        // Edges count: a window spanning 100..200 holds x = 200.
        if (inSimulatorScreen(w) && x >= w.left && x <= w.right && y >= w.bottom && y <= w.top) {
            return *it;
        }
    }
    return nullptr;
}

void bringToFront(Window& window) {
    // Each call takes a new, larger number, so the window becomes the frontmost of its own layer;
    // windows in higher layers stay in front of it.
    window.stackOrder = state().nextStackOrder++;
}

WindowInfo describe(const Window& w) {
    WindowInfo info;
    // XPLMWindowID is a non-const pointer, so the const record is cast back to serve as an id.
    info.id = const_cast<Window*>(&w);
    info.serial = w.serial;
    info.owner = w.owner;
    info.title = w.title;
    info.alive = w.alive;
    info.visible = w.visible;
    info.left = w.left;
    info.top = w.top;
    info.right = w.right;
    info.bottom = w.bottom;
    info.positioningMode = w.mode;
    info.poppedOut = poppedOut(w);
    info.inVr = inVr(w);
    info.layer = w.layer;
    info.decoration = w.decoration;
    info.hasKeyboardFocus = state().focus == &w;
    info.minWidth = w.minWidth;
    info.minHeight = w.minHeight;
    info.maxWidth = w.maxWidth;
    info.maxHeight = w.maxHeight;
    info.draws = w.draws;
    return info;
}

// Destroyed windows are only forgotten, not removed, so ids held by the plug-in still resolve and
// report as destroyed.
void releaseWindowsOf(XPLMPluginID id) {
    for (Window* window : state().windows) {
        if (window->owner == id && window->alive) {
            forget(*window);
        }
    }
}

void setScreenSize(int widthPixels, int heightPixels) {
    // Throws std::invalid_argument instead of recording an error, because the caller is a test or
    // scenario and not a plug-in.
    if (widthPixels < 64 || heightPixels < 64 || widthPixels > 8192 || heightPixels > 8192) {
        throw std::invalid_argument("the screen must be 64 x 64 to 8192 x 8192 pixels, not " +
                                    std::to_string(widthPixels) + " x " +
                                    std::to_string(heightPixels));
    }
    state().screenWidth = widthPixels;
    state().screenHeight = heightPixels;
    publishScreenSize();
}

int screenWidth() {
    return state().screenWidth;
}

int screenHeight() {
    return state().screenHeight;
}

std::vector<WindowInfo> windows() {
    std::vector<WindowInfo> out;
    for (const Window* window : state().windows) {
        out.push_back(describe(*window));
    }
    return out;
}

WindowInfo windowTitled(const std::string& title) {
    const auto& list = state().windows;
    // The search runs newest first, so the latest live window with the title wins. When none
    // matches, a default WindowInfo is returned.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if ((*it)->alive && (*it)->title == title) {
            return describe(**it);
        }
    }
    return {};
}

void installWindows() {
    addResetHook(resetWindows);
    // Leaving VR brings every window still placed there back into the simulator's screen.
    addMessageHook([](int message, bool before) {
        // Only the call made after the message is delivered (before false) acts on it.
        if (message == 110 && !before) {
            for (Window* window : state().windows) {
                if (window->alive && window->mode == xplm_WindowVR) {
                    // The box is left as it was, and the window reappears there.
                    window->mode = xplm_WindowPositionFree;
                }
            }
        }
    });
    registerScenarioAction("screen", parseScreen);
    registerReportSection("windows", windowsJson);
    // The report gives the screen in pixels together with the scale that converts pixels to
    // boxels.
    registerReportSection("screen", [] {
        return nlohmann::json{{"width", state().screenWidth},
                              {"height", state().screenHeight},
                              {"interface_scale", interfaceScale()}};
    });
}

} // namespace simhost

using namespace simhost;

XPLM_API XPLMWindowID XPLMCreateWindowEx(XPLMCreateWindow_t* inParams) {
    if (!onMainThread("XPLMCreateWindowEx")) {
        return nullptr;
    }
    // A struct smaller than the host's definition is refused, since reading its missing fields
    // would run past the caller's data.
    if (!inParams || inParams->structSize < static_cast<int>(sizeof(XPLMCreateWindow_t))) {
        recordError("XPLMCreateWindowEx was called without a complete XPLMCreateWindow_t");
        return nullptr;
    }
    WindowSystem& s = state();
    // The record is created in the pool first, so the pointer added to the list and returned as
    // the id stays stable.
    pool().emplace_back();
    Window& w = pool().back();
    w.magic = windowMagic;
    w.serial = s.nextSerial++;
    w.alive = true;
    // The window belongs to whichever plug-in is being called now; releaseWindowsOf uses this
    // owner.
    w.owner = world().currentPlugin;
    w.draw = inParams->drawWindowFunc;
    w.leftClick = inParams->handleMouseClickFunc;
    w.rightClick = inParams->handleRightClickFunc;
    w.key = inParams->handleKeyFunc;
    w.cursor = inParams->handleCursorFunc;
    w.wheel = inParams->handleMouseWheelFunc;
    w.refcon = inParams->refcon;
    w.left = inParams->left;
    w.top = inParams->top;
    w.right = inParams->right;
    w.bottom = inParams->bottom;
    w.visible = inParams->visible != 0;
    w.decoration = inParams->decorateAsFloatingWindow;
    w.layer = inParams->layer;
    // A new window is placed in front of older ones in its layer. Its mode stays at the default,
    // xplm_WindowPositionFree.
    bringToFront(w);
    s.windows.push_back(&w);
    return &w;
}

XPLM_API void XPLMDestroyWindow(XPLMWindowID inWindowID) {
    if (!onMainThread("XPLMDestroyWindow")) {
        return;
    }
    if (Window* window = liveWindow(inWindowID, "XPLMDestroyWindow")) {
        forget(*window);
    }
}

XPLM_API void XPLMGetScreenSize(int* outWidth, int* outHeight) {
    if (!onMainThread("XPLMGetScreenSize")) {
        return;
    }
    if (outWidth) {
        *outWidth = state().screenWidth;
    }
    if (outHeight) {
        *outHeight = state().screenHeight;
    }
}

XPLM_API void XPLMGetScreenBoundsGlobal(int* outLeft, int* outTop, int* outRight, int* outBottom) {
    if (!onMainThread("XPLMGetScreenBoundsGlobal")) {
        return;
    }
    if (outLeft) {
        *outLeft = 0;
    }
    if (outTop) {
        *outTop = screenHeightBoxels();
    }
    if (outRight) {
        *outRight = screenWidthBoxels();
    }
    if (outBottom) {
        *outBottom = 0;
    }
}

XPLM_API void XPLMGetWindowGeometry(XPLMWindowID inWindowID, int* outLeft, int* outTop,
                                    int* outRight, int* outBottom) {
    if (!onMainThread("XPLMGetWindowGeometry")) {
        return;
    }
    if (const Window* w = liveWindow(inWindowID, "XPLMGetWindowGeometry")) {
        if (outLeft) {
            *outLeft = w->left;
        }
        if (outTop) {
            *outTop = w->top;
        }
        if (outRight) {
            *outRight = w->right;
        }
        if (outBottom) {
            *outBottom = w->bottom;
        }
    }
}

XPLM_API void XPLMSetWindowGeometry(XPLMWindowID inWindowID, int inLeft, int inTop, int inRight,
                                    int inBottom) {
    if (!onMainThread("XPLMSetWindowGeometry")) {
        return;
    }
    if (Window* w = liveWindow(inWindowID, "XPLMSetWindowGeometry")) {
        // The box is stored exactly as given, with no check of order or of the resizing limits.
        w->left = inLeft;
        w->top = inTop;
        w->right = inRight;
        w->bottom = inBottom;
    }
}

XPLM_API void XPLMGetWindowGeometryOS(XPLMWindowID inWindowID, int* outLeft, int* outTop,
                                      int* outRight, int* outBottom) {
    if (!onMainThread("XPLMGetWindowGeometryOS")) {
        return;
    }
    if (const Window* w = liveWindow(inWindowID, "XPLMGetWindowGeometryOS")) {
        if (outLeft) {
            *outLeft = w->osLeft;
        }
        if (outTop) {
            *outTop = w->osTop;
        }
        if (outRight) {
            *outRight = w->osRight;
        }
        if (outBottom) {
            *outBottom = w->osBottom;
        }
    }
}

XPLM_API void XPLMGetWindowGeometryVR(XPLMWindowID inWindowID, int* outWidthBoxels,
                                      int* outHeightBoxels) {
    if (!onMainThread("XPLMGetWindowGeometryVR")) {
        return;
    }
    if (const Window* w = liveWindow(inWindowID, "XPLMGetWindowGeometryVR")) {
        // The size comes from the global box whatever the mode, so it has a value even when the
        // window is not in VR.
        if (outWidthBoxels) {
            *outWidthBoxels = w->right - w->left;
        }
        if (outHeightBoxels) {
            *outHeightBoxels = w->top - w->bottom;
        }
    }
}

XPLM_API int XPLMGetWindowIsVisible(XPLMWindowID inWindowID) {
    if (!onMainThread("XPLMGetWindowIsVisible")) {
        return 0;
    }
    const Window* w = liveWindow(inWindowID, "XPLMGetWindowIsVisible");
    return w && w->visible ? 1 : 0;
}

XPLM_API void XPLMSetWindowIsVisible(XPLMWindowID inWindowID, int inIsVisible) {
    if (!onMainThread("XPLMSetWindowIsVisible")) {
        return;
    }
    if (Window* w = liveWindow(inWindowID, "XPLMSetWindowIsVisible")) {
        w->visible = inIsVisible != 0;
    }
}

XPLM_API int XPLMWindowIsPoppedOut(XPLMWindowID inWindowID) {
    if (!onMainThread("XPLMWindowIsPoppedOut")) {
        return 0;
    }
    const Window* w = liveWindow(inWindowID, "XPLMWindowIsPoppedOut");
    return w && poppedOut(*w) ? 1 : 0;
}

XPLM_API int XPLMWindowIsInVR(XPLMWindowID inWindowID) {
    if (!onMainThread("XPLMWindowIsInVR")) {
        return 0;
    }
    const Window* w = liveWindow(inWindowID, "XPLMWindowIsInVR");
    return w && inVr(*w) ? 1 : 0;
}

XPLM_API void XPLMSetWindowPositioningMode(XPLMWindowID inWindowID,
                                           XPLMWindowPositioningMode inPositioningMode,
                                           int inMonitorIndex) {
    if (!onMainThread("XPLMSetWindowPositioningMode")) {
        return;
    }
    Window* w = liveWindow(inWindowID, "XPLMSetWindowPositioningMode");
    if (!w) {
        return;
    }
    // Monitor indexes -1 and 0 are accepted quietly; any other index is logged but does not stop
    // the mode change.
    if (inMonitorIndex < -1 || inMonitorIndex > 0) {
        hostLog("warning: positioning mode asked for monitor " + std::to_string(inMonitorIndex) +
                "; the simulated simulator has one monitor");
    }
    const float scale = interfaceScale();
    // Width and height come from the box before it is moved, so centring and popping out keep the
    // window's size.
    const int width = w->right - w->left;
    const int height = w->top - w->bottom;
    switch (inPositioningMode) {
    case xplm_WindowPositionFree:
        break;
    case xplm_WindowCenterOnMonitor:
        // Integer division centres the box: a 400-wide window on a 1920-boxel screen gets left 760
        // and right 1160. A window wider than the screen gets a negative left.
        w->left = (screenWidthBoxels() - width) / 2;
        w->right = w->left + width;
        w->bottom = (screenHeightBoxels() - height) / 2;
        w->top = w->bottom + height;
        break;
    case xplm_WindowFullScreenOnMonitor:
    case xplm_WindowFullScreenOnAllMonitors:
        w->left = 0;
        w->bottom = 0;
        w->right = screenWidthBoxels();
        w->top = screenHeightBoxels();
        break;
    case xplm_WindowPopOut:
        // The OS window opens where the window was, at its size in pixels.
        w->osLeft = static_cast<int>(static_cast<float>(w->left) * scale);
        w->osTop = static_cast<int>(static_cast<float>(w->top) * scale);
        w->osRight = static_cast<int>(static_cast<float>(w->right) * scale);
        w->osBottom = static_cast<int>(static_cast<float>(w->bottom) * scale);
        break;
    case xplm_WindowVR:
        if (!vrEnabled()) {
            hostLog("positioning mode VR asked while VR is off; the window stays where it is");
            // Returning here leaves both the mode and the box unchanged.
            return;
        }
        break;
    default:
        recordError("XPLMSetWindowPositioningMode was called with unknown mode " +
                    std::to_string(inPositioningMode));
        return;
    }
    // This line is reached only for a known mode; free mode changes only the mode and leaves the
    // box as it is.
    w->mode = inPositioningMode;
}

XPLM_API void XPLMSetWindowResizingLimits(XPLMWindowID inWindowID, int inMinWidthBoxels,
                                          int inMinHeightBoxels, int inMaxWidthBoxels,
                                          int inMaxHeightBoxels) {
    if (!onMainThread("XPLMSetWindowResizingLimits")) {
        return;
    }
    if (Window* w = liveWindow(inWindowID, "XPLMSetWindowResizingLimits")) {
        // The limits are stored without checks; nothing in this code applies them to the box.
        w->minWidth = inMinWidthBoxels;
        w->minHeight = inMinHeightBoxels;
        w->maxWidth = inMaxWidthBoxels;
        w->maxHeight = inMaxHeightBoxels;
    }
}

XPLM_API void XPLMSetWindowTitle(XPLMWindowID inWindowID, const char* inWindowTitle) {
    if (!onMainThread("XPLMSetWindowTitle")) {
        return;
    }
    if (Window* w = liveWindow(inWindowID, "XPLMSetWindowTitle")) {
        // A null title becomes an empty title.
        w->title = inWindowTitle ? inWindowTitle : "";
    }
}

XPLM_API void XPLMTakeKeyboardFocus(XPLMWindowID inWindow) {
    if (!onMainThread("XPLMTakeKeyboardFocus")) {
        return;
    }
    // A null window hands the keyboard back to the simulator without going through liveWindow, so
    // it records no error.
    if (!inWindow) {
        setFocus(nullptr);
    } else if (Window* w = liveWindow(inWindow, "XPLMTakeKeyboardFocus")) {
        setFocus(w);
    }
}

XPLM_API int XPLMHasKeyboardFocus(XPLMWindowID inWindow) {
    if (!onMainThread("XPLMHasKeyboardFocus")) {
        return 0;
    }
    if (!inWindow) {
        // A null window asks whether the simulator has the keyboard, which is the case when no
        // window holds focus.
        return state().focus ? 0 : 1;
    }
    const Window* w = liveWindow(inWindow, "XPLMHasKeyboardFocus");
    return w && state().focus == w ? 1 : 0;
}
