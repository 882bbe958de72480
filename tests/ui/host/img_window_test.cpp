// ImgWindow in the simulated simulator: creation, pointer mapping, moving and resizing, keys and
// keyboard focus, VR placement, rendering and the containment of GUI failures.

#include "window_fixture.h"

#include "XPLMDataAccess.h"

#include <GL/gl.h>
#include <algorithm>
#include <cfloat>

namespace {

using simhost::WindowInfo;

// Fixture helpers that create windows already shown and read back the simulator's own record of a
// window, so tests can compare what the window believes with what the host holds.
class ImgWindowTest : public WindowHostTest {
protected:
    // Shows the window through the simulator call on its id, not through the window's own
    // setVisible. The decoration defaults to 2; the tests that pass 0 use it so that a press near
    // an edge is not taken as a resize.
    std::unique_ptr<TestWindow> make(int left, int top, int right, int bottom, int decoration = 2) {
        auto window = std::make_unique<TestWindow>(left, top, right, bottom, decoration);
        XPLMSetWindowIsVisible(window->windowId(), 1);
        return window;
    }
    // Linear search of the host's window list by id. A window the host does not know yields a
    // value-initialised WindowInfo.
    static WindowInfo info(const TestWindow& window) {
        for (const WindowInfo& w : simhost::windows()) {
            if (w.id == window.windowId()) {
                return w;
            }
        }
        return {};
    }
    // Returns left, top, right, bottom in simulator coordinates, where y grows upwards and top is
    // greater than bottom. Every expected vector in these tests uses this order.
    static std::vector<int> geometry(const TestWindow& window) {
        const WindowInfo w = info(window);
        return {w.left, w.top, w.right, w.bottom};
    }
};

TEST_F(ImgWindowTest, CreatesAHiddenSimulatorWindowWithItsCallbacks) {
    // Arguments are left, top, right, bottom, decoration 2 and layer 1, as the checks below
    // confirm.
    TestWindow window(432, 810, 1488, 270, 2, 1);
    const WindowInfo w = info(window);
    EXPECT_TRUE(w.alive);
    EXPECT_FALSE(w.visible);
    EXPECT_EQ(geometry(window), (std::vector<int>{432, 810, 1488, 270}));
    EXPECT_EQ(w.decoration, 2);
    EXPECT_EQ(w.layer, 1);
    EXPECT_EQ(w.title, "Test window");
    // Hidden: never drawn.
    simhost::runFrames(2);
    // `frames` counts draw calls of the contents. Two frames while hidden leave it at 0, and each
    // frame after showing adds one.
    EXPECT_EQ(window.frames, 0);
    window.setVisible(true);
    simhost::runFrames(2);
    EXPECT_EQ(window.frames, 2);
    expectNoHostErrors();
}

TEST_F(ImgWindowTest, MapsThePointerIntoGuiSpaceWithTheEdgesInside) {
    // Not self-decorated, so that a press on an edge does not start a resize.
    auto window = make(100, 500, 400, 300, 0);
    // A screen point and the GUI point it must map to. With the window's left at 100 and top at
    // 500, GUI x = x - 100 and GUI y = 500 - y, so (250, 400) gives (150, 100). The right and
    // bottom edges (400, 300) map to (300, 200), so both edges count as inside.
    struct Case {
        int x, y;
        float guiX, guiY;
    } inside[] = {{100, 500, 0, 0}, {400, 300, 300, 200}, {250, 400, 150, 100}};
    for (const Case& c : inside) {
        simhost::mouseDown(c.x, c.y);
        EXPECT_EQ(window->io().MousePos.x, c.guiX) << c.x << "," << c.y;
        EXPECT_EQ(window->io().MousePos.y, c.guiY) << c.x << "," << c.y;
        simhost::mouseUp(c.x, c.y);
    }
    // A pointer outside the window is no position to hover with, but a drag the window captured
    // goes on following it past the edges, in the window's GUI coordinates.
    const struct {
        int x, y;
        float guiX, guiY;
    } outside[] = {
        {99, 400, -1, 100}, {401, 400, 301, 100}, {250, 501, 150, -1}, {250, 299, 150, 201}};
    for (const auto& c : outside) {
        // Each drag starts with a press at the window's centre, so the window owns the gesture.
        // One pixel past an edge then maps one unit past the GUI range, as in (99, 400) to (-1,
        // 100).
        simhost::mouseDown(250, 400);
        simhost::mouseDrag(c.x, c.y);
        EXPECT_EQ(window->io().MousePos.x, c.guiX) << c.x << "," << c.y;
        EXPECT_EQ(window->io().MousePos.y, c.guiY) << c.x << "," << c.y;
        simhost::mouseUp(c.x, c.y);
    }
    // None of these drags moved or resized the undecorated window.
    EXPECT_EQ(geometry(*window), (std::vector<int>{100, 500, 400, 300}));
}

// A slider dragged past the window's edge stops at the end it was dragged to.
TEST_F(ImgWindowTest, ASliderDraggedPastTheWindowsEdgeEndsAtThatEnd) {
    auto window = make(100, 500, 400, 300, 0);
    float value = 50.0f;
    window->contents = [&] {
        ImGui::SetCursorPos(ImVec2(20, 40));
        ImGui::SetNextItemWidth(200);
        ImGui::SliderFloat("##value", &value, 0.0f, 100.0f);
    };
    // Two frames lay the slider out before any press, so the press lands on an item that exists.
    simhost::runFrames(2);
    for (const auto& [pastX, expected] : {std::pair<int, float>{450, 100.0f}, {50, 0.0f}}) {
        // Screen (220, 450) is GUI (120, 50), on the slider, which spans GUI x 20 to 220.
        simhost::mouseDown(220, 450); // on the slider, inside the window
        // A frame between the press and the drag lets the GUI activate the slider before the
        // pointer moves.
        simhost::runFrame();
        // x 450 is GUI 350, past the slider's right end, so the value stops at 100. x 50 is GUI
        // -50, past its left end, so it stops at 0.
        simhost::mouseDrag(pastX, 450);
        simhost::runFrame();
        EXPECT_EQ(value, expected) << "dragged to x " << pastX;
        simhost::mouseUp(pastX, 450);
        // The release is given a frame, so the next pass starts with no active item.
        simhost::runFrame();
    }
}

TEST_F(ImgWindowTest, DraggingTheDragAreaMovesTheWindowOnlyInsideTheSimulator) {
    // VR is enabled so that xplm_WindowVR is a mode the host can apply.
    simhost::setValue("sim/graphics/VR/enabled", 1);
    const int modes[] = {xplm_WindowPositionFree, xplm_WindowPopOut, xplm_WindowVR};
    for (int mode : modes) {
        auto window = make(500, 700, 900, 400);
        // Drag-area rectangle in GUI units. The press at screen (520, 680) is GUI (20, 20), inside
        // it.
        window->setDragArea(10, 10, 40, 40);
        // Press in the drag area at GUI (20, 20), drag by (+100, -50), release.
        simhost::mouseDown(520, 680);
        // The mode changes while the button is held, so the move has to check the mode during the
        // drag, not only at the press.
        XPLMSetWindowPositioningMode(window->windowId(), mode, -1);
        simhost::mouseDrag(570, 655);
        simhost::mouseDrag(620, 630);
        EXPECT_TRUE(window->io().MouseDown[0]) << "mode " << mode;
        simhost::mouseUp(620, 630);
        EXPECT_FALSE(window->io().MouseDown[0]);
        // In free mode the window follows the total drag of (+100, -50): 500, 700, 900, 400
        // becomes 600, 650, 1000, 350. Pop-out and VR windows stay where they were.
        const std::vector<int> expected = mode == xplm_WindowPositionFree
                                              ? std::vector<int>{600, 650, 1000, 350}
                                              : std::vector<int>{500, 700, 900, 400};
        EXPECT_EQ(geometry(*window), expected) << "mode " << mode;
    }
    expectNoHostErrors();
}

TEST_F(ImgWindowTest, EdgeDragsResizeWithinTheLimits) {
    // At 1080p the side margin is 14.5 and the top margin 4.5 (GUI units).
    struct Case {
        const char* what;
        int guiX, guiY, dx, dy;
        int left, top, right, bottom;
    } cases[] = {
        {"left edge", 5, 150, -50, 0, 450, 700, 900, 400},
        {"right edge", 395, 150, 30, 0, 500, 700, 930, 400},
        {"top edge", 200, 2, 0, 20, 500, 720, 900, 400},
        {"bottom edge uses the side margin", 200, 290, 0, -40, 500, 700, 900, 360},
        {"top-left corner", 3, 3, -10, 10, 490, 710, 900, 400},
        {"bottom-right corner", 398, 298, 25, -25, 500, 700, 925, 375},
        {"left below the minimum keeps the right edge", 5, 150, 350, 0, 800, 700, 900, 400},
        {"right below the minimum keeps the left edge", 395, 150, -350, 0, 500, 700, 600, 400},
        {"top below the minimum keeps the bottom", 200, 2, 0, -250, 500, 500, 900, 400},
        {"bottom below the minimum keeps the top", 200, 290, 0, 250, 500, 700, 900, 600},
        {"right above the maximum", 395, 150, 2000, 0, 500, 700, 1100, 400},
        {"outside the margins nothing", 200, 150, 30, 30, 500, 700, 900, 400},
    };
    for (const Case& c : cases) {
        auto window = make(500, 700, 900, 400);
        // The starting size is 400 by 300, well inside these limits.
        window->setResizeLimits(100, 100, 600, 600);
        // GUI to screen for a window whose left is 500 and top is 700. GUI y grows downwards,
        // screen y upwards.
        const int x = 500 + c.guiX, y = 700 - c.guiY;
        simhost::mouseDown(x, y);
        simhost::mouseDrag(x + c.dx, y + c.dy);
        simhost::mouseUp(x + c.dx, y + c.dy);
        EXPECT_EQ(geometry(*window), (std::vector<int>{c.left, c.top, c.right, c.bottom}))
            << c.what;
    }
}

TEST_F(ImgWindowTest, AWindowWhoseLimitsEqualItsSizeKeepsItUnderEdgeDrags) {
    auto window = make(500, 700, 900, 400);
    window->setResizeLimits(400, 300, 400, 300);
    // Each row is press x, press y, dx, dy. (505, 550) is GUI (5, 150), inside the left margin.
    // (502, 698) is the top-left corner. (895, 405) is GUI (395, 295), the bottom-right corner.
    const int drags[][4] = {{505, 550, -50, 0},   // left edge outwards
                            {505, 550, 50, 0},    // left edge inwards
                            {502, 698, -22, 22},  // top-left corner
                            {895, 405, 30, -30}}; // bottom-right corner
    for (const auto& d : drags) {
        simhost::mouseDown(d[0], d[1]);
        simhost::mouseDrag(d[0] + d[2], d[1] + d[3]);
        simhost::mouseUp(d[0] + d[2], d[1] + d[3]);
        // With the minimum and maximum both equal to 400 by 300, no edge or corner can change the
        // size, in either direction.
        EXPECT_EQ(geometry(*window), (std::vector<int>{500, 700, 900, 400}));
    }
}

// Gives every keyboard test an undecorated window with one text field at GUI (10, 10), 200 wide,
// writing into text_.
class KeyboardTest : public ImgWindowTest {
protected:
    void SetUp() override {
        ImgWindowTest::SetUp();
        window_ = make(100, 600, 500, 300, 0);
        window_->contents = [this] {
            ImGui::SetCursorPos(ImVec2(10, 10));
            ImGui::SetNextItemWidth(200);
            ImGui::InputText("##field", text_, sizeof text_);
        };
        // Until one frame has run, the field has no position for focusField to click.
        simhost::runFrame(); // lays the field out
    }
    // Clicks the field (GUI 50, 15) and lets the window take the keyboard.
    void focusField() {
        // Screen (150, 585) is GUI (50, 15), on the field.
        simhost::click(150, 585);
        // The click only activates the field once a frame processes it, and the window takes the
        // keyboard after that.
        simhost::runFrame();
    }
    void type(const std::string& keys) {
        for (char c : keys) {
            // Each character is sent as both the character and the key code. A frame after every
            // press and release lets the GUI take one character before the next arrives.
            simhost::keyDown(c, c);
            simhost::keyUp(c, c);
            simhost::runFrame();
        }
    }
    bool hasFocus() const { return XPLMHasKeyboardFocus(window_->windowId()) != 0; }

