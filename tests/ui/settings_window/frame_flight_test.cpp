// The settings window's frame and page flow in flights of the real plug-in: the start-up splash
// and its hand-over, the warm-up notice, the header's icons with the power and restart
// confirmations, the Power On page, the clock, the status line and the tab bars.

#include "settings_window_flight.h"

#include "assets/assets.h"
#include "simdata/simdata.h"
#include "weather/store/weather_store.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Flight = SettingsWindowFlight;

// Each header icon is looked up by its UTF-8 glyph text, the same label drawn::find and
// drawn::shown take. Kept as strings, the icons can sit in click lists next to text labels such as
// " Yes ".
const std::string about = iconAbout.utf8;
const std::string externalWindow = iconExternalWindow.utf8;
const std::string normalWindow = iconNormalWindow.utf8;
const std::string vrWindow = iconVrWindow.utf8;
const std::string closeIcon = iconClose.utf8;
const std::string power = iconPower.utf8;
const std::string restart = iconRestart.utf8;
const std::string resetPosition = iconResetPosition.utf8;
const std::string drag = iconDrag.utf8;

// The live windows the plug-in has.
int liveWindows() {
    // Only entries whose alive flag is set are counted. The reset-position and power-off cases
    // rely on this to tell a window that is gone from one that is only hidden.
    int count = 0;
    for (const auto& window : simhost::windows()) {
        count += window.alive ? 1 : 0;
    }
    return count;
}

// A left click given straight to the GUI of a window the simulator's mouse cannot reach (popped
// out or in VR), as the window host passes a click on.
void clickInGui(const std::string& label) {
    // An ASSERT_ in a void helper returns from the helper only. A missing control records the
    // failure and skips the click, but the calling test goes on.
    const DrawnControl* control = drawn::find(label);
    ASSERT_NE(control, nullptr) << label;
    ASSERT_FALSE(windowList.empty());
    // windowList.front() is taken as the settings window. Its ImGui context must be current before
    // GetIO, or the mouse state would be written into another context.
    ImGui::SetCurrentContext(windowList.front()->context());
    ImGuiIO& io = ImGui::GetIO();
    // Aims at the centre of the control's rectangle: left 100 and right 140 give x 120.
    io.MousePos =
        ImVec2((control->left + control->right) / 2, (control->top + control->bottom) / 2);
    // The button is held down for one frame and released in the next, so ImGui sees the press and
    // the release in separate frames.
    io.MouseDown[0] = true;
    simhost::runFrame();
    // The context is made current again so that the release goes to the same window's IO, whatever
    // the frame left current.
    ImGui::SetCurrentContext(windowList.front()->context());
    ImGui::GetIO().MouseDown[0] = false;
    simhost::runFrame();
}

