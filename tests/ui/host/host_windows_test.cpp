// The simulated simulator's side of windows: ids, input routing, keyboard focus, positioning
// modes, pixels and screenshots, and their scenario actions.

#include "window_fixture.h"

#include "XPLMPlugin.h"

#include <algorithm>

namespace {

// What one window's callbacks saw.
struct Recorder {
    // Frames in which the window's draw callback ran.
    int draws = 0;
    // One string per callback in the order they came, in the formats the callbacks below write.
    std::vector<std::string> events;
};

// Each callback casts refcon back to the Recorder that makeWindow passed.
void drawCallback(XPLMWindowID, void* refcon) {
    ++static_cast<Recorder*>(refcon)->draws;
}
// status is the mouse phase as a number: these tests see 1 for the press, 2 for a drag and 3 for
// the release.
int leftClick(XPLMWindowID, int x, int y, XPLMMouseStatus status, void* refcon) {
    static_cast<Recorder*>(refcon)->events.push_back("left " + std::to_string(status) + " " +
                                                     std::to_string(x) + "," + std::to_string(y));
    return 1;
}
int rightClick(XPLMWindowID, int, int, XPLMMouseStatus status, void* refcon) {
    static_cast<Recorder*>(refcon)->events.push_back("right " + std::to_string(status));
    return 1;
}
// A nonzero losing means the window lost the keyboard. Otherwise the record holds character, flags
// and virtual key as numbers: 'k' pressed with shift gives "key 107 9 75", where 9 is the shift
// flag 1 plus the down flag 8.
void keyCallback(XPLMWindowID, char key, XPLMKeyFlags flags, char vk, void* refcon, int losing) {
    static_cast<Recorder*>(refcon)->events.push_back(
        losing ? std::string("lost focus")
               : "key " + std::to_string(static_cast<int>(key)) + " " + std::to_string(flags) +
                     " " + std::to_string(static_cast<unsigned char>(vk)));
}
XPLMCursorStatus cursorCallback(XPLMWindowID, int x, int y, void* refcon) {
    static_cast<Recorder*>(refcon)->events.push_back("cursor " + std::to_string(x) + "," +
                                                     std::to_string(y));
    return xplm_CursorDefault;
}
// The record puts axis before clicks, in the order the callback receives them.
int wheelCallback(XPLMWindowID, int, int, int axis, int clicks, void* refcon) {
    static_cast<Recorder*>(refcon)->events.push_back("wheel " + std::to_string(axis) + " " +
                                                     std::to_string(clicks));
    return 1;
}

// Coordinates follow the simulator's convention, with top above bottom and y growing upward, and
// every callback gets the given recorder.
XPLMWindowID makeWindow(Recorder& recorder, int left, int top, int right, int bottom,
                        int visible = 1) {
    XPLMCreateWindow_t params{};
    params.structSize = sizeof(params);
    params.left = left;
    params.top = top;
    params.right = right;
    params.bottom = bottom;
    params.visible = visible;
    params.drawWindowFunc = drawCallback;
    params.handleMouseClickFunc = leftClick;
    params.handleKeyFunc = keyCallback;
    params.handleCursorFunc = cursorCallback;
    params.handleMouseWheelFunc = wheelCallback;
    params.refcon = &recorder;
    params.decorateAsFloatingWindow = xplm_WindowDecorationRoundRectangle;
    params.layer = xplm_WindowLayerFloatingWindows;
    params.handleRightClickFunc = rightClick;
    return XPLMCreateWindowEx(&params);
}

using HostWindows = WindowHostTest;

// True when any error the host logged contains text.
bool errorMentions(const std::string& text) {
    const auto errors = simhost::errors();
    return std::any_of(errors.begin(), errors.end(),
                       [&](const std::string& e) { return e.find(text) != std::string::npos; });
}

TEST_F(HostWindows, ACallWithADestroyedWindowIsAnError) {
    Recorder recorder;
    XPLMWindowID id = makeWindow(recorder, 0, 100, 100, 0);
    XPLMDestroyWindow(id);
    EXPECT_EQ(XPLMGetWindowIsVisible(id), 0);
    // The fixture's first window gets id 1, and the host names that id in its error.
    EXPECT_TRUE(errorMentions("XPLMGetWindowIsVisible was called with destroyed window 1"));
    XPLMSetWindowGeometry(nullptr, 0, 0, 0, 0);
    EXPECT_TRUE(errorMentions("XPLMSetWindowGeometry was called with no window"));
    // A new window never takes an old id.
    Recorder other;
    // The destroyed window is never drawn again; only the new window draws on the frame below.
    EXPECT_NE(makeWindow(other, 0, 100, 100, 0), id);
    simhost::runFrame();
    EXPECT_EQ(recorder.draws, 0);
    EXPECT_EQ(other.draws, 1);
}

TEST_F(HostWindows, APressGoesToTheTopmostWindowWhichKeepsTheMouseUntilTheRelease) {
    Recorder below, above;
    makeWindow(below, 100, 500, 500, 100);
    // The press at 350,300 lies inside both rectangles, and the window created later is on top, so
    // it takes the press.
    makeWindow(above, 300, 400, 700, 200); // created later: on top
    simhost::mouseDown(350, 300);
    simhost::mouseDrag(50, 50); // outside both: still the pressing window's
    simhost::mouseUp(60, 60);
    EXPECT_EQ(above.events,
              (std::vector<std::string>{"left 1 350,300", "left 2 50,50", "left 3 60,60"}));
    EXPECT_TRUE(below.events.empty());
    // A press brings its window to the front.
    simhost::mouseDown(150, 450);
    // 150,450 lies inside below only, since above starts at x 300. That press puts below on top,
    // so the right press at 350,300 then goes to below.
    simhost::mouseUp(150, 450);
    simhost::mouseDown(350, 300, 1);
    simhost::mouseUp(350, 300, 1);
    EXPECT_EQ(below.events,
              (std::vector<std::string>{"left 1 150,450", "left 3 150,450", "right 1", "right 3"}));
    // Nothing under the pointer: nobody hears it.
    simhost::mouseDown(900, 900);
    // The press at 900,900 lies outside both windows.
    simhost::mouseUp(900, 900);
    EXPECT_EQ(below.events.size(), 4u);
    EXPECT_EQ(above.events.size(), 3u);
}

TEST_F(HostWindows, WheelAndCursorGoToTheWindowUnderThePointer) {
    Recorder recorder;
    makeWindow(recorder, 100, 500, 500, 100);
    // This wheel turns -3 clicks on axis 1 inside the window, while the one at 800,200 falls
    // outside it.
    simhost::mouseWheel(200, 200, -3, 1);
    simhost::mouseWheel(800, 200, 5); // outside
    simhost::movePointer(250, 260);
    simhost::runFrame();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"wheel 1 -3", "cursor 250,260"}));
}