    std::unique_ptr<TestWindow> window_;
    // Zero-initialised, so the field starts empty. The field receives the whole 32-byte capacity,
    // terminator included.
    char text_[32] = {};
};

TEST_F(KeyboardTest, AFocusedTextFieldTakesTypedCharacters) {
    // Creating the window does not take the keyboard. Only activating the field does.
    EXPECT_FALSE(hasFocus());
    focusField();
    EXPECT_TRUE(hasFocus());
    type("KJFK");
    EXPECT_STREQ(text_, "KJFK");
}

TEST_F(KeyboardTest, ABackspacePressedAndReleasedWithinOneFrameDeletesOneCharacter) {
    focusField();
    type("LSZH");
    // Press and release both arrive before any frame runs. The GUI must still see one backspace,
    // not none.
    simhost::keyDown(8, 0x08);
    simhost::keyUp(8, 0x08);
    simhost::runFrame();
    simhost::runFrame();
    EXPECT_STREQ(text_, "LSZ");
    // After the frames the backspace no longer reads as held.
    EXPECT_FALSE(window_->io().KeysDown[0x08]);
}

TEST_F(KeyboardTest, AClickElsewhereGivesTheKeyboardBack) {
    focusField();
    simhost::keyDown('A', 0x41);
    // The key is held while the focus changes hands.
    ASSERT_TRUE(window_->io().KeysDown[0x41]);
    // Screen (400, 350) is GUI (300, 250), inside the window but clear of the field.
    simhost::click(400, 350); // inside the window, away from the field
    simhost::runFrame();
    EXPECT_FALSE(hasFocus());
    EXPECT_FALSE(window_->io().KeysDown[0x41]); // every key state cleared with the focus
}

TEST_F(KeyboardTest, LosingTheKeyboardPressesEscape) {
    focusField();
    auto other = make(600, 600, 800, 400, 0);
    XPLMTakeKeyboardFocus(other->windowId());
    // Checked without running a frame. The window's GUI sees Escape held as soon as the other
    // window takes the keyboard.
    EXPECT_TRUE(window_->io().KeysDown[0x1B]);
}

TEST_F(KeyboardTest, KeysReachTheGuiOnlyWhileItWantsTheKeyboard) {
    // Holding the simulator's keyboard focus alone is not enough. Until a field is active the GUI
    // does not want keys, and 'A' is not passed on.
    XPLMTakeKeyboardFocus(window_->windowId());
    simhost::keyDown('A', 0x41);
    EXPECT_FALSE(window_->io().KeysDown[0x41]);
    focusField();
    // A key code with no character still reaches the GUI's key state.
    simhost::keyDown(0, static_cast<char>(0xBC)); // the key map's keypad Enter
    EXPECT_TRUE(window_->io().KeysDown[0xBC]);
    // The simulator's modifier flags become the GUI's modifier states. Alt was not set and stays
    // false.
    simhost::keyDown(0, 0x41, xplm_ShiftFlag | xplm_ControlFlag);
    EXPECT_TRUE(window_->io().KeyShift);
    EXPECT_TRUE(window_->io().KeyCtrl);
    EXPECT_FALSE(window_->io().KeyAlt);
}

TEST_F(KeyboardTest, ReturnAndKeypadEnterConfirmATextField) {
    bool confirmed = false;
    window_->contents = [&] {
        ImGui::SetCursorPos(ImVec2(10, 10));
        ImGui::SetNextItemWidth(200);
        // With EnterReturnsTrue the field reports true in the frame it is confirmed. The |= keeps
        // a true from any frame until the check.
        confirmed |=
            ImGui::InputText("##field", text_, sizeof text_, ImGuiInputTextFlags_EnterReturnsTrue);
    };
    const struct {
        const char* key;
        int code;
    } keys[] = {{"Return", XPLM_VK_RETURN}, {"keypad Enter", XPLM_VK_NUMPAD_ENT}};
    for (const auto& key : keys) {
        // Each key starts from an unconfirmed state and a fresh focus on the field.
        confirmed = false;
        focusField();
        type("EDDF");
        simhost::keyDown('\r', key.code);
        // One frame with the key held and one after its release. Confirmation may come in either.
        simhost::runFrame();
        simhost::keyUp('\r', key.code);
        simhost::runFrame();
        EXPECT_TRUE(confirmed) << key.key;
    }
}

TEST_F(ImgWindowTest, TheFramePeriodBecomesTheGuiFrameTimeUnlessItIsZero) {
    auto window = make(100, 600, 500, 300);
    simhost::setValue("sim/time/framerate_period", 0.05);
    simhost::runFrame();
    EXPECT_FLOAT_EQ(window->io().DeltaTime, 0.05f);
    // A zero period is ignored, and the GUI keeps the last non-zero frame time, 0.05.
    simhost::setValue("sim/time/framerate_period", 0.0);
    simhost::runFrame();
    EXPECT_FLOAT_EQ(window->io().DeltaTime, 0.05f);
}

TEST_F(ImgWindowTest, TheWheelAndTheRightButtonReachTheGui) {
    auto window = make(100, 600, 500, 300);
    // Limits are set so that a left-button drag on the edge could resize. That shows the right
    // button is the reason nothing changes.
    XPLMSetWindowResizingLimits(window->windowId(), 100, 100, 2000, 2000);
    simhost::mouseWheel(300, 450, 2);
    // The fourth argument selects the horizontal wheel. Both scrolls arrive before any frame, and
    // each keeps its own axis.
    simhost::mouseWheel(300, 450, -1, 1);
    EXPECT_EQ(window->io().MouseWheel, 2.0f);
    EXPECT_EQ(window->io().MouseWheelH, -1.0f);
    // Screen x 105 is GUI 5, inside the side resize margin.
    simhost::mouseDown(105, 450, 1); // on the left edge: the right button never resizes
    EXPECT_TRUE(window->io().MouseDown[1]);
    simhost::mouseDrag(50, 450, 1);
    simhost::mouseUp(50, 450, 1);
    EXPECT_FALSE(window->io().MouseDown[1]);
    // The right-button drag past the left edge moved nothing.
    EXPECT_EQ(geometry(*window), (std::vector<int>{100, 600, 500, 300}));
}

TEST_F(ImgWindowTest, ShowingPlacesTheWindowForVr) {
    auto window = make(100, 600, 500, 300);
    simhost::setValue("sim/graphics/VR/enabled", 1);
    // setVisible places the window into VR even when the window is already visible.
    window->setVisible(true); // already visible: still placed into VR
    EXPECT_TRUE(info(*window).inVr);

    // Leaving VR puts the window in free mode at the given rectangle.
    window->moveOutOfVr(432, 810, 1488, 270);
    EXPECT_FALSE(info(*window).inVr);
    EXPECT_EQ(info(*window).positioningMode, xplm_WindowPositionFree);
    EXPECT_EQ(geometry(*window), (std::vector<int>{432, 810, 1488, 270}));

    XPLMSetWindowPositioningMode(window->windowId(), xplm_WindowPopOut, -1);
    // moveIntoVr leaves a popped-out window popped out.
    window->moveIntoVr(); // a popped-out window stays out
    EXPECT_TRUE(info(*window).poppedOut);
    window->moveOutOfVr(0, 100, 100, 0); // not in VR: nothing
    EXPECT_TRUE(info(*window).poppedOut);
    EXPECT_FALSE(window->isDockedInSim());
    int l = 0, t = 0, r = 0, b = 0;
    // The popped-out window reports the rectangle given to the earlier moveOutOfVr.
    window->currentGeometry(l, t, r, b); // the OS window, in pixels
    EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{432, 810, 1488, 270}));
    expectNoHostErrors();
}

