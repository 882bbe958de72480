// Input: mouse, wheel and keys delivered to windows as the simulator delivers them. A press goes
// to the topmost window under the pointer and captures the mouse until the release; the wheel
// goes to the window under the pointer, keys to the window with keyboard focus. Scenario actions
// spread a gesture over frames as a user makes it: a click is the press, a frame, the release.

#include "hooks.h"
#include "host_state.h"
#include "window_state.h"

#include <cmath>
#include <deque>

namespace simhost {

namespace {

// One step of a gesture, delivered at the start of a given frame.
struct Step {
    // Frame number at which the step is due; a step runs once world().frame has reached it.
    std::int64_t frame;
    std::function<void()> deliver;
};

// One queue shared by queueGesture, the frame-start hook and the reset hook, so the steps of
// successive gestures stay in frame order.
std::deque<Step>& pending() {
    static std::deque<Step> steps;
    return steps;
}

void deliverDueSteps() {
    auto& steps = pending();
    while (!steps.empty() && steps.front().frame <= world().frame) {
        // The step is moved out and popped before it runs, so a step that throws is not left at
        // the front to run again, and later steps due in the same frame still follow in order.
        const auto deliver = std::move(steps.front().deliver);
        steps.pop_front();
        deliver();
    }
}

// Queues steps one frame apart, the first in the current frame.
void queueGesture(std::vector<std::function<void()>> steps) {
    // Example: at frame 10, with a queued step still due at frame 11, the new gesture's steps go
    // to frames 12, 13 and on; with an empty queue the first step is due at frame 10.
    std::int64_t frame = world().frame;
    auto& queue = pending();
    // After a gesture still in progress.
    if (!queue.empty()) {
        frame = std::max(frame, queue.back().frame + 1);
    }
    for (auto& step : steps) {
        queue.push_back({frame++, std::move(step)});
    }
    // Delivers the first step at once when it is already due, so an action's press lands in the
    // frame that ran the action.
    deliverDueSteps();
}

void pointerAt(int x, int y) {
    WindowSystem& s = windowSystem();
    // Records that the pointer position has been set at least once; every mouse entry point passes
    // through here before delivering anything.
    s.pointerKnown = true;
    s.pointerX = x;
    s.pointerY = y;
}

XPLMHandleMouseClick_f clickHandler(const Window& window, int button) {
    // Button 0 picks the left-click callback, and any other button picks the right-click one.
    return button == 0 ? window.leftClick : window.rightClick;
}

void sendClick(Window* window, int x, int y, XPLMMouseStatus status, int button) {
    // Destroyed windows and windows of disabled plug-ins get nothing, and a window without a
    // callback for that button is skipped too.
    if (!window || !window->alive || !pluginEnabled(window->owner)) {
        return;
    }
    if (XPLMHandleMouseClick_f handler = clickHandler(*window, button)) {
        callPlugin(window->owner, "a window mouse callback",
                   [&] { handler(window, x, y, status, window->refcon); });
    }
}

void sendKey(char key, int virtualKey, int flags) {
    Window* window = windowSystem().focus;
    if (!window || !window->alive || !window->key || !pluginEnabled(window->owner)) {
        return;
    }
    callPlugin(window->owner, "a window key callback", [&] {
        // The virtual key is narrowed to a char, as the callback takes it; the final 0 is the
        // losing-focus argument, so this is an ordinary key event.
        window->key(window, key, flags, static_cast<char>(virtualKey), window->refcon, 0);
    });
}

// ---- Scenario actions ----

int integer(const nlohmann::json& value, const std::string& what) {
    // Rejects non-numbers, NaN, infinities and magnitudes above one million, so the rounding below
    // always fits in an int.
    if (!value.is_number() || !std::isfinite(value.get<double>()) ||
        std::fabs(value.get<double>()) > 1e6) {
        throw ScenarioError(what + " must be a number");
    }
    // Rounds to the nearest integer with halves away from zero: 2.5 gives 3, -2.5 gives -3 and 2.4
    // gives 2.
    return static_cast<int>(std::lround(value.get<double>()));
}

std::vector<int> point(const nlohmann::json& value, std::size_t count, const std::string& what) {
    // The list must have exactly count entries, each checked by integer, so a point with extra
    // coordinates is refused rather than cut short.
    if (!value.is_array() || value.size() != count) {
        throw ScenarioError(what + " must be a list of " + std::to_string(count) + " numbers");
    }
    std::vector<int> out;
    for (const auto& v : value) {
        out.push_back(integer(v, what));
    }
    return out;
}

// Coordinates are global boxels, or, with "window": TITLE, offsets from that window's top-left
// corner (x to the right, y downwards) taken when the gesture starts.
struct Placement {
    // Title of the reference window; an empty title means the coordinates are already global.
    std::string window;
    void toGlobal(std::vector<int>& xy) const {
        if (window.empty()) {
            return;
        }
        // Looked up when the action runs, not when the scenario is parsed, so the window may be
        // created or moved in between.
        const WindowInfo info = windowTitled(window);
        if (!info.alive) {
            throw ScenarioError("no window titled \"" + window + "\"");
        }
        // Converts x,y pairs only: for a drag's four values both points move, and for a wheel's
        // three values the third, the click count, is left as it is. Example: left 100 and top 500
        // with offset [10, 20] give (110, 480).
        for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
            xy[i] = info.left + xy[i];
            xy[i + 1] = info.top - xy[i + 1];
        }
    }
};

ScenarioAction parseMouse(const nlohmann::json& value) {
    if (!value.is_object()) {
        throw ScenarioError("\"mouse\" must be an object such as {\"click\": [x, y]}");
    }
    Placement where;
    if (value.contains("window")) {
        if (!value["window"].is_string()) {
            throw ScenarioError("\"window\" must be a window title");
        }
        where.window = value["window"].get<std::string>();
    }
    int button = 0;
    if (value.contains("button")) {
        // A non-string value becomes an empty name, so it fails the check below.
        const std::string name =
            value["button"].is_string() ? value["button"].get<std::string>() : std::string();
        if (name != "left" && name != "right") {
            throw ScenarioError("\"button\" must be \"left\" or \"right\"");
        }
        button = name == "right" ? 1 : 0;
    }
    // Only the first of click, drag, move and wheel that is present, in that order, is used; the
    // others are ignored.
    if (value.contains("click")) {
        auto xy = point(value["click"], 2, "\"click\"");
        return [=]() mutable {
            where.toGlobal(xy);
            const int x = xy[0], y = xy[1];
            // The press goes at once and the release one frame later, through the queue.
            queueGesture({[=] { mouseDown(x, y, button); }, [=] { mouseUp(x, y, button); }});
        };
    }
    if (value.contains("drag")) {
        auto path = point(value["drag"], 4, "\"drag\"");
        // By default there are 5 intermediate positions; the gesture spans steps + 2 frames: the
        // press, the drags and the release.
        const int steps = value.contains("steps") ? integer(value["steps"], "\"steps\"") : 5;
        if (steps < 1 || steps > 600) {
            throw ScenarioError("\"steps\" must be 1 to 600");
        }
        return [=]() mutable {
            where.toGlobal(path);
            const int x0 = path[0], y0 = path[1], x1 = path[2], y1 = path[3];
            std::vector<std::function<void()>> gesture{[=] { mouseDown(x0, y0, button); }};
            for (int i = 1; i <= steps; ++i) {
                // Integer division places the points: from x 0 to 10 in 3 steps gives 3, 6 and 10,
                // so the last drag lands exactly on the end point.
                const int x = x0 + (x1 - x0) * i / steps;
                const int y = y0 + (y1 - y0) * i / steps;
                gesture.push_back([=] { mouseDrag(x, y, button); });
            }
            gesture.push_back([=] { mouseUp(x1, y1, button); });
            queueGesture(std::move(gesture));
        };
    }
    if (value.contains("move")) {
        auto xy = point(value["move"], 2, "\"move\"");
        return [=]() mutable {
            where.toGlobal(xy);
            // A move is delivered at once, not queued.
            movePointer(xy[0], xy[1]);
        };
    }
    if (value.contains("wheel")) {
        auto xyc = point(value["wheel"], 3, "\"wheel\"");
        // The axis is not range-checked; it is 0 when absent.
        const int axis = value.contains("axis") ? integer(value["axis"], "\"axis\"") : 0;
        return [=]() mutable {
            where.toGlobal(xyc);
            // Delivered at once, with the third value as the click count.
            mouseWheel(xyc[0], xyc[1], xyc[2], axis);
        };
    }
    throw ScenarioError("\"mouse\" needs one of \"click\", \"drag\", \"move\" or \"wheel\"");
}

int flagBits(const nlohmann::json& value) {
    if (!value.is_array()) {
        throw ScenarioError("\"flags\" must be a list of \"shift\", \"alt\" and \"control\"");
    }
    int flags = 0;
    // Each name sets its bit, so repeats are harmless and an empty list gives no flags.
    for (const auto& f : value) {
        const std::string name = f.is_string() ? f.get<std::string>() : std::string();
        if (name == "shift") {
            flags |= xplm_ShiftFlag;
        } else if (name == "alt") {
            flags |= xplm_OptionAltFlag;
        } else if (name == "control") {
            flags |= xplm_ControlFlag;
        } else {
            throw ScenarioError("unknown key flag \"" + name + "\"");
        }
    }
    return flags;
}

// The virtual key of a typed character: letters and digits have their own, the rest none.
int virtualKeyOf(char c) {
    // Lower-case letters share the upper-case key, so 'k' gives 'K'; punctuation gives 0.
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 'A';
    }
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ') {
        return c;
    }
    return 0;
}

