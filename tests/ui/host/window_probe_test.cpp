// The main window in a flight of the simulated simulator, hosted by the test plug-in
// window_probe through the real dlopen path: screenshots, input reaching the window's controls,
// moving, the interface-scale watcher and the VR messages.

#include "window_fixture.h"

#include "support/test_paths.h"

#include "XPLMPlugin.h"

#include <cstdlib>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Every host lookup of the probe's main window uses this title.
constexpr const char* mainTitle = "C I R E L U   M O";

std::string probePath() {
    // The built probe plug-in, which simhost::loadPlugin loads as it would a real plug-in.
    return testpaths::binary("tests/plugins/window_probe/lin_x64/window_probe.xpl");
}

class WindowFlight : public WindowHostTest {
protected:
    void load() {
        std::string error;
        // A failed ASSERT in this helper ends only the helper, not the calling test.
        ASSERT_NE(simhost::loadPlugin(probePath(), error), 0) << error;
    }
    static simhost::WindowInfo mainWindow() { return simhost::windowTitled(mainTitle); }
    // Left, top, right and bottom, so the rectangle can be compared as a whole.
    static std::vector<int> geometry() {
        const auto w = mainWindow();
        return {w.left, w.top, w.right, w.bottom};
    }
    // Destroyed windows are counted too, so each rebuild raises the total by one.
    static int windowsCreated() { return static_cast<int>(simhost::windows().size()); }
    // The window is made once the flight has run 3 s, and rebuilt once by the screen watcher's
    // first pass a second later.
    void flyUntilSettled() {
        load();
        // After 5 s the window has been made at 3 s and rebuilt at about 4 s. That gives two
        // windows in all.
        simhost::runSeconds(5.0);
        ASSERT_EQ(windowsCreated(), 2);
        ASSERT_TRUE(mainWindow().visible);
    }
    // The colour of the drag button's face, inside its left edge and clear of the glyph.
    static std::uint32_t dragButtonFace(const simhost::Image& image) { return image.at(23, 28); }
};

int red(std::uint32_t rgb) {
    // Channels of a 0xRRGGBB pixel: red is bits 16 to 23.
    return static_cast<int>((rgb >> 16) & 0xFF);
}
int blue(std::uint32_t rgb) {
    return static_cast<int>(rgb & 0xFF);
}

TEST_F(WindowFlight, TheMainWindowIsDrawnAtItsRectangleInTheSelectedTheme) {
    struct Case {
        int theme;
        bool redder;
    } cases[] = {{0, false}, {2, true}}; // Dark Blue, Dark Red
    for (const Case& c : cases) {
        settingsValues.windowsUISelectedColor = c.theme;
        // Saved before the load, because the window takes its theme from the stored file.
        saveSettingsFile(); // the window's style reads the stored theme
        load();
        simhost::startScenario(nlohmann::json::parse(R"({"events": [
            {"at": 4.5, "screenshot": {"file": "main_window.png", "window": "C I R E L U   M O"}}
        ]})"));
        simhost::runSeconds(5.0);
        ASSERT_EQ(simhost::screenshotsWritten().size(), 1u);
        EXPECT_EQ(geometry(), (std::vector<int>{432, 810, 1488, 270}));
        simhost::drawPixelsThisFrame();
        simhost::runFrame();
        const simhost::Image image = simhost::captureWindow(mainWindow());
        // The capture is exactly the 1056 x 540 window.
        ASSERT_EQ(image.width, 1056);
        ASSERT_EQ(image.height, 540);
        const std::uint32_t face = dragButtonFace(image);
        // Dark Red must give a face that is redder than it is blue; Dark Blue must not.
        EXPECT_EQ(red(face) > blue(face), c.redder) << std::hex << face;
        // The drag glyph: light pixels in the middle of the button.
        int light = 0;
        for (int y = 20; y < 36; ++y) {
            for (int x = 25; x < 38; ++x) {
                // The low byte is the blue channel. Over 200 counts as light, and the glyph is
                // drawn light on the darker face.
                light += (image.at(x, y) & 0xFF) > 200 ? 1 : 0;
            }
        }
        EXPECT_GT(light, 10);
        simhost::unloadPlugins();
        expectNoHostErrors();
        simhost::WorldOptions options;
        options.root = root().root().string();
        // The world is reset on the same temporary root, so the next theme starts with no plug-in
        // loaded.
        simhost::reset(options);
    }
}

TEST_F(WindowFlight, AClickOnTheExternalWindowIconPopsTheWindowOut) {
    flyUntilSettled();
    simhost::startScenario(nlohmann::json::parse(R"({"events": [
        {"at": 5.5, "mouse": {"click": [967, 26], "window": "C I R E L U   M O"}}
    ]})"));
    simhost::runSeconds(1.0);
    EXPECT_TRUE(mainWindow().poppedOut);
    // The pop-out writes Settings.json.
    EXPECT_TRUE(fs::exists(root().pluginFile("Settings.json")));
    expectNoHostErrors();
}