// A window whose mayShow answer the test controls through `allowed`.
class ShyWindow : public TestWindow {
public:
    using TestWindow::TestWindow;
    bool allowed = false;

protected:
    bool mayShow() override { return allowed; }
};

TEST_F(ImgWindowTest, ShowingAsksMayShowAndHidingAlwaysWorks) {
    ShyWindow window(100, 600, 500, 300);
    // mayShow returns false, so the request to show is refused.
    window.setVisible(true);
    EXPECT_FALSE(window.isVisible());
    window.allowed = true;
    window.setVisible(true);
    EXPECT_TRUE(window.isVisible());
    window.allowed = false;
    // Hiding succeeds although mayShow would refuse.
    window.setVisible(false);
    EXPECT_FALSE(window.isVisible());
}

// Pixels: the window draws inside its rectangle and its scissor rectangles, at any interface
// scale, and leaves the OpenGL state as it found it.
class RenderTest : public ImgWindowTest,
                   public ::testing::WithParamInterface<std::pair<int, float>> {};

TEST_P(RenderTest, DrawsInsideItsRectangleAndItsClipAndRestoresTheState) {
    // Screen heights are width * 9 / 16: 1080 and 2160. At scales 1 and 2 both give a 1920 by 1080
    // interface.
    const auto [screenWidth, scale] = GetParam();
    simhost::setScreenSize(screenWidth, screenWidth * 9 / 16);
    simhost::setValue("sim/graphics/misc/user_interface_scale", scale);
    auto window = make(100, 600, 500, 300);
    window->contents = [] {
        ImDrawList* list = ImGui::GetWindowDrawList();
        // A red block from GUI (20, 20) to (120, 70), clipped at x = 70.
        list->PushClipRect(ImVec2(0, 0), ImVec2(70, 200));
        list->AddRectFilled(ImVec2(20, 20), ImVec2(120, 70), IM_COL32(255, 0, 0, 255));
        list->PopClipRect();
    };
    // Real pixels are drawn so that captureScreen below has an image to read.
    simhost::setPixelsEveryFrame(true);
    simhost::runFrame();

    // After the window's frame the OpenGL state must be back as the host left it: no error,
    // scissor and client arrays off, modelview current, and the projection equal to the one the
    // host publishes.
    GLint modeBefore = 0;
    glGetIntegerv(GL_MATRIX_MODE, &modeBefore);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_EQ(modeBefore, GL_MODELVIEW);
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    const auto published = simhost::getArray("sim/graphics/view/projection_matrix");
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(projection[i], static_cast<float>(published[i])) << i;
    }

    const simhost::Image screen = simhost::captureScreen();
    ASSERT_GT(screen.width, 0);
    // Boxel (x, y) to the pixel at its centre, row 0 at the top.
    auto at = [&](int x, int y) {
        return screen.at(static_cast<int>((static_cast<float>(x) + 0.5f) * scale),
                         screen.height - 1 -
                             static_cast<int>((static_cast<float>(y) + 0.5f) * scale));
    };
    // Pixel (2, 2) lies outside the window (x 100 to 500), so it gives the background colour.
    const std::uint32_t sky = screen.at(2, 2);
    // Boxel (145, 555) is GUI (100 + 45, 600 - 45) within the window.
    EXPECT_EQ(at(145, 555), 0xFF0000u); // GUI (45, 45): red
    // GUI x 75 lies inside the red block, which runs to 120, but past the clip at 70. It must show
    // the window, not red and not background.
    EXPECT_NE(at(175, 555), 0xFF0000u); // GUI (75, 45): beyond the clip
    EXPECT_NE(at(175, 555), sky);       // but inside the window
    EXPECT_EQ(at(95, 450), sky);        // left of the window
    EXPECT_EQ(at(300, 605), sky);       // above it
    // Row 595 is five boxels below the top edge at 600.
    EXPECT_NE(at(300, 595), sky);       // just inside its top edge
}