bool overlap(const DrawnControl& a, const DrawnControl& b) {
    // The comparisons are strict, so two rectangles that only share an edge do not overlap. Icons
    // laid side by side and touching still pass.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

TEST_F(Flight, TheSplashSweepsItsBarThenHandsOverHidingTheWindowOnce) {
    // In the on-time case the window is expected to be hidden exactly once at hand-over. In the
    // late case the run time jumps past the splash length, and the window is expected never to be
    // hidden.
    struct Case {
        const char* name;
        bool lateWindow; // the run time is past 14 s when the plug-in gets ready
        bool hidden;
    };
    for (const Case c : {Case{"on time", false, true}, Case{"late", true, false}}) {
        SCOPED_TRACE(c.name);
        // Each case starts on a fresh fixture. The fixture's own SetUp ran once before the loop,
        // so TearDown comes first.
        TearDown();
        SetUp();
        if (c.lateWindow) {
            // The hook runs at the start of every frame. The first frame past 0.5 s pushes the run
            // time to 20 s. The upper bound of 20 keeps it from firing again after the jump.
            simhost::addFrameHook(simhost::FramePhase::Start, [] {
                if (pluginState.runningTime > 0.5f && pluginState.runningTime < 20.0f) {
                    pluginState.runningTime = 20.0f;
                }
            });
        }
        start();
        flyUntil(splashShown);
        ASSERT_EQ(liveWindows(), 1);
        ASSERT_TRUE(mainWindow().visible);
        const DrawnControl* bar = drawn::find("Starting Cirelumo");
        ASSERT_NE(bar, nullptr);
        // The bar's value holds its fill as text, parsed here as a float so the growth over one
        // second can be measured.
        const float before = std::stof(bar->value);
        // At 1/14 of the bar per second, the 0.002 tolerance allows about 0.028 s of drift in the
        // simulated second.
        simhost::runSeconds(1.0);
        // 1/14 of the bar per second of frame time.
        EXPECT_NEAR(std::stof(drawn::find("Starting Cirelumo")->value) - before, 1.0f / 14.0f,
                    0.002f);
        // No header, no chrome, no page during the splash.
        EXPECT_FALSE(drawn::shown("C I R E L U   M O"));
        EXPECT_FALSE(drawn::shown(" Atmosphere "));
        EXPECT_FALSE(drawn::shown(power));

        // The window is transparent: the simulator's picture shows through the page area.
        simhost::drawPixelsThisFrame();
        simhost::runFrame();
        const simhost::Image screen = simhost::captureScreen();
        const simhost::Image window = simhost::captureWindow(mainWindow());
        EXPECT_EQ(window.at(500, 100), screen.at(100, 100));

        // Visible-to-hidden edges are counted frame by frame up to splashEnded. A window hidden,
        // shown and hidden again would count 2 and fail both cases.
        int hides = 0;
        bool wasVisible = true;
        while (simhost::elapsedSeconds() < splashEnded) {
            simhost::runFrame();
            const bool visible = mainWindow().visible;
            hides += wasVisible && !visible ? 1 : 0;
            wasVisible = visible;
        }
        EXPECT_EQ(hides, c.hidden ? 1 : 0);
        EXPECT_EQ(liveWindows(), 1);
        // After hand-over the settings page is the flagged page and the splash flag is off,
        // whichever case ran.
        EXPECT_TRUE(uiState.settingsPageFlag);
        EXPECT_FALSE(uiState.splashActive);
        EXPECT_FALSE(drawn::shown("Starting Cirelumo"));

        if (c.hidden) {
            // Only the on-time case hid the window. The Cirelumo Settings menu item shows it
            // again, and two frames run before visibility is checked.
            ASSERT_TRUE(simhost::clickMenu({"Plugins", "Cirelumo", "Settings"}));
            simhost::runFrames(2);
            EXPECT_TRUE(mainWindow().visible);
        }
        // The warm-up notice with the time it still takes, under the Settings page's title.
        EXPECT_STREQ(uiState.pageTitle, "Settings");
        EXPECT_TRUE(drawn::shown("Applying Cirelumo values please wait..."));
        EXPECT_TRUE(drawn::shown(" Atmosphere "));
        // Until warmUpPassed the title has no tab part. Afterwards it carries the Atmosphere tab,
        // the tab selected by default.
        flyUntil(warmUpPassed);
        EXPECT_FALSE(drawn::shown("Applying Cirelumo values please wait..."));
        EXPECT_STREQ(uiState.pageTitle, "Settings - Atmosphere");
    }
}

TEST_F(Flight, TheWarmUpNoticeCountsDownTheTimeLeft) {
    start();
    flyUntil(splashEnded);
    ASSERT_TRUE(simhost::clickMenu({"Plugins", "Cirelumo", "Settings"}));
    simhost::runFrames(2);
    // The expected text is built from the same state the plug-in uses: 19 minus the countdown,
    // passed through formatDuration. A countdown of 4 gives formatDuration(15).
    const float left = 19.0f - pluginState.startupCountdown;
    const std::string expected = formatDuration(left);
    EXPECT_TRUE(drawn::shown(expected)) << expected;
}

TEST_F(Flight, HeaderIconsDoWhatTheySay) {
    struct Case {
        const char* name;
        std::vector<std::string> clicks;
        std::function<void(Flight&)> check;
    };
    // Each case gives the labels clicked in order once the settings page is up. Its check then
    // runs any further frames and expectations of its own.
    const Case cases[] = {
        {"About opens and closes again, keeping the tab",
         {about},
         [](Flight&) {
             // Opening About gives it the selected alpha 2.0 and clears Atmosphere to 0.5. A
             // second click on the same icon gives the selection back to Atmosphere.
             EXPECT_EQ(settingsValues.currentButtonTabAboutSelected, 1);
             EXPECT_STREQ(uiState.pageTitle, "About");
             EXPECT_TRUE(drawn::shown("Quorvane"));
             EXPECT_EQ(settingsValues.currentButtonTabAbout, 2.0f);
             EXPECT_EQ(settingsValues.currentButtonTabAtmosphere, 0.5f);
             EXPECT_EQ(settingsValues.currentButtonTabAtmosphereSelected, 0);
             drawn::click(about);
             simhost::runFrame();
             EXPECT_EQ(settingsValues.currentButtonTabAboutSelected, 0);
             EXPECT_EQ(settingsValues.currentButtonTabAbout, 0.5f);
             EXPECT_EQ(settingsValues.currentButtonTabAtmosphere, 2.0f);
             EXPECT_EQ(settingsValues.currentButtonTabAtmosphereSelected, 1);
             EXPECT_STREQ(uiState.pageTitle, "Settings - Atmosphere");
         }},
        {"External window pops the window out",
         {externalWindow},
         [](Flight&) {
             simhost::runFrame();
             EXPECT_TRUE(mainWindow().poppedOut);
             EXPECT_EQ(mainWindow().positioningMode, xplm_WindowPopOut);
             // The way back: only the normal-window icon is offered now.
             EXPECT_FALSE(drawn::shown(externalWindow));
             // Once popped out, the window is out of the simulator's mouse, so the click goes
             // straight into its GUI.
             clickInGui(normalWindow);
             simhost::runFrame();
             const auto window = mainWindow();
             EXPECT_FALSE(window.poppedOut);
             EXPECT_EQ(window.positioningMode, xplm_WindowPositionFree);
             // Coming back, the window lands at the same left and top that the reset-position case
             // expects, with its width kept at 1056.
             EXPECT_EQ(window.left, 432);
             EXPECT_EQ(window.top, 810);
             EXPECT_EQ(window.right - window.left, 1056);
         }},
        {"Close hides the window and saves the settings",
         {closeIcon},
         [](Flight& flight) {
             simhost::runFrame();
             EXPECT_FALSE(mainWindow().visible);
             // pluginJson reads the Settings.json written to disk. Colour 5 was set after start,
             // so it appears only if closing the window saved the settings.
             EXPECT_EQ(flight.pluginJson("Settings.json")["windowsUISelectedColor"], 5);
         }},
        {"Reset position puts a new window at the default rectangle",
         {},
         [](Flight&) {
             // Dragging by 100 moves the window's left edge from 432 to 532. The reset must then
             // bring it back to 432.
             drawn::drag(drag, 100); // the drag icon lies over the window's drag area
             ASSERT_EQ(mainWindow().left, 532);
             drawn::click(resetPosition);
             simhost::runFrame();
             const auto window = mainWindow();
             // A serial equal to windowsCreated() shows that the window is the latest one created:
             // the reset makes a new window. One live window shows that the old one is gone.
             EXPECT_EQ(window.serial, windowsCreated());
             EXPECT_EQ(liveWindows(), 1);
             EXPECT_EQ(window.left, 432);
             EXPECT_EQ(window.top, 810);
         }},
        {"Power off, Yes: turned off; Power On turns it on again",
         {power, " Yes "},
         [](Flight&) {
             EXPECT_EQ(uiRequests.turnOffRequest, 0); // served at the main loop after the press
             EXPECT_EQ(pluginState.turnedOff, 1);
             EXPECT_EQ(liveWindows(), 0);
             // The menu brings a window with the Power On page only.
             ASSERT_TRUE(simhost::clickMenu({"Plugins", "Cirelumo", "Settings"}));
             simhost::runFrames(2);
             EXPECT_TRUE(drawn::shown("Power On Cirelumo"));
             EXPECT_FALSE(drawn::shown(restart));
             EXPECT_FALSE(drawn::shown("C I R E L U   M O"));
             EXPECT_TRUE(drawn::shown(closeIcon));
             // On the Power On page, the power icon turns the plug-in on again. Three frames are
             // run before the splash is looked for.
             drawn::click(power);
             simhost::runFrames(3);
             EXPECT_EQ(pluginState.turnedOff, 0);
             EXPECT_TRUE(drawn::shown("Starting Cirelumo"));
         }},
        {"Power off, No: nothing asked",
         {power, " No "},
         [](Flight&) {
             simhost::runFrame();
             EXPECT_EQ(pluginState.turnedOff, 0);
             EXPECT_FALSE(uiState.powerOffConfirm);
             EXPECT_TRUE(drawn::shown(restart));
             EXPECT_FALSE(drawn::shown("Power Off Cirelumo?"));
         }},
        {"Power off twice closes the confirmation",
         {power, power},
         [](Flight&) {
             // A second press on the power icon closes the question without turning anything off,
             // and the settings page comes back.
             simhost::runFrame();
             EXPECT_EQ(pluginState.turnedOff, 0);
             EXPECT_FALSE(uiState.powerOffConfirm);
             EXPECT_TRUE(drawn::shown(restart));
             EXPECT_STREQ(uiState.pageTitle, "Settings - Atmosphere");
         }},
        {"Restart, Yes: the plug-in starts again on its splash",
         {restart, " Yes "},
         [](Flight&) {
             // After Yes on restart, pluginReady falls back to 0 and the splash is drawn again, as
             // at a first start.
             simhost::runFrames(3);
             EXPECT_EQ(pluginState.pluginReady, 0);
             EXPECT_TRUE(drawn::shown("Starting Cirelumo"));
             EXPECT_FALSE(uiState.restartConfirm);
         }},
        {"Restart, No: nothing asked",
         {restart, " No "},
         [](Flight&) {
             simhost::runFrame();
             // After No, the plug-in stays ready and the header with its title is drawn again.
             EXPECT_EQ(pluginState.pluginReady, 1);
             EXPECT_FALSE(uiState.restartConfirm);
             EXPECT_TRUE(drawn::shown("C I R E L U   M O"));
         }},
    };
    // Every case gets a fresh fixture. ASSERT_TRUE on each click ends the case at once if a label
    // is not drawn.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        startOnSettingsPage();
        // Set after start so that the close case can find this exact value in the saved file.
        settingsValues.windowsUISelectedColor = 5;
        for (const std::string& label : c.clicks) {
            ASSERT_TRUE(drawn::click(label));
        }
        c.check(*this);
    }
}

