// The shared font atlas, the main window, its id, its positioning loop and the screen watcher.

#include "window_fixture.h"

#include "assets/assets.h"

#include <imgui_internal.h>

#include "XPLMProcessing.h"

#include <algorithm>
#include <cmath>

namespace {

namespace fs = std::filesystem;

using MainWindow = WindowHostTest;

// Every lookup of the main window in the simulated host goes through this title, so it has to
// equal the title the window is given.
constexpr const char* mainTitle = "C I R E L U   M O";

// Returns the host's record by value, so a test calls it again after each change instead of
// keeping an older copy.
simhost::WindowInfo mainInfo() {
    return simhost::windowTitled(mainTitle);
}

// Counts every window the host has recorded, destroyed ones included. A rebuild therefore raises
// it by one while windowList still holds a single window.
int windowsCreated() {
    return static_cast<int>(simhost::windows().size());
}

// Builds the shared atlas on first use, because glyph lookups need built font data. Returns the
// first font, which the atlas test expects to be the only one, or null when the atlas has no
// fonts.
ImFont* builtFont() {
    ImFontAtlas& atlas = sharedFontAtlas->atlas;
    if (!atlas.IsBuilt()) {
        atlas.Build();
    }
    return atlas.Fonts.empty() ? nullptr : atlas.Fonts[0];
}

TEST_F(MainWindow, TheAtlasHoldsTheTextFontWithTheTenIconsMerged) {
    createFontAtlas();
    ASSERT_TRUE(sharedFontAtlas);
    ImFont* font = builtFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(sharedFontAtlas->atlas.Fonts.size(), 1); // merged, not a second font
    // 13 is the base font size at 1920 x 1080; WindowRect checks the same value through
    // fontSizeBase.
    EXPECT_FLOAT_EQ(font->FontSize, 13.0f);
    // A substring check, because the config name can carry more than the bare file name.
    EXPECT_NE(std::string(font->ConfigData[0].Name).find("Roboto-Regular.ttf"), std::string::npos);
    for (const IconGlyph& icon : iconGlyphs) {
        EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(icon.codePoint)), nullptr)
            << std::hex << icon.codePoint;
        // The label text is the code point.
        unsigned int decoded = 0;
        // Decoding the label back to its code point proves that the text a button shows and the
        // glyph checked above are the same character.
        ImTextCharFromUtf8(&decoded, icon.utf8, nullptr);
        EXPECT_EQ(decoded, icon.codePoint);
    }
    // Ordinary text glyphs survive the merge of the icons.
    EXPECT_NE(font->FindGlyphNoFallback('A'), nullptr);
    // Only the ten icons come from the icon font.
    EXPECT_EQ(font->FindGlyphNoFallback(0xF000), nullptr);
}

TEST_F(MainWindow, AnUnusableTextFontFallsBackToTheBuiltInFontWithTheIcons) {
    const fs::path font = root().root() / "Resources/fonts/Roboto-Regular.ttf";
    const std::pair<const char*, const char*> damages[] = {
        {"missing", nullptr}, {"empty", ""}, {"not a font", "this is not a TrueType font at all"}};
    for (const auto& [what, content] : damages) {
        // The file is removed on every pass, so the previous damage does not linger. The first
        // pass then leaves it missing, because its content is null.
        fs::remove(font);
        if (content) {
            writeTextFile(font, content);
        }
        // The log count is taken before each build, so each unusable font must add exactly one
        // line.
        const auto logBefore = simhost::logLines().size();
        createFontAtlas();
        ASSERT_TRUE(sharedFontAtlas) << what;
        ImFont* built = builtFont();
        ASSERT_NE(built, nullptr) << what;
        // rfind with position 0 is a prefix test: the name starts with ProggyClean, the built-in
        // font of Dear ImGui.
        EXPECT_EQ(std::string(built->ConfigData[0].Name).rfind("ProggyClean", 0), 0u) << what;
        // The icons are merged even into the fallback font.
        EXPECT_NE(built->FindGlyphNoFallback(static_cast<ImWchar>(iconDrag.codePoint)), nullptr);
        const auto log = simhost::logLines();
        ASSERT_EQ(log.size(), logBefore + 1) << what;
        EXPECT_NE(log.back().find("cannot use the text font"), std::string::npos);
    }
    // A window on the fallback atlas draws.
    createMainWindow(2, 1);
    simhost::runFrames(2);
    // Two frames give two draws, so the fallback atlas is enough to draw.
    EXPECT_EQ(mainInfo().draws, 2u);
    expectNoHostErrors();
}