TEST_F(WindowFlight, DraggingTheDecoratedWindowMovesIt) {
    flyUntilSettled();
    simhost::startScenario(nlohmann::json::parse(R"({"events": [
        {"at": 5.5, "mouse": {"drag": [30, 27, 130, 77], "window": "C I R E L U   M O"}}
    ]})"));
    simhost::runSeconds(1.0);
    EXPECT_EQ(geometry(), (std::vector<int>{532, 760, 1588, 220}));
}

TEST_F(WindowFlight, AnInterfaceScaleChangeRebuildsTheWindowOnceWithinASecond) {
    flyUntilSettled();
    simhost::setValue("sim/graphics/misc/user_interface_scale", 1.25);
    simhost::runSeconds(1.1);
    EXPECT_EQ(windowsCreated(), 3);
    simhost::runSeconds(3.0);
    EXPECT_EQ(windowsCreated(), 3);
    // Scale 1.25 gives about 0.8 of the 1080p rectangle. 1056 x 540 becomes 844 x 432.
    EXPECT_EQ(geometry(), (std::vector<int>{346, 647, 1190, 215}));
}

TEST_F(WindowFlight, AScreenResizedInFlightRebuildsTheWindowForIt) {
    flyUntilSettled();
    simhost::startScenario(nlohmann::json::parse(R"({"events": [
        {"at": 5.5, "screen": {"width": 2560, "height": 1440}}]})"));
    simhost::runSeconds(3.0);
    EXPECT_EQ(geometry(), (std::vector<int>{576, 1080, 1984, 360}));
    EXPECT_EQ(simhost::report()["screen"]["width"], 2560);
    // A scenario with a 20 x 20 screen is refused when it is started, with ScenarioError.
    EXPECT_THROW(simhost::startScenario(nlohmann::json::parse(
                     R"({"events": [{"at": 9, "screen": {"width": 20, "height": 20}}]})")),
                 simhost::ScenarioError);
}

TEST_F(WindowFlight, TheVrMessagesMoveTheWindowIntoAndOutOfVr) {
    flyUntilSettled();
    simhost::sendMessage(XPLM_MSG_ENTERED_VR);
    EXPECT_TRUE(mainWindow().inVr);
    // Entering VR switches the positioning mode to VR.
    EXPECT_EQ(mainWindow().positioningMode, xplm_WindowVR);
    simhost::runFrames(2); // drawn in VR
    simhost::sendMessage(XPLM_MSG_EXITING_VR);
    EXPECT_FALSE(mainWindow().inVr);
    EXPECT_EQ(mainWindow().positioningMode, xplm_WindowPositionFree);
    // On leaving VR the window returns to free positioning at the default rectangle.
    EXPECT_EQ(geometry(), (std::vector<int>{432, 810, 1488, 270}));
    expectNoHostErrors();
}

TEST_F(WindowFlight, DisablingDestroysTheWindowsAndLeavesNothingBehind) {
    flyUntilSettled();
    simhost::unloadPlugins();
    for (const auto& w : simhost::windows()) {
        // Unloading the plug-in leaves every recorded window destroyed.
        EXPECT_FALSE(w.alive);
    }
    EXPECT_TRUE(simhost::report()["off_thread_calls"].empty());
    expectNoHostErrors();
}

// The simhost command line, as scripts/fly runs it: a flight that leaves a screenshot of the
// main window in the folder given with --screenshots.
TEST_F(WindowFlight, TheCommandLineLeavesAScreenshotOfTheMainWindow) {
    const fs::path scenario = root().root() / "scenario.json";
    std::ofstream(scenario) << R"({"events": [
        {"at": 4.5, "screenshot": {"file": "main_window.png", "window": "C I R E L U   M O"}}]})";
    const fs::path shots = root().root() / "shots";
    // The world's root is a sim folder under the temporary root. 2>&1 merges the simhost output
    // into one stream.
    const std::string command = testpaths::binary("simhost/simhost") + " --root " +
                                (root().root() / "sim").string() + " --plugin " + probePath() +
                                " --seconds 5 --scenario " + scenario.string() + " --screenshots " +
                                shots.string() + " --report " +
                                (root().root() / "report.json").string() + " 2>&1";
    // std::system returns 0 only when simhost exits successfully.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream png(shots / "main_window.png", std::ios::binary);
    ASSERT_TRUE(png);
    // The first 24 bytes of a PNG are the 8-byte signature, the IHDR length and type, then the
    // width and height as big-endian 32-bit numbers.
    unsigned char header[24] = {};
    png.read(reinterpret_cast<char*>(header), sizeof header);
    auto be32 = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    EXPECT_EQ(be32(16), 1056); // width and height of the IHDR chunk
    EXPECT_EQ(be32(20), 540);
    const auto report = nlohmann::json::parse(readTextFile(root().root() / "report.json"));
    EXPECT_EQ(report["screenshots"].size(), 1u);
    // The main window is the last window the report lists.
    EXPECT_EQ(report["windows"].back()["title"], mainTitle);
}

} // namespace