TEST_F(Flight, ConfirmationsReplaceThePageAndHideTheChrome) {
    struct Case {
        std::string icon;
        const char* question;
        bool restartIconShown;
    };
    for (const Case& c :
         {Case{power, "Power Off Cirelumo?", false}, Case{restart, "Restart Cirelumo?", true}}) {
        SCOPED_TRACE(c.question);
        TearDown();
        SetUp();
        startOnSettingsPage();
        drawn::click(c.icon);
        EXPECT_TRUE(drawn::shown(c.question));
        EXPECT_TRUE(drawn::shown(" Yes "));
        EXPECT_TRUE(drawn::shown(" No "));
        // The clock, About, window-mode and close icons stay; the rest of the header goes.
        EXPECT_TRUE(drawn::shown(about));
        EXPECT_TRUE(drawn::shown(closeIcon));
        EXPECT_TRUE(drawn::shown(power));
        // The power icon stays in both confirmations. The restart icon stays only while the
        // restart question is asked.
        EXPECT_EQ(drawn::shown(restart), c.restartIconShown);
        EXPECT_FALSE(drawn::shown("C I R E L U   M O"));
        EXPECT_FALSE(drawn::shown(drag));
        EXPECT_FALSE(drawn::shown(" Atmosphere "));
        // A "##" label is an ID with no visible text. Checking it covers the transparency slider,
        // which has no text of its own.
        EXPECT_FALSE(drawn::shown("##slidertransparency"));
    }
}

