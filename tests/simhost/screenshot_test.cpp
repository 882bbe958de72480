// Screenshots beside windows drawn elsewhere: a popped-out or VR window leaves the frame's screen
// whole (without itself), and can be taken on its own.

#include "host_fixture.h"
#include "host_windows.h"
#include "support/temp_sim_root.h"

#include "XPLMDisplay.h"
#include "XPLMGraphics.h"
#include "XPLMPlugin.h"

#include <GL/gl.h>
#include <algorithm>
#include <fstream>
#include <utility>

namespace {

// A window that fills its rectangle with one colour.
struct Paint {
    // Colour as 0xRRGGBB.
    std::uint32_t rgb = 0;
};

// The geometry is read at each draw, so the quad covers the window's current rectangle. Turning
// every graphics state off leaves a flat, untextured colour. The byte casts keep the low 8 bits of
// each shift; for example, 0x00FF00 gives red 0, green 255 and blue 0.
void fill(XPLMWindowID id, void* refcon) {
    const std::uint32_t rgb = static_cast<Paint*>(refcon)->rgb;
    int l = 0, t = 0, r = 0, b = 0;
    XPLMGetWindowGeometry(id, &l, &t, &r, &b);
    XPLMSetGraphicsState(0, 0, 0, 0, 0, 0, 0);
    glColor3ub(static_cast<GLubyte>(rgb >> 16), static_cast<GLubyte>(rgb >> 8),
               static_cast<GLubyte>(rgb));
    glBegin(GL_QUADS);
    glVertex2i(l, b);
    glVertex2i(r, b);
    glVertex2i(r, t);
    glVertex2i(l, t);
    glEnd();
}

// Each window's refcon is its Paint, so changing `rgb` changes what the next draw fills.
XPLMWindowID makeWindow(Paint& paint, const char* title, int l, int t, int r, int b) {
    XPLMCreateWindow_t params{};
    params.structSize = sizeof(params);
    params.left = l;
    params.top = t;
    params.right = r;
    params.bottom = b;
    params.visible = 1;
    params.drawWindowFunc = fill;
    params.refcon = &paint;
    params.decorateAsFloatingWindow = xplm_WindowDecorationSelfDecorated;
    params.layer = xplm_WindowLayerFloatingWindows;
    XPLMWindowID id = XPLMCreateWindowEx(&params);
    XPLMSetWindowTitle(id, title);
    return id;
}

// Every pixel of the image has the colour.
bool allOf(const simhost::Image& image, std::uint32_t rgb) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.at(x, y) != rgb) {
                return false;
            }
        }
    }
    // An empty image does not count as all one colour.
    return image.width > 0;
}

// Width and height from a PNG file's header.
std::pair<int, int> pngSize(const std::string& path) {
    // A PNG starts with an 8-byte signature, then the first chunk's 4-byte length and 4-byte type.
    // So width and height are big-endian words at offsets 16 and 20, and (0, 0) comes back if
    // fewer than 24 bytes can be read.
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    auto word = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    return in ? std::pair<int, int>(word(16), word(20)) : std::pair<int, int>(0, 0);
}

constexpr std::uint32_t red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF;

class Screenshots : public HostTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // Docked covers 400×400 boxels at x 100–500 and y 100–500. Away covers 400×300 at x
        // 600–1000 and y 400–700.
        docked_ = makeWindow(dockedPaint_, "Docked", 100, 500, 500, 100);
        away_ = makeWindow(awayPaint_, "Away", 600, 700, 1000, 400);
        // In the VR mode the host must be in VR before the window can be moved there. The test
        // parameter doubles as the positioning mode.
        if (GetParam() == xplm_WindowVR) {
            simhost::sendMessage(XPLM_MSG_ENTERED_VR);
        }
        XPLMSetWindowPositioningMode(away_, GetParam(), -1);
    }
    // A pixel of the screen at a point in boxels (scale 1), row 0 at the top.
    static std::uint32_t screenAt(const simhost::Image& screen, int x, int y) {
        // Image rows count from the bottom, so a top-based y is flipped.
        return screen.at(x, screen.height - 1 - y);
    }

    Paint dockedPaint_{red};
    Paint awayPaint_{blue};
    XPLMWindowID docked_ = nullptr;
    XPLMWindowID away_ = nullptr;
};

TEST_P(Screenshots, EveryFrameShowsItsOwnScreenAndTheWindowDrawnElsewhereApart) {
    ASSERT_TRUE(simhost::windowTitled("Away").poppedOut || simhost::windowTitled("Away").inVr);
    const std::uint32_t colours[] = {red, green, blue};
    for (std::uint32_t colour : colours) {
        SCOPED_TRACE(colour);
        dockedPaint_.rgb = colour;
        // XOR with 0xFFFFFF flips every channel, so the two windows never share a colour; red, for
        // example, becomes 0x00FFFF.
        awayPaint_.rgb = colour ^ 0xFFFFFF;
        // This is called before the frame runs so that the frame's pixels are available to the
        // captures that follow.
        simhost::drawPixelsThisFrame();
        simhost::runFrame();
        const simhost::Image screen = simhost::captureScreen();
        ASSERT_EQ(screen.width, 1920);
        EXPECT_EQ(screenAt(screen, 300, 300), colour);            // this frame's docked window
        // Point (800, 550) lies inside Away's rectangle, but Away is drawn elsewhere, so the
        // screen shows sky there, matching the corner at (2, 2).
        EXPECT_NE(screenAt(screen, 800, 550), colour ^ 0xFFFFFF); // not the window drawn elsewhere
        EXPECT_EQ(screenAt(screen, 800, 550), screenAt(screen, 2, 2)); // the sky there

        const simhost::Image docked = simhost::captureWindow(simhost::windowTitled("Docked"));
        EXPECT_EQ(docked.width, 400);
        EXPECT_TRUE(allOf(docked, colour));
        const simhost::Image away = simhost::captureWindow(simhost::windowTitled("Away"));
        EXPECT_EQ(away.width, 400);
        EXPECT_EQ(away.height, 300);
        EXPECT_TRUE(allOf(away, colour ^ 0xFFFFFF));
    }
}

TEST_P(Screenshots, TheScreenshotActionTakesTheWindowWhereverItIs) {
    TempSimRoot folder;
    simhost::setScreenshotDirectory(folder.root().string());
    // Both screenshots fall at 0, so they are taken on the first frame and written in event order.
    simhost::startScenario(nlohmann::json::parse(R"({"events": [
        {"at": 0, "screenshot": "screen.png"},
        {"at": 0, "screenshot": {"file": "away.png", "window": "Away"}}]})"));
    simhost::runFrame();
    const auto written = simhost::screenshotsWritten();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_TRUE(simhost::errors().empty());
    EXPECT_EQ(pngSize(written[0]), (std::pair<int, int>(1920, 1080)));
    EXPECT_EQ(pngSize(written[1]), (std::pair<int, int>(400, 300)));
    // What the files were made from.
    EXPECT_EQ(screenAt(simhost::captureScreen(), 300, 300), red);
    EXPECT_TRUE(allOf(simhost::captureWindow(simhost::windowTitled("Away")), blue));
}

INSTANTIATE_TEST_SUITE_P(Modes, Screenshots, ::testing::Values(xplm_WindowPopOut, xplm_WindowVR),
                         [](const ::testing::TestParamInfo<int>& mode) {
                             // These names appear in the test names instead of the raw mode
                             // numbers.
                             return mode.param == xplm_WindowVR ? std::string("InVr")
                                                                : std::string("PoppedOut");
                         });

} // namespace