TEST_F(MainWindow, IsCreatedShownAtTheDefaultRectangleAndFixedToItsSize) {
    createFontAtlas();
    createMainWindow(2, 1);
    ASSERT_EQ(windowList.size(), 1u);
    const auto w = mainInfo();
    EXPECT_TRUE(w.visible);
    // At 1920 x 1080 the rectangle is 1488 - 432 = 1056 wide and 810 - 270 = 540 tall. Top is
    // above bottom because screen y grows upward.
    EXPECT_EQ((std::vector<int>{w.left, w.top, w.right, w.bottom}),
              (std::vector<int>{432, 810, 1488, 270}));
    // The minimum and maximum both equal the size, which keeps the user from resizing the window.
    EXPECT_EQ((std::vector<int>{w.minWidth, w.minHeight, w.maxWidth, w.maxHeight}),
              (std::vector<int>{1056, 540, 1056, 540}));
    EXPECT_EQ(w.decoration, 2);
    EXPECT_EQ(w.layer, 1);
}

TEST_F(MainWindow, TheDragIconMovesTheWindow) {
    createFontAtlas();
    createMainWindow(2, 1);
    // One frame lays the window out first, so the drag area exists before the mouse goes down.
    simhost::runFrame();
    // The drag area is (21, 18) to (40, 37) at 1080p: GUI (30, 27) is in it, (45, 27) is not.
    simhost::mouseDown(432 + 45, 810 - 27);
    simhost::mouseDrag(432 + 145, 810 - 77);
    simhost::mouseUp(432 + 145, 810 - 77);
    auto w = mainInfo();
    EXPECT_EQ((std::vector<int>{w.left, w.top, w.right, w.bottom}),
              (std::vector<int>{432, 810, 1488, 270}));
    // A frame runs after each step, so the window sees the press, every move and the release in
    // turn.
    simhost::mouseDown(432 + 30, 810 - 27);
    simhost::runFrame();
    simhost::mouseDrag(432 + 80, 810 - 52);
    simhost::runFrame();
    simhost::mouseDrag(432 + 130, 810 - 77);
    simhost::runFrame();
    simhost::mouseUp(432 + 130, 810 - 77);
    simhost::runFrame();
    w = mainInfo();
    // The pointer moved 100 right and 50 down in GUI terms. Left goes 432 → 532 and top goes 810 →
    // 760, and the size is kept.
    EXPECT_EQ((std::vector<int>{w.left, w.top, w.right, w.bottom}),
              (std::vector<int>{532, 760, 1588, 220}));
}

TEST_F(MainWindow, ItsIdIsKnownFromItsFirstDrawUntilItIsDestroyed) {
    createFontAtlas();
    createMainWindow(2, 1);
    // Before the first frame the id is still null, so the loop reports the window as not visible.
    windowVisibleFlightLoop(0, 0, 0, nullptr);
    EXPECT_EQ(mainWindowId, nullptr);
    EXPECT_FALSE(pluginState.mainWindowVisible);

    // The first draw is what records the window's id.
    simhost::runFrame();
    EXPECT_EQ(mainWindowId, windowList.front()->windowId());
    EXPECT_EQ(findMainWindow(), windowList.front().get());
    windowVisibleFlightLoop(0, 0, 0, nullptr);
    EXPECT_TRUE(pluginState.mainWindowVisible);

    windowList.front()->setVisible(false);
    windowVisibleFlightLoop(0, 0, 0, nullptr);
    EXPECT_FALSE(pluginState.mainWindowVisible);

    // Clearing the list ends the window. The test expects mainWindowId to be null afterwards, and
    // the loop then reports not visible without querying that window.
    windowList.clear();
    EXPECT_EQ(mainWindowId, nullptr);
    EXPECT_EQ(findMainWindow(), nullptr);
    windowVisibleFlightLoop(0, 0, 0, nullptr);
    EXPECT_FALSE(pluginState.mainWindowVisible);
    expectNoHostErrors(); // no call with a destroyed window
}