TEST_F(Flight, WindowModeIconsInVrStandApartAndEachWorks) {
    startOnSettingsPage();
    // The simulator goes into VR; the window follows.
    sendVrMessage(XPLM_MSG_ENTERED_VR);
    simhost::runFrames(2);
    ASSERT_TRUE(mainWindow().inVr);
    const DrawnControl* normal = drawn::find(normalWindow);
    const DrawnControl* external = drawn::find(externalWindow);
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(external, nullptr);
    // In VR the normal and external icons must not share any pixels. The VR icon is not offered,
    // because the window is already in VR.
    EXPECT_FALSE(overlap(*normal, *external));
    EXPECT_FALSE(drawn::shown(vrWindow));
    clickInGui(externalWindow);
    simhost::runFrame();
    EXPECT_TRUE(mainWindow().poppedOut);

    // Popped out while the simulator is in VR: into VR, or back into the simulator.
    const DrawnControl* vr = drawn::find(vrWindow);
    normal = drawn::find(normalWindow);
    ASSERT_NE(vr, nullptr);
    ASSERT_NE(normal, nullptr);
    EXPECT_FALSE(overlap(*vr, *normal));
    // The window is popped out, so the VR icon is clicked through its GUI; afterwards the window
    // is back in VR.
    clickInGui(vrWindow);
    simhost::runFrame();
    EXPECT_TRUE(mainWindow().inVr);
    // Leaving VR takes the window out of VR within one frame.
    sendVrMessage(XPLM_MSG_EXITING_VR);
    simhost::runFrame();
    EXPECT_FALSE(mainWindow().inVr);
}