TEST_F(HostWindows, HiddenWindowsAreNeitherDrawnNorClicked) {
    Recorder recorder;
    // The window is made hidden by passing visible 0.
    XPLMWindowID id = makeWindow(recorder, 100, 500, 500, 100, 0);
    simhost::runFrame();
    simhost::mouseDown(200, 200);
    simhost::mouseUp(200, 200);
    EXPECT_EQ(recorder.draws, 0);
    EXPECT_TRUE(recorder.events.empty());
    XPLMSetWindowIsVisible(id, 1);
    simhost::runFrame();
    EXPECT_EQ(recorder.draws, 1);
}

TEST_F(HostWindows, KeysGoToTheFocusedWindowAndLosingFocusIsTold) {
    Recorder first, second;
    XPLMWindowID a = makeWindow(first, 100, 500, 300, 100);
    XPLMWindowID b = makeWindow(second, 400, 500, 600, 100);
    // Before any window takes focus the key goes to the simulator, so no recorder sees 'x'.
    simhost::keyDown('x', 'X'); // the simulator has the keyboard
    XPLMTakeKeyboardFocus(a);
    EXPECT_EQ(XPLMHasKeyboardFocus(a), 1);
    // A null id asks whether the simulator itself has the keyboard.
    EXPECT_EQ(XPLMHasKeyboardFocus(nullptr), 0);
    simhost::keyDown('k', 'K', xplm_ShiftFlag);
    simhost::keyUp('k', 'K');
    XPLMTakeKeyboardFocus(b);
    // The release carries the up flag 16 and no shift, since keyUp was given no flags.
    EXPECT_EQ(first.events,
              (std::vector<std::string>{"key 107 9 75", "key 107 16 75", "lost focus"}));
    // A press outside the focused window takes the keyboard back to the simulator.
    simhost::mouseDown(200, 200);
    // 200,200 lies inside a and not b, yet the keyboard goes to the simulator rather than to a.
    simhost::mouseUp(200, 200);
    EXPECT_EQ(second.events.front(), "lost focus");
    EXPECT_EQ(XPLMHasKeyboardFocus(nullptr), 1);
    // Giving the keyboard back oneself is not a loss to be told of.
    XPLMTakeKeyboardFocus(a);
    first.events.clear();
    // Only losing focus to something else is told; a holder giving the keyboard back with a null
    // id hears nothing.
    XPLMTakeKeyboardFocus(nullptr);
    EXPECT_TRUE(first.events.empty());
}