ScenarioAction parseKey(const nlohmann::json& value) {
    if (!value.is_object()) {
        throw ScenarioError("\"key\" must be an object such as {\"text\": \"KJFK\"}");
    }
    const int flags = value.contains("flags") ? flagBits(value["flags"]) : 0;
    if (value.contains("text")) {
        if (!value["text"].is_string() || value["text"].get<std::string>().empty()) {
            throw ScenarioError("\"text\" must be a non-empty string");
        }
        const std::string text = value["text"].get<std::string>();
        for (unsigned char c : text) {
            // Only bytes 0x20 to 0x7e pass, so tabs, newlines and non-ASCII bytes are refused at
            // parse time.
            if (c < 0x20 || c > 0x7e) {
                throw ScenarioError("\"text\" takes printable ASCII only");
            }
        }
        return [=] {
            std::vector<std::function<void()>> gesture;
            // Every character becomes a press and a release a frame apart, so "KJFK" takes eight
            // frames, the first of them now; the same flags go with each key.
            for (char c : text) {
                const int vk = virtualKeyOf(c);
                gesture.push_back([=] { keyDown(c, vk, flags); });
                gesture.push_back([=] { keyUp(c, vk, flags); });
            }
            queueGesture(std::move(gesture));
        };
    }
    if (value.contains("vk")) {
        const int vk = integer(value["vk"], "\"vk\"");
        if (vk < 0 || vk > 255) {
            throw ScenarioError("\"vk\" must be a virtual key code 0 to 255");
        }
        // The character sent with the virtual key defaults to 0 when "char" is absent.
        const int key = value.contains("char") ? integer(value["char"], "\"char\"") : 0;
        if (key < 0 || key > 255) {
            throw ScenarioError("\"char\" must be 0 to 255");
        }
        return [=] {
            const char c = static_cast<char>(key);
            queueGesture({[=] { keyDown(c, vk, flags); }, [=] { keyUp(c, vk, flags); }});
        };
    }
    throw ScenarioError("\"key\" needs \"text\" or \"vk\"");
}

} // namespace