TEST_F(Flight, TheClockGoesIntoTheBriefingTableEveryFrameAlsoWhenTurnedOff) {
    startOnSettingsPage();
    // The clock text, built with formatClocks from the live snapshot, must appear in four places:
    // the briefing table's TIME entry (with value 1), uiState.clockText, and drawn on screen.
    auto expectClock = [] {
        const std::string clock =
            formatClocks(liveSnapshot.local_time_sec, liveSnapshot.zulu_time_sec);
        const WeatherValue& entry = viewWeather(localWeatherTable, "TIME");
        EXPECT_EQ(entry.text, clock);
        EXPECT_EQ(entry.value, 1.0f);
        EXPECT_EQ(uiState.clockText, clock);
        EXPECT_TRUE(drawn::shown(clock));
    };
    // A fixed zulu time is set. Two frames are run so that the snapshot and the table both carry
    // it before the check.
    simhost::setValue("sim/time/zulu_time_sec", 45296);
    simhost::runFrames(2);
    expectClock();
    // Emptied by someone else, it is back at the next frame.
    writeWeather(localWeatherTable, "TIME", "", 0.0f);
    simhost::runFrame();
    expectClock();

    // Power off is confirmed with Yes, then the menu opens the Power On window; the clock must
    // still be written while turned off.
    drawn::click(power);
    drawn::click(" Yes ");
    ASSERT_TRUE(simhost::clickMenu({"Plugins", "Cirelumo", "Settings"}));
    // The turn-off's reset empties the tables on a worker, maybe after this frame's write: the
    // next frame writes the entry again.
    waitForTask(TaskKind::TableClearing);
    simhost::runFrames(2);
    ASSERT_EQ(pluginState.turnedOff, 1);
    expectClock();
}