// Two screen sizes with the same boxel size, so the same boxel checks apply at both scales.
INSTANTIATE_TEST_SUITE_P(Scales, RenderTest,
                         ::testing::Values(std::make_pair(1920, 1.0f), std::make_pair(3840, 2.0f)));

// A clip rectangle at fractional GUI coordinates: each corner is truncated after it is placed
// in the simulator's coordinates, not before. Screens a power of two high keep the projection
// to pixels exact, so that the rows show the truncation alone.
TEST_F(ImgWindowTest, FractionalClipRectanglesAreTruncatedInSimulatorCoordinates) {
    const struct {
        int width, height;
        float scale;
    } screens[] = {{2048, 1024, 1.0f}, {4096, 2048, 2.0f}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.scale);
        simhost::setScreenSize(s.width, s.height);
        simhost::setValue("sim/graphics/misc/user_interface_scale", s.scale);
        auto window = make(100, 600, 500, 300);
        window->contents = [] {
            ImDrawList* list = ImGui::GetWindowDrawList();
            // The clip's top and bottom are fractional GUI y values, and the blue block fills it
            // completely.
            list->PushClipRect(ImVec2(20.0f, 10.5f), ImVec2(120.0f, 60.5f));
            list->AddRectFilled(ImVec2(0, 0), ImVec2(200, 100), IM_COL32(0, 0, 255, 255));
            list->PopClipRect();
        };
        // Pixels are drawn for this frame, in which each new window is captured.
        simhost::drawPixelsThisFrame();
        simhost::runFrame();
        const simhost::Image screen = simhost::captureScreen();
        ASSERT_GT(screen.width, 0);
        auto at = [&](int x, int y) {
            return screen.at(static_cast<int>((static_cast<float>(x) + 0.5f) * s.scale),
                             screen.height - 1 -
                                 static_cast<int>((static_cast<float>(y) + 0.5f) * s.scale));
        };
        // Simulator y from 600 - 60.5 = 539.5 up to 600 - 10.5 = 589.5: rows 539 to 588.
        EXPECT_NE(at(170, 589), 0x0000FFu);
        // Boxel x 170 is GUI 70, well inside the clip's horizontal range of 20 to 120.
        EXPECT_EQ(at(170, 588), 0x0000FFu);
        EXPECT_EQ(at(170, 539), 0x0000FFu);
        EXPECT_NE(at(170, 538), 0x0000FFu);
    }
}