TEST_F(HostWindows, PositioningModesAndVr) {
    Recorder recorder;
    XPLMWindowID id = makeWindow(recorder, 100, 500, 500, 100);
    auto info = [&] { return simhost::windows().front(); };

    // The mode stays free because VR positioning is refused while VR is off.
    XPLMSetWindowPositioningMode(id, xplm_WindowVR, -1); // VR is off: stays
    EXPECT_EQ(info().positioningMode, xplm_WindowPositionFree);
    simhost::sendMessage(XPLM_MSG_ENTERED_VR);
    XPLMSetWindowPositioningMode(id, xplm_WindowVR, -1);
    EXPECT_TRUE(info().inVr);
    int width = 0, height = 0;
    // The VR size is the window's own: 500 minus 100 in each direction.
    XPLMGetWindowGeometryVR(id, &width, &height);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 400);
    simhost::runFrame(); // drawn on its own surface
    EXPECT_EQ(recorder.draws, 1);
    simhost::sendMessage(XPLM_MSG_EXITING_VR); // leaving VR brings it back
    EXPECT_FALSE(info().inVr);
    EXPECT_EQ(info().positioningMode, xplm_WindowPositionFree);

    // Centred on 1920 x 1080, the 400 by 400 window spans (1920 - 400) / 2 = 760 to 1160 across
    // and (1080 - 400) / 2 = 340 to 740 up.
    XPLMSetWindowPositioningMode(id, xplm_WindowCenterOnMonitor, -1);
    EXPECT_EQ((std::vector<int>{info().left, info().top, info().right, info().bottom}),
              (std::vector<int>{760, 740, 1160, 340}));
    XPLMSetWindowPositioningMode(id, 9, -1);
    EXPECT_TRUE(errorMentions("unknown mode 9"));
}

TEST_F(HostWindows, PixelsAreMadeOnlyWhenWanted) {
    Recorder recorder;
    makeWindow(recorder, 100, 500, 500, 100);
    simhost::runFrame();
    // No pixels were asked for, so the capture is empty even though the window was drawn.
    EXPECT_EQ(simhost::captureScreen().width, 0);
    EXPECT_EQ(recorder.draws, 1); // drawn all the same
    // This asks for pixels on the next frame only, as the last check shows.
    simhost::drawPixelsThisFrame();
    simhost::runFrame();
    const simhost::Image screen = simhost::captureScreen();
    ASSERT_EQ(screen.width, 1920);
    // Both corners lie outside the window, which spans 100 to 500.
    EXPECT_EQ(screen.at(0, 0), screen.at(1919, 1079)); // the sky, nothing drawn there
    simhost::runFrame();
    EXPECT_EQ(simhost::captureScreen().width, 0);
}

TEST_F(HostWindows, ScreenshotActionsWriteFilesAndRejectOddNames) {
    Recorder recorder;
    makeWindow(recorder, 100, 500, 500, 100);
    XPLMSetWindowTitle(simhost::windows().front().id, "Probe");
    // A screenshot action is either a plain file name or an object with a file and a window title.
    simhost::startScenario(nlohmann::json::parse(R"({"events": [
        {"at": 0, "screenshot": "screen.png"},
        {"at": 0, "screenshot": {"file": "probe.png", "window": "Probe"}},
        {"at": 0, "screenshot": {"file": "none.png", "window": "No such window"}}]})"));
    simhost::runFrame();
    const auto written = simhost::screenshotsWritten();
    // The shot for a title that matches no window is not written; it only logs an error.
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], simhost::screenshotDirectory() + "/screen.png");
    EXPECT_TRUE(std::filesystem::exists(written[1]));
    EXPECT_TRUE(errorMentions("screenshot none.png: no window titled \"No such window\""));

    // The bad values are a parent path, a subfolder, a name not ending in png, an empty name, a
    // value that is not a string, and an object without a file. startScenario itself rejects each
    // one, before any frame runs.
    for (const char* bad : {R"("../x.png")", R"("a/b.png")", R"("x.jpg")", R"("")", R"(42)",
                            R"({"window": "Probe"})"}) {
        const std::string scenario =
            std::string(R"({"events": [{"at": 1, "screenshot": )") + bad + "}]}";
        EXPECT_THROW(simhost::startScenario(nlohmann::json::parse(scenario)),
                     simhost::ScenarioError)
            << bad;
    }
}