TEST_F(Flight, TheStatusLineTellsTheDebuggerIsOn) {
    startOnSettingsPage();
    EXPECT_TRUE(drawn::shown("Community"));
    settingsValues.enableTheDebugger = 1;
    simhost::runFrame();
    // drawn::shown matches the whole label. "Community" is no longer found once the longer
    // debugger text replaces it, even though that text begins with it.
    EXPECT_FALSE(drawn::shown("Community"));
    EXPECT_TRUE(drawn::shown("Community  Debug Mode Enabled!"));
}

TEST_F(Flight, TabButtonsChooseTheTabShownInTheNextFrame) {
    // Member pointers let one table name each tab's alpha and selected byte, so a single loop can
    // check every tab against every click.
    struct Case {
        const char* button;
        float SettingsValues::*alpha;
        std::uint8_t SettingsValues::*selected;
        const char* pageTitle;
    };
    const Case cases[] = {
        {" Clouds ", &SettingsValues::currentButtonTabClouds,
         &SettingsValues::currentButtonTabCloudsSelected, "Settings - Clouds"},
        {" Water ", &SettingsValues::currentButtonTabWater,
         &SettingsValues::currentButtonTabWaterSelected, "Settings - Water"},
        {" Scenery ", &SettingsValues::currentButtonTabScenery,
         &SettingsValues::currentButtonTabScenerySelected,
         "Settings - Scenery - Lights and Shadow"},
        {" Weather ", &SettingsValues::currentButtonTabWeather,
         &SettingsValues::currentButtonTabWeatherSelected,
         "Settings - Weather - Cirelumo Live Weather"},
        {" Atmosphere ", &SettingsValues::currentButtonTabAtmosphere,
         &SettingsValues::currentButtonTabAtmosphereSelected, "Settings - Atmosphere"},
    };
    startOnSettingsPage();
    // With About open, the first tab click must also close About, as the About checks after each
    // click show.
    drawn::click(about); // About open: a tab button closes it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        drawn::click(c.button);
        for (const Case& other : cases) {
            // Cases are told apart by address. Exactly one case is chosen per click, and every
            // other case is checked for 0.5 and 0.
            const bool chosen = &other == &c;
            EXPECT_EQ(settingsValues.*other.alpha, chosen ? 2.0f : 0.5f) << other.button;
            EXPECT_EQ(settingsValues.*other.selected, chosen ? 1 : 0) << other.button;
        }
        EXPECT_EQ(settingsValues.currentButtonTabAbout, 0.5f);
        EXPECT_EQ(settingsValues.currentButtonTabAboutSelected, 0);
        // The new page title appears only after a frame has run. The alphas and selected bytes
        // have already changed right after the click.
        simhost::runFrame();
        EXPECT_STREQ(uiState.pageTitle, c.pageTitle);
        // The Live Weather sub-tab button belongs to the Weather page alone.
        EXPECT_EQ(drawn::shown(" Live Weather "), std::string(c.button) == " Weather ");
    }
}

TEST_F(Flight, WeatherSubTabsChooseTheSubPage) {
    struct Case {
        const char* button;
        std::uint8_t SettingsValues::*selected;
        const char* pageTitle;
    };
    const Case cases[] = {
        {" Weather Search ", &SettingsValues::currentButtonTabWeatherSearchWeatherSelected,
         "Settings - Weather - Real Weather Search"},
        {" Weather Briefing ", &SettingsValues::currentButtonTabWeatherLocalWeatherSelected,
         "Settings - Weather - Weather Briefing"},
        {" Live Weather ", &SettingsValues::currentButtonTabWeatherLiveWeatherSelected,
         "Settings - Weather - Cirelumo Live Weather"},
    };
    startOnSettingsPage();
    drawn::click(" Weather ");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        drawn::click(c.button);
        simhost::runFrame();
        for (const Case& other : cases) {
            EXPECT_EQ(settingsValues.*other.selected, &other == &c ? 1 : 0) << other.button;
        }
        EXPECT_STREQ(uiState.pageTitle, c.pageTitle);
    }
    // No sub-page chosen (a hand-edited settings file): the page asks for one.
    for (const Case& c : cases) {
        // With every sub-page byte at 0, no sub-page is chosen, and the title asks for a click
        // instead of naming a page.
        settingsValues.*c.selected = 0;
    }
    simhost::runFrame();
    EXPECT_STREQ(uiState.pageTitle, "Settings - Weather - Please Click On -->");
}

