// The default window rectangle over screens and interface scales, the font size derived from
// it, and the screen-bounds debug file.

#include "window_fixture.h"

#include "XPLMProcessing.h"

#include <cmath>

namespace {

using WindowRect = WindowHostTest;

// One screen size and interface scale, with the rectangle expected for it.
struct RectCase {
    int width, height;
    float scale;
    int left, top, right, bottom;
};

TEST_F(WindowRect, FollowsTheScreenAndTheInterfaceScale) {
    // The rectangle follows the screen divided by the scale, fitted into a 16:9 box. 3840 x 2160
    // at 2.0 acts as 1920 x 1080, and at 1.5 it acts as 2560 x 1440. 1920 x 1200 gives the 1920 x
    // 1080 box.
    const RectCase cases[] = {
        {1920, 1080, 1.0f, 432, 810, 1488, 270},  {3840, 2160, 2.0f, 432, 810, 1488, 270},
        {2560, 1080, 1.0f, 432, 810, 1488, 270}, // wider than 16:9: the 1080p box, at the left
        {1920, 1200, 1.0f, 432, 810, 1488, 270},  {2560, 1440, 1.0f, 576, 1080, 1984, 360},
        {3840, 2160, 1.5f, 576, 1080, 1984, 360}, {5120, 1440, 1.0f, 576, 1080, 1984, 360},
        {1024, 768, 1.0f, 231, 432, 794, 144}, // centred in the 1024 x 576 box, not the screen
        {3840, 2160, 1.0f, 864, 1620, 2976, 540},
    };
    for (const RectCase& c : cases) {
        simhost::setScreenSize(c.width, c.height);
        // Set directly, so only computeWindowRect is under test and not the scale loop.
        screenMetrics.uiScale = c.scale;
        int l = 0, t = 0, r = 0, b = 0;
        computeWindowRect(l, t, r, b);
        EXPECT_EQ((std::vector<int>{l, t, r, b}),
                  (std::vector<int>{c.left, c.top, c.right, c.bottom}))
            << c.width << " x " << c.height << " at " << c.scale;
    }
}

TEST_F(WindowRect, AnInterfaceScaleBelowOneOrMissingCountsAsOne) {
    const double readings[] = {0.5, 0.0, -2.0, 1.0};
    for (double reading : readings) {
        // Readings below one, zero and negative values all count as 1.
        simhost::setValue("sim/graphics/misc/user_interface_scale", reading);
        uiScaleFlightLoop(0, 0, 0, nullptr);
        EXPECT_EQ(screenMetrics.uiScale, 1.0f) << reading;
    }
    simhost::setValue("sim/graphics/misc/user_interface_scale", 1.25);
    uiScaleFlightLoop(0, 0, 0, nullptr);
    // A scale above one is kept as it is.
    EXPECT_EQ(screenMetrics.uiScale, 1.25f);
}

TEST_F(WindowRect, FontSizeIsThirteenAt1080p) {
    EXPECT_FLOAT_EQ(fontSizeBase(), 13.0f);
    simhost::setScreenSize(2560, 1440);
    // The font size scales with screen height: 13 × 1440 / 1080 = 17.333.
    EXPECT_NEAR(fontSizeBase(), 17.333f, 0.001f);
}

TEST_F(WindowRect, WhileTracingTheDebugFileShowsThePreviousRectangle) {
    traceControl.traceEnabled = true;
    int l = 0, t = 0, r = 0, b = 0;
    computeWindowRect(l, t, r, b);
    const std::string first = readTextFile(root().pluginFile("clmDebugSB.txt"));
    // The interface values are still 0: the file shows them before this call computes them.
    EXPECT_EQ(first, "screenLeft is: 0 | screenTop is: 1080\n"
                     "screenRight is: 1920 | screenBottom is: 0\n"
                     "\n"
                     "currentScreenWidth is: 1920 | currentScreenHeight is: 1080\n"
                     "screensTotalWidth is: 1920 | screensTotalHeight is: 1080\n"
                     "\n"
                     "interfaceLeft is: 0 | interfaceTop is: 0\n"
                     "interfaceRight is: 0 | interfaceBottom is: 0\n"
                     "\n"
                     "xPlaneInterfaceScale is: 1.000000");

    simhost::setScreenSize(2560, 1440);
    computeWindowRect(l, t, r, b);
    const std::string second = readTextFile(root().pluginFile("clmDebugSB.txt"));
    EXPECT_NE(second.find("currentScreenWidth is: 2560 | currentScreenHeight is: 1440\n"),
              std::string::npos);
    // The second file shows the rectangle from the first call, 432, 810, 1488, 270, although the
    // screen is now 2560 x 1440.
    EXPECT_NE(second.find("interfaceLeft is: 432 | interfaceTop is: 810\n"
                          "interfaceRight is: 1488 | interfaceBottom is: 270\n"),
              std::string::npos);
}

TEST_F(WindowRect, WithoutTracingNoDebugFileIsWritten) {
    int l = 0, t = 0, r = 0, b = 0;
    computeWindowRect(l, t, r, b);
    EXPECT_FALSE(std::filesystem::exists(root().pluginFile("clmDebugSB.txt")));
    // Without tracing, computeWindowRect leaves the interface values in screenMetrics at 0.
    EXPECT_EQ(screenMetrics.interfaceLeft, 0);
}

} // namespace
