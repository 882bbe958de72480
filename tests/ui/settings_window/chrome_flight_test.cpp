// The chrome around the page area in flights of the real plug-in: the theme swatches, the
// transparency control, the user presets with their files, the factory defaults and the About
// page.

#include "settings_window_flight.h"

#include "assets/assets.h"
#include "settings/settings_compare.h"
#include "settings/settings_json.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace {

using Flight = SettingsWindowFlight;

int channel(std::uint32_t rgb, int shift) {
    return static_cast<int>((rgb >> shift) & 0xFF);
}

// A colour drawn at alpha a over a background pixel, as 8-bit channels.
std::uint32_t blend(const ImVec4& color, std::uint32_t background) {
    const float a = std::clamp(color.w, 0.0f, 1.0f);
    std::uint32_t out = 0;
    const float parts[] = {color.x, color.y, color.z};
    for (int i = 0; i < 3; ++i) {
        const int shift = 16 - 8 * i;
        const float c = std::clamp(parts[i], 0.0f, 1.0f) * 255.0f;
        const float mixed = c * a + static_cast<float>(channel(background, shift)) * (1.0f - a);
        out |= static_cast<std::uint32_t>(std::lround(mixed)) << shift;
    }
    return out;
}

int colorDistance(std::uint32_t a, std::uint32_t b) {
    int largest = 0;
    for (int shift : {16, 8, 0}) {
        largest = std::max(largest, std::abs(channel(a, shift) - channel(b, shift)));
    }
    return largest;
}

simhost::Image windowPixels() {
    simhost::drawPixelsThisFrame();
    simhost::runFrame();
    return simhost::captureWindow(simhost::windowTitled(drawn::mainWindowTitle));
}

// Chooses an item of a combo: opens it, then clicks the item in its popup.
void choose(const std::string& combo, const std::string& item) {
    ASSERT_TRUE(drawn::click(combo));
    ASSERT_TRUE(drawn::click(item));
}

// The window's GUI context, for what the simulator's mouse and keys cannot give it.
ImGuiIO& windowIo() {
    ImGui::SetCurrentContext(windowList.front()->context());
    return ImGui::GetIO();
}

// A value typed into a slider after a ctrl-click on it, confirmed with Enter. The window host
// passes the control key on only while the GUI wants the keyboard, so the test sets it.
void typeIntoSlider(const std::string& slider, const std::string& text) {
    windowIo().KeyCtrl = true;
    ASSERT_TRUE(drawn::click(slider));
    ASSERT_TRUE(windowList.front()->isVisible());
    for (char c : text) {
        simhost::keyDown(c, 0);
        simhost::runFrame();
        simhost::keyUp(c, 0);
        simhost::runFrame();
    }
    simhost::keyDown('\r', 0x0D);
    simhost::runFrame();
    simhost::keyUp('\r', 0x0D);
    simhost::runFrames(2);
}

const char* const themeNames[themeCount] = {
    "DarkBlue",      "DarkGreen",   "DarkRed",        "DarkYellow",   "DarkCyan",
    "DarkMagenta",   "DarkBlack",   "ClassicPurple",  "ClassicGreen", "ClassicRed",
    "ClassicYellow", "ClassicCyan", "ClassicMagenta", "ClassicBlack"};

} // namespace

TEST_F(Flight, ThemeSwatchesChooseAmongTheFourteenThemes) {
    startOnSettingsPage();
    for (int theme = 13; theme >= 0; --theme) {
        SCOPED_TRACE(theme);
        const std::string swatch = std::string("       ##StyleColors") + themeNames[theme];
        ASSERT_TRUE(drawn::click(swatch));
        EXPECT_EQ(settingsValues.windowsUISelectedColor, theme);
        simhost::movePointer(0, 0);
        const simhost::Image image = windowPixels();
        // The selected tab's face: the theme's Button colour at twice its alpha, over the
        // window's background just left of the button.
        const DrawnControl* tab = drawn::find(" Atmosphere ");
        ASSERT_NE(tab, nullptr);
        const int y = static_cast<int>((tab->top + tab->bottom) / 2);
        const std::uint32_t face = image.at(static_cast<int>(tab->left) + 3, y);
        const std::uint32_t background = image.at(static_cast<int>(tab->left) - 4, y);
        ImVec4 button = themeColors(theme)[static_cast<int>(ThemeSlot::Button)];
        button.w = button.w * 2.0f;
        EXPECT_LE(colorDistance(face, blend(button, background)), 3)
            << std::hex << face << " over " << background;
    }
}