namespace {

// The page area of the last frame in pixels, with the texts drawn in it.
struct PageShot {
    // A capture of the whole window. The comparison reads only the area's rectangle out of it.
    simhost::Image image;
    // The first control of kind Area. It is left default-constructed when none is drawn.
    DrawnControl area;
    // Only the text controls found before the Area control in the drawn list.
    std::vector<DrawnControl> texts;
};

PageShot pageShot() {
    // Controls are walked in drawing order. Texts are gathered until the first Area control, and
    // the walk stops there.
    PageShot shot;
    shot.image = simhost::captureWindow(simhost::windowTitled(drawn::mainWindowTitle));
    for (const DrawnControl& control : drawnControls()) {
        if (control.kind == DrawnKind::Area) {
            shot.area = control;
            break;
        }
        if (control.kind == DrawnKind::Text) {
            shot.texts.push_back(control);
        }
    }
    return shot;
}

bool sameText(const DrawnControl& a, const DrawnControl& b) {
    // Two texts match only if the label and all four edges are equal. A text that only moved
    // counts as different.
    return a.label == b.label && a.left == b.left && a.top == b.top && a.right == b.right &&
           a.bottom == b.bottom;
}

// Whether a pixel lies on a text that only one of the two shots drew there (a clock, a count).
bool onMovingText(const PageShot& a, const PageShot& b, int x, int y) {
    // Both directions are checked. A pixel counts as moving text if it lies inside a text of
    // either shot that has no identical text in the other shot. For example, a count drawn as "3"
    // in one shot and "4" in the other, in the same rectangle, differs by label.
    for (const auto& [one, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        for (const DrawnControl& text : one->texts) {
            // Rectangles are half-open: the right and bottom edges are outside.
            const bool inside =
                x >= text.left && x < text.right && y >= text.top && y < text.bottom;
            if (!inside) {
                continue;
            }
            const auto same = [&](const DrawnControl& t) { return sameText(t, text); };
            if (std::none_of(other->texts.begin(), other->texts.end(), same)) {
                return true;
            }
        }
    }
    return false;
}

// The pixels of the page area that differ between two shots, but for moving texts and the strip
// of the vertical scroll bar; the first one found in where. The GUI learns a page's height from
// its frame before, so a page taller than the area gets its scroll bar a frame late the first
// time it is shown; the page keeps clear of that strip.
int differingPixels(const PageShot& a, const PageShot& b, float scrollbar, std::string& where) {
    int differing = 0;
    // The rectangle comes from shot a only, so both shots must share the same area.
    const int left = static_cast<int>(a.area.left);
    const int top = static_cast<int>(a.area.top);
    // The scroll bar's width is cut off the right side, and the result is clamped to the image. An
    // area right of 900 with a scroll bar of 14 checks x up to 885.
    const int right = std::min(static_cast<int>(a.area.right - scrollbar), a.image.width);
    const int bottom = std::min(static_cast<int>(a.area.bottom), a.image.height);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (a.image.at(x, y) == b.image.at(x, y) || onMovingText(a, b, x, y)) {
                continue;
            }
            // Only the first differing pixel is recorded in where; later ones only add to the
            // count.
            if (differing++ == 0) {
                where = std::to_string(x) + ", " + std::to_string(y);
            }
        }
    }
    return differing;
}

} // namespace