TEST_F(MainWindow, TheExternalWindowIconPopsTheWindowOutOnTheNextFrame) {
    createFontAtlas();
    createMainWindow(2, 1);
    simhost::runFrame();
    // A value changed only in memory. The settings file checked below must hold it, which shows
    // that the pop-out saves the live settings.
    settingsValues.windowsUISelectedColor = 5;
    // The window-mode icon stands at (W / 1.1, H / 30) = (960, 18).
    simhost::click(432 + 967, 810 - 26);
    // The click only requests the pop-out; the next frame applies it.
    EXPECT_FALSE(mainInfo().poppedOut);
    simhost::runFrame();
    EXPECT_TRUE(mainInfo().poppedOut);
    // Once the request is applied, the pending mode reads -1 again.
    EXPECT_EQ(windowList.front()->pendingPositioningMode, -1);
    EXPECT_NE(readTextFile(root().pluginFile("Settings.json")).find("\"windowsUISelectedColor\":5"),
              std::string::npos);
    expectNoHostErrors();
}

TEST_F(MainWindow, BackToNormalKeepsTheSizeAtTheDefaultTopLeftCorner) {
    createFontAtlas();
    createMainWindow(2, 1);
    CireluWidget& widget = *windowList.front();
    // The window is moved but keeps its size: 1156 - 100 = 1056 and 900 - 360 = 540.
    XPLMSetWindowGeometry(widget.windowId(), 100, 900, 1156, 360);
    XPLMSetWindowPositioningMode(widget.windowId(), xplm_WindowPopOut, -1);
    // Mode 0 requests the return to normal. The positioning loop is scheduled for the next cycle,
    // so the single frame below applies it.
    widget.pendingPositioningMode = 0;
    XPLMScheduleFlightLoop(widget.positioningLoopId, -1, 1);
    simhost::runFrame();
    const auto w = mainInfo();
    EXPECT_FALSE(w.poppedOut);
    // The window returns to the default top-left corner and keeps its 1056 x 540 size.
    EXPECT_EQ((std::vector<int>{w.left, w.top, w.right, w.bottom}),
              (std::vector<int>{432, 810, 1488, 270}));
}

// The screen watcher, with the window host's loops registered as the plug-in core registers
// them.
class ScreenWatcher : public WindowHostTest {
protected:
    void SetUp() override {
        WindowHostTest::SetUp();
        // Marked ready before the loops run, as the live-settings test relies on.
        pluginState.pluginReady = 1;
        // A negative interval in XPLM counts flight-loop cycles, so every loop first runs on the
        // next cycle.
        XPLMRegisterFlightLoopCallback(uiScaleFlightLoop, -1, nullptr);
        XPLMRegisterFlightLoopCallback(windowSizeFlightLoop, -1, nullptr);
        XPLMRegisterFlightLoopCallback(windowVisibleFlightLoop, -1, nullptr);
        XPLMRegisterFlightLoopCallback(screenChangeFlightLoop, -1, nullptr);
        createFontAtlas();
        createMainWindow(2, 1);
    }
    // Seconds of flight until the window has been rebuilt `count` more times, at most `limit`.
    double secondsUntilRebuilds(int count, double limit) {
        // The target is counted from the current total, so the helper also works after earlier
        // rebuilds.
        const int target = windowsCreated() + count;
        const double start = simhost::elapsedSeconds();
        // The wait stops at the target or at the limit. A result close to the limit means the
        // rebuild never came.
        while (windowsCreated() < target && simhost::elapsedSeconds() - start < limit) {
            simhost::runFrame();
        }
        return simhost::elapsedSeconds() - start;
    }
};