TEST_F(HostWindows, InputActionsSpreadGesturesOverFrames) {
    Recorder recorder;
    makeWindow(recorder, 100, 500, 500, 100);
    XPLMSetWindowTitle(simhost::windows().front().id, "Probe");
    XPLMTakeKeyboardFocus(simhost::windows().front().id);
    // A click is placed relative to the window's top-left corner with y downward, so 10,20 in the
    // window at left 100 and top 500 lands at 110,480.
    simhost::startScenario(nlohmann::json::parse(R"({"events": [
        {"at": 0, "mouse": {"click": [10, 20], "window": "Probe"}},
        {"at": 0, "key": {"text": "a1"}},
        {"at": 0, "mouse": {"drag": [110, 480, 150, 440], "steps": 2}}]})"));
    // Ten frames are more than the three actions need from start to end.
    for (int frame = 0; frame < 10; ++frame) {
        simhost::runFrame();
    }
    // Actions given the same time run one after another, as this order shows. The 2-step drag goes
    // down at its start, passes the midpoint, reaches its end, and is released there.
    const std::vector<std::string> expected = {
        "left 1 110,480", "left 3 110,480", // the click, a frame apart
        "key 97 8 65",    "key 97 16 65",   "key 49 8 49",    "key 49 16 49", // then the keys
        "left 1 110,480", "left 2 130,460", "left 2 150,440", "left 3 150,440"};
    std::vector<std::string> input;
    for (const auto& e : recorder.events) {
        // Cursor records are left out, so only clicks and keys are compared.
        if (e.rfind("cursor", 0) != 0) {
            input.push_back(e);
        }
    }
    EXPECT_EQ(input, expected);

    // The bad actions are an unknown gesture, a single coordinate, a middle button, a character
    // outside ASCII, a virtual key of 300 and an unknown flag.
    const char* bad[] = {R"({"mouse": {"tap": [1, 2]}})",
                         R"({"mouse": {"click": [1]}})",
                         R"({"mouse": {"click": [1, 2], "button": "middle"}})",
                         R"({"key": {"text": "é"}})",
                         R"({"key": {"vk": 300}})",
                         R"({"key": {"vk": 13, "flags": ["meta"]}})"};
    for (const char* action : bad) {
        const std::string scenario =
            std::string(R"({"events": [{"at": 1, )") + std::string(action).substr(1) + "]}";
        EXPECT_THROW(simhost::startScenario(nlohmann::json::parse(scenario)),
                     simhost::ScenarioError)
            << action;
    }
}

TEST_F(HostWindows, TheReportListsEveryWindowAndTheScreen) {
    Recorder recorder;
    XPLMWindowID id = makeWindow(recorder, 100, 500, 500, 100);
    XPLMSetWindowTitle(id, "Probe");
    simhost::runFrame();
    XPLMDestroyWindow(id);
    simhost::setScreenSize(2560, 1440);
    const auto report = simhost::report();
    // A destroyed window stays in the report, marked not alive, with its last title, place and
    // draw count.
    ASSERT_EQ(report["windows"].size(), 1u);
    const auto& w = report["windows"][0];
    EXPECT_EQ(w["id"], 1);
    EXPECT_EQ(w["title"], "Probe");
    EXPECT_EQ(w["alive"], false);
    EXPECT_EQ(w["visible"], true);
    EXPECT_EQ(w["left"], 100);
    EXPECT_EQ(w["top"], 500);
    EXPECT_EQ(w["positioning_mode"], 0);
    EXPECT_EQ(w["draws"], 1);
    EXPECT_EQ(report["screen"]["width"], 2560);
    // The new screen size reaches both the report and the window width dataref.
    EXPECT_EQ(simhost::getValue("sim/graphics/view/window_width"), 2560);
    // A 10 x 10 screen is refused with invalid_argument.
    EXPECT_THROW(simhost::setScreenSize(10, 10), std::invalid_argument);
}

} // namespace