TEST_F(Flight, EveryPageIsLaidOutFromItsFirstFrame) {
    struct Opening {
        const char* button;
        const char* pageTitle;
    };
    struct Case {
        const char* name;
        const char* settingsJson;   // the page the window starts on
        bool scrolled;              // that page scrolled down first
        std::vector<Opening> opens; // each page opened for the first time
    };
    // Each case names the page the window starts on and the pages then opened in order, each for
    // the first time in that run.
    const Case cases[] = {
        {"from About",
         R"({"currentButtonTabAboutSelected":1,"currentButtonTabAtmosphereSelected":0})",
         false,
         {{" Atmosphere ", "Settings - Atmosphere"},
          {" Clouds ", "Settings - Clouds"},
          {" Water ", "Settings - Water"},
          {" Scenery ", "Settings - Scenery - Lights and Shadow"},
          {" Weather ", "Settings - Weather - Cirelumo Live Weather"},
          {" Weather Search ", "Settings - Weather - Real Weather Search"},
          {" Weather Briefing ", "Settings - Weather - Weather Briefing"}}},
        {"from Atmosphere", "{}", false, {{about.c_str(), "About"}}},
        // Taller than the page area while the lights texture is not installed.
        {"from Scenery scrolled down",
         R"({"currentButtonTabScenerySelected":1,"currentButtonTabAtmosphereSelected":0})",
         true,
         {{" Water ", "Settings - Water"},
          {" Scenery ", "Settings - Scenery - Lights and Shadow"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The settings file is written before the plug-in starts, so the window opens on the page
        // that file selects.
        writeTextFile(root().pluginFile("Settings.json"), c.settingsJson);
        startOnSettingsPage();
        ImGui::SetCurrentContext(windowList.front()->context());
        // The scroll bar width is read from the settings window's own style, so the strip that is
        // left out of the comparison matches what ImGui draws.
        const float scrollbar = ImGui::GetStyle().ScrollbarSize;
        if (c.scrolled) {
            const DrawnControl* area = drawn::find("clmChildWindow");
            ASSERT_NE(area, nullptr);
            const drawn::ScreenPoint middle = drawn::pointOf(*area);
            // The first text's top before the wheel. A smaller top after three frames proves the
            // page really scrolled down.
            const float topBefore = pageShot().texts.front().top;
            simhost::movePointer(middle.x, middle.y);
            simhost::mouseWheel(middle.x, middle.y, -10);
            simhost::runFrames(3);
            ASSERT_LT(pageShot().texts.front().top, topBefore);
        }
        // Off the page area: nothing in it is hovered.
        simhost::movePointer(0, 0);
        // The window is drawn to pixels every frame, so every capture below holds an image.
        simhost::setPixelsEveryFrame(true);
        for (const Opening& open : c.opens) {
            SCOPED_TRACE(open.button);
            ASSERT_TRUE(drawn::hover(open.button));
            const drawn::ScreenPoint at = drawn::pointOf(*drawn::find(open.button));
            // Pressed and released, a frame each, until the page is drawn for the first time.
            simhost::mouseDown(at.x, at.y);
            simhost::runFrame();
            bool released = false;
            for (int frame = 0; frame < 4 && std::string(uiState.pageTitle) != open.pageTitle;
                 ++frame) {
                if (!released) {
                    simhost::mouseUp(at.x, at.y);
                    released = true;
                }
                simhost::runFrame();
            }
            ASSERT_EQ(std::string(uiState.pageTitle), open.pageTitle);
            // Taken on the first frame whose title names the page. This shot is the one that must
            // already match the settled layout.
            const PageShot first = pageShot();
            if (!released) {
                simhost::mouseUp(at.x, at.y);
            }
            // Half a second later the page has settled. Zero differing pixels means that its first
            // frame was already laid out as the later ones.
            simhost::runSeconds(0.5);
            const PageShot later = pageShot();
            // More than three texts guards against a page that drew next to nothing and would
            // trivially match.
            ASSERT_GT(first.texts.size(), 3u);
            std::string where;
            EXPECT_EQ(differingPixels(first, later, scrollbar, where), 0) << "first at " << where;
        }
        simhost::setPixelsEveryFrame(false);
    }
}