void mouseDown(int x, int y, int button) {
    WindowSystem& s = windowSystem();
    pointerAt(x, y);
    Window* window = windowAt(x, y);
    // A press anywhere else takes the keyboard from the window that holds it.
    if (s.focus && s.focus != window) {
        Window* holder = s.focus;
        s.focus = nullptr;
        notifyFocusLost(holder);
    }
    // A press outside every window still takes the capture, with button -1, so the drags and
    // release that follow reach no window.
    s.mouseCapture = window;
    s.captureButton = window ? button : -1;
    if (window) {
        bringToFront(*window);
        sendClick(window, x, y, xplm_MouseDown, button);
    }
}

void mouseDrag(int x, int y, int button) {
    WindowSystem& s = windowSystem();
    pointerAt(x, y);
    // Only the button that made the press drags; a drag with any other button is dropped.
    if (s.mouseCapture && s.captureButton == button) {
        sendClick(s.mouseCapture, x, y, xplm_MouseDrag, button);
    }
}

void mouseUp(int x, int y, int button) {
    WindowSystem& s = windowSystem();
    pointerAt(x, y);
    if (s.mouseCapture && s.captureButton == button) {
        Window* window = s.mouseCapture;
        // Capture ends before the release is sent, and the release goes to the captured window
        // wherever the pointer is now.
        s.mouseCapture = nullptr;
        s.captureButton = -1;
        sendClick(window, x, y, xplm_MouseUp, button);
    }
}

void mouseWheel(int x, int y, int clicks, int axis) {
    pointerAt(x, y);
    // The wheel uses no capture: it goes to the window under the pointer right now, and the
    // callback takes the axis before the clicks.
    Window* window = windowAt(x, y);
    if (window && window->wheel && pluginEnabled(window->owner)) {
        callPlugin(window->owner, "a window mouse-wheel callback",
                   [&] { window->wheel(window, x, y, axis, clicks, window->refcon); });
    }
}

void movePointer(int x, int y) {
    // Only records the position; nothing is delivered here.
    pointerAt(x, y);
}

void keyDown(char key, int virtualKey, int flags) {
    // Clears the up bit and sets the down bit, so a caller's flags may carry either and still
    // yield a press.
    sendKey(key, virtualKey, (flags & ~xplm_UpFlag) | xplm_DownFlag);
}

void keyUp(char key, int virtualKey, int flags) {
    sendKey(key, virtualKey, (flags & ~xplm_DownFlag) | xplm_UpFlag);
}

void click(int x, int y, int button) {
    mouseDown(x, y, button);
    // Each half runs a frame, so any queued gesture steps due in that frame are delivered at its
    // start as well.
    runFrame();
    mouseUp(x, y, button);
    runFrame();
}

void installInput() {
    registerScenarioAction("mouse", parseMouse);
    registerScenarioAction("key", parseKey);
    // Queued steps are delivered at the start of each frame; a reset drops any gesture still in
    // progress.
    addFrameHook(FramePhase::Start, deliverDueSteps);
    addResetHook([] { pending().clear(); });
}

} // namespace simhost