TEST_F(ImgWindowTest, AGuiFailureClosesTheWindowWithOneLogLine) {
    struct Case {
        const char* what;
        std::function<void()> failure;
        const char* logged;
    } cases[] = {
        {"library assertion", [] { ImGui::PopStyleVar(); }, "Cirelu assertion failed: "},
        {"exception of the contents", [] { throw std::runtime_error("broken contents"); },
         "broken contents"},
    };
    for (const Case& c : cases) {
        auto window = make(100, 600, 500, 300);
        // One good frame first, so the failure happens in a window that has already drawn.
        simhost::runFrame();
        bool failing = true;
        // `failing` is captured by reference, so clearing it later lets the same contents draw
        // without error.
        window->contents = [&] {
            if (failing) {
                c.failure();
            }
        };
        // The log size is recorded before the frame, to check that the failure adds exactly one
        // line.
        const auto logBefore = simhost::logLines().size();
        simhost::runFrame();
        EXPECT_FALSE(window->isVisible()) << c.what;
        const auto log = simhost::logLines();
        ASSERT_EQ(log.size(), logBefore + 1) << c.what;
        EXPECT_NE(log.back().find(c.logged), std::string::npos) << log.back();
        // rfind with position 0 matches only at the start, so the line must begin with this
        // prefix.
        EXPECT_EQ(log.back().rfind("Cirelumo: the window \"Test window\" failed", 0), 0u);

        // Shown again, it draws from a fresh GUI context.
        failing = false;
        const int frames = window->frames;
        window->setVisible(true);
        simhost::runFrames(2);
        // Two frames after showing add two draws, so the window is drawing again after its
        // failure.
        EXPECT_EQ(window->frames, frames + 2) << c.what;
        EXPECT_TRUE(window->isVisible());
        // Clears the contents, which refer to `failing` and `c`. `failing` is destroyed before the
        // window at the end of the pass.
        window->contents = nullptr;
    }
    expectNoHostErrors(); // nothing escaped a callback
}