TEST_F(ScreenWatcher, TheFirstVisiblePassRebuildsOnceThenAScaleChangeOnceWithinASecond) {
    simhost::runSeconds(3.0);
    // The first three seconds bring no rebuild.
    EXPECT_EQ(windowsCreated(), 1);
    // The limit is 2 s and the bound is 1.1 s, so the first visible pass must rebuild within about
    // a second.
    EXPECT_LE(secondsUntilRebuilds(1, 2.0), 1.1);
    simhost::runSeconds(3.0);
    EXPECT_EQ(windowsCreated(), 2); // stable

    simhost::setValue("sim/graphics/misc/user_interface_scale", 2.0);
    EXPECT_LE(secondsUntilRebuilds(1, 2.0), 1.1);
    const auto w = mainInfo();
    EXPECT_EQ((std::vector<int>{w.left, w.top, w.right, w.bottom}),
              (std::vector<int>{216, 405, 744, 135}));
    simhost::runSeconds(3.0);
    EXPECT_EQ(windowsCreated(), 3); // exactly once
    EXPECT_EQ(windowList.size(), 1u);
    expectNoHostErrors();
}

TEST_F(ScreenWatcher, ASecondChangeWithinASecondIsAppliedOnePassLater) {
    simhost::runSeconds(5.0);
    ASSERT_EQ(windowsCreated(), 2);
    simhost::setValue("sim/graphics/misc/user_interface_scale", 1.5);
    secondsUntilRebuilds(1, 2.0);
    // One more frame runs, so the second change lands just after the rebuild.
    simhost::runFrame();
    simhost::setValue("sim/graphics/misc/user_interface_scale", 2.0);
    // The pass right after the rebuild lets the change wait; the next one rebuilds.
    const double waited = secondsUntilRebuilds(1, 3.0);
    // More than 1.5 s means one pass let the change wait, and the next pass, about a second later,
    // applied it.
    EXPECT_GT(waited, 1.5);
    EXPECT_LE(waited, 2.1);
    // lastUiScale holds the scale that was last applied.
    EXPECT_EQ(screenMetrics.lastUiScale, 2.0f);
}

TEST_F(ScreenWatcher, AScreenChangedBeforeTheFirstPassRebuildsOnTwoPasses) {
    simhost::runSeconds(2.5); // the window size is cached at 1920 x 1080
    simhost::setScreenSize(2560, 1440);
    simhost::runSeconds(3.0);
    EXPECT_EQ(windowsCreated(), 3); // changed at the first pass, then first seen equal
    simhost::runSeconds(2.0);
    EXPECT_EQ(windowsCreated(), 3);
    const auto w = mainInfo();
    EXPECT_EQ((std::vector<int>{w.left, w.top, w.right, w.bottom}),
              (std::vector<int>{576, 1080, 1984, 360}));
}

TEST_F(ScreenWatcher, AHiddenWindowIsNotWatchedUntilShownAgain) {
    simhost::runSeconds(5.0);
    ASSERT_EQ(windowsCreated(), 2);
    windowList.front()->setVisible(false);
    simhost::setValue("sim/graphics/misc/user_interface_scale", 1.5);
    simhost::runSeconds(3.0);
    // The scale changed while the window was hidden, and no rebuild happened.
    EXPECT_EQ(windowsCreated(), 2);
    windowList.front()->setVisible(true);
    // Shown again, the window picks the pending change up on the next pass.
    EXPECT_LE(secondsUntilRebuilds(1, 2.0), 1.1);
}

TEST_F(ScreenWatcher, ARebuildKeepsTheLiveSettingsOnceReady) {
    simhost::runSeconds(5.0);
    settingsValues.windowsUISelectedColor = 9; // changed in memory, not yet saved
    simhost::setValue("sim/graphics/misc/user_interface_scale", 1.5);
    secondsUntilRebuilds(1, 2.0);
    // The rebuild keeps the in-memory value rather than reading the saved file.
    EXPECT_EQ(settingsValues.windowsUISelectedColor, 9);
    ImGui::SetCurrentContext(windowList.front()->context());
    // The rebuilt window's own context carries theme 9.
    EXPECT_NEAR(ImGui::GetStyle().Colors[ImGuiCol_Button].x, 0.61f, 1e-6f); // Classic Red
}

} // namespace