TEST_F(Flight, TransparencyHoldsItsRangeAndSetsTheWindowsAlpha) {
    startOnSettingsPage();
    struct Case {
        const char* name;
        std::function<void()> action;
        float transparency;
        const char* label;
        float settledAlpha;
    };
    const Case cases[] = {
        {"reset", [] { drawn::click("##Reset transparency"); }, 0.38f, "Window transparency : 50 %",
         1.0f},
        // Past the end, but inside the window: outside it the GUI has no mouse position.
        {"dragged past the right end", [] { drawn::drag("##slidertransparency", 150); }, 0.5f,
         "Window transparency : 33 %", 1.0f},
        {"dragged past the left end", [] { drawn::drag("##slidertransparency", -400); }, 0.025f,
         "Window transparency : 98 %", 0.025f * 3.0f / (1.0f - 0.025f)},
        {"typed above the range", [] { typeIntoSlider("##slidertransparency", "7"); }, 0.5f,
         "Window transparency : 33 %", 1.0f},
        {"typed below the range", [] { typeIntoSlider("##slidertransparency", "-3"); }, 0.025f,
         "Window transparency : 98 %", 0.025f * 3.0f / (1.0f - 0.025f)},
        {"set to 0.2", [] { settingsValues.slider_Transparency = 0.2f; }, 0.2f,
         "Window transparency : 74 %", 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settingsValues.slider_Transparency = 0.3f;
        c.action();
        simhost::runSeconds(2.0); // the page's alpha settles
        EXPECT_FLOAT_EQ(settingsValues.slider_Transparency, c.transparency);
        EXPECT_EQ(uiState.windowBackground[3], c.transparency);
        EXPECT_NEAR(uiState.windowAlpha, c.settledAlpha, 1e-4f);
        drawn::hover("##slidertransparency");
        EXPECT_TRUE(drawn::drawnTextShown(c.label));
    }
}

TEST_F(Flight, TheWindowsBackgroundFollowsTheTransparency) {
    startOnSettingsPage();
    simhost::movePointer(0, 0);
    int blue[2] = {};
    const float transparencies[] = {0.025f, 0.5f};
    for (int i = 0; i < 2; ++i) {
        settingsValues.slider_Transparency = transparencies[i];
        // The window's background is drawn before its contents apply the colour: it shows from
        // the second frame after the change.
        simhost::runFrames(2);
        blue[i] = channel(windowPixels().at(600, 300), 0);
    }
    // A darker, more opaque grey over the simulator's sky.
    EXPECT_GT(blue[0], blue[1] + 40);
}

TEST_F(Flight, PresetsSaveAndLoadTheirFilesAndSayWhetherTheyDid) {
    enum class Damage { None, FolderInTheWay, NotJson };
    struct Case {
        int preset;
        bool save;
        Damage damage;
        bool succeeds;
    };
    const Case cases[] = {
        {1, true, Damage::None, true},
        {2, false, Damage::None, true},
        {3, true, Damage::FolderInTheWay, false},
        {1, false, Damage::NotJson, false},
        {2, false, Damage::FolderInTheWay, false},
    };
    for (const Case& c : cases) {
        const std::string n = std::to_string(c.preset);
        const std::string file = "userPreset" + n + ".json";
        SCOPED_TRACE(file + (c.save ? " save" : " load"));
        TearDown();
        SetUp();
        startOnSettingsPage();
        const auto path = root().pluginFile(file);
        // The file holds theme 9; the window's settings theme 4.
        SettingsValues stored;
        stored.windowsUISelectedColor = 9;
        writeTextFile(path, encodeSettings(stored).dump());
        if (c.damage == Damage::FolderInTheWay) {
            std::filesystem::remove(path);
            std::filesystem::create_directory(path);
        } else if (c.damage == Damage::NotJson) {
            writeTextFile(path, "{ not json");
        }
        settingsValues.windowsUISelectedColor = 4;

        choose("##Presets", "Preset " + n);
        ASSERT_EQ(uiState.presetsChoice, c.preset);
        ASSERT_TRUE(drawn::click((c.save ? "Save" : "Load") + n));
        const std::string success =
            c.save ? "All settings have been saved into Preset " + n + " successfully!"
                   : "All settings have been loaded from Preset " + n + " successfully!";
        const std::string failure = "Preset " + n + " could not be " +
                                    (c.save ? "saved into " : "loaded from ") + file + "!";
        EXPECT_EQ(drawn::drawnTextShown(success), c.succeeds);
        EXPECT_EQ(drawn::drawnTextShown(failure), !c.succeeds);
        // Success puts the combo back on "PRESETS..."; a failure leaves the preset chosen.
        EXPECT_EQ(uiState.presetsChoice, c.succeeds ? 0 : c.preset);
        if (c.save && c.succeeds) {
            EXPECT_EQ(pluginJson(file)["windowsUISelectedColor"], 4);
            // Saved once: a later change during the success text stays out of the file.
            settingsValues.windowsUISelectedColor = 6;
        }
        if (!c.save) {
            EXPECT_EQ(settingsValues.windowsUISelectedColor, c.succeeds ? 9 : 4);
        }
        simhost::runSeconds(4.5);
        EXPECT_EQ(drawn::drawnTextShown(success) || drawn::drawnTextShown(failure), true);
        simhost::runSeconds(1.0);
        EXPECT_FALSE(drawn::drawnTextShown(success));
        EXPECT_FALSE(drawn::drawnTextShown(failure));
        if (c.save && c.succeeds) {
            EXPECT_EQ(pluginJson(file)["windowsUISelectedColor"], 4);
        }
        // The buttons are back once the 5 s are over.
        if (!c.succeeds) {
            EXPECT_TRUE(drawn::shown((c.save ? "Save" : "Load") + n));
        }
    }
}

TEST_F(Flight, FactoryDefaultsAreRestoredOnceAndSaved) {
    startOnSettingsPage();
    settingsValues.windowsUISelectedColor = 3;
    settingsValues.slider_Transparency = 0.2f;
    settingsValues.LiveWeatherSwitch = 1;
    settingsValues.currentButtonTabClouds = 2.0f;
    settingsValues.lightsFileInstalled = 1;
    settingsValues.store_sim_version_xplane_internal_version = 120400.0f;

    choose("##Presets", "Cirelumo");
    ASSERT_TRUE(drawn::hover("Load Cirelumo"));
    EXPECT_TRUE(drawn::drawnTextShown(defaultsHoverTextAtLoad));
    ASSERT_TRUE(drawn::click("Load Cirelumo"));

    SettingsValues expected;
    expected.lightsFileInstalled = 1;
    expected.store_sim_version_xplane_internal_version = 120400.0f;
    expected.enableTheDebugger = 0;
    EXPECT_EQ(differingSettings(settingsValues, expected), "");
    SettingsValues saved;
    decodeSettings(pluginJson("Settings.json"), saved);
    EXPECT_EQ(differingSettings(saved, expected), "");
    EXPECT_TRUE(drawn::drawnTextShown(
        "All settings have been loaded from Default Cirelumo Settings successfully!"));
    EXPECT_EQ(uiState.presetsChoice, 0);

    // Restored once: a change made while the text shows stays.
    settingsValues.windowsUISelectedColor = 5;
    simhost::runSeconds(5.5);
    EXPECT_EQ(settingsValues.windowsUISelectedColor, 5);
    choose("##Presets", "Cirelumo");
    ASSERT_TRUE(drawn::hover("Load Cirelumo"));
    EXPECT_TRUE(drawn::drawnTextShown(defaultsHoverTextAfterLoad));
}

TEST_F(Flight, FactoryDefaultsWhoseSaveFailsSaySoAndMayBeTriedAgain) {
    startOnSettingsPage();
    settingsValues.slider_Transparency = 0.2f;
    const auto path = root().pluginFile("Settings.json");
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    const std::string failure =
        "Default Cirelumo Settings are loaded but could not be saved into Settings.json!";
    const std::string success =
        "All settings have been loaded from Default Cirelumo Settings successfully!";

    choose("##Presets", "Cirelumo");
    ASSERT_TRUE(drawn::click("Load Cirelumo"));
    // Restored all the same, but not kept: said in red, the combo left on its choice.
    EXPECT_EQ(settingsValues.slider_Transparency, SettingsValues{}.slider_Transparency);
    EXPECT_TRUE(drawn::drawnTextShown(failure));
    EXPECT_FALSE(drawn::drawnTextShown(success));
    EXPECT_EQ(uiState.presetsChoice, 4);
    simhost::runSeconds(5.5);
    EXPECT_FALSE(drawn::drawnTextShown(failure));

    // With the way clear, another try saves them.
    std::filesystem::remove(path);
    settingsValues.slider_Transparency = 0.2f;
    ASSERT_TRUE(drawn::click("Load Cirelumo"));
    EXPECT_TRUE(drawn::drawnTextShown(success));
    EXPECT_EQ(uiState.presetsChoice, 0);
    EXPECT_FLOAT_EQ(pluginJson("Settings.json").value("slider_Transparency", 0.0f),
                    SettingsValues{}.slider_Transparency);
}

TEST_F(Flight, AboutCopiesItsLinksAndEditsTimeoutAndDebugger) {
    startOnSettingsPage();
    ASSERT_TRUE(drawn::click(iconAbout.utf8));
    for (const auto& [button, text] :
         {std::pair<const char*, const char*>{"Copy##CirelumoUrl", "https://cirelumo.example/"},
          {"Copy##SupportEmail", "support@cirelumo.example"},
          {"Copy##Forum", "https://cirelumo.example/forum"}}) {
        ASSERT_TRUE(drawn::click(button));
        ImGui::SetCurrentContext(windowList.front()->context());
        EXPECT_STREQ(ImGui::GetClipboardText(), text);
    }
    choose("##SELECTED_CONNECTION_TIMEOUTSequence", "30 Seconds");
    EXPECT_EQ(settingsValues.SELECTED_CONNECTION_TIMEOUT, 3);
    simhost::runFrame();
    EXPECT_EQ(connectionTimeoutSeconds.load(), 30.0f);
    ASSERT_TRUE(drawn::click("##TO Enable Debugger"));
    EXPECT_EQ(settingsValues.enableTheDebugger, 1);
    EXPECT_TRUE(drawn::shown("Community  Debug Mode Enabled!"));
}