TEST_F(ImgWindowTest, WithoutASharedAtlasAWindowOwnsItsFontTexture) {
    ASSERT_FALSE(sharedFontAtlas);
    GLuint texture = 0;
    {
        // The window's scope ends at the closing brace, so its texture can be checked after the
        // window is destroyed.
        auto window = make(100, 600, 500, 300);
        texture = static_cast<GLuint>(window->fontTextureNumber());
        ASSERT_NE(texture, 0u);
        EXPECT_TRUE(glIsTexture(texture));
        // One frame draws with the window's own texture.
        simhost::runFrame();
        EXPECT_EQ(window->frames, 1);
    }
    // Destroying the window deleted the texture it owned.
    EXPECT_FALSE(glIsTexture(texture));
}

TEST_F(ImgWindowTest, WindowsShareOneAtlasTextureBuiltOnce) {
    createFontAtlas();
    ASSERT_TRUE(sharedFontAtlas);
    auto first = make(100, 600, 500, 300);
    const int texture = sharedFontAtlas->textureId;
    // The first window has already built and bound the shared texture.
    EXPECT_TRUE(sharedFontAtlas->textureBound);
    // Binding again and adding a second window must keep the same texture id, so the atlas is
    // built once.
    sharedFontAtlas->bindTexture();
    auto second = make(600, 600, 900, 300);
    EXPECT_EQ(sharedFontAtlas->textureId, texture);
    EXPECT_EQ(first->fontTextureNumber(), texture);
    EXPECT_EQ(second->fontTextureNumber(), texture);
    // The atlas outlives its release while windows hold it, and its texture goes with the last.
    releaseFontAtlas();
    first.reset();
    EXPECT_TRUE(glIsTexture(static_cast<GLuint>(texture)));
    second.reset();
    EXPECT_FALSE(glIsTexture(static_cast<GLuint>(texture)));
}

} // namespace
