// The chrome around the page area: the theme swatches, the tab bar and the Weather sub-tab bar,
// the presets with the factory defaults, the page title and the transparency control.

#include "ui/settings_window/drawn_controls.h"
#include "ui/settings_window/frame_context.h"

#include "core/core.h"
#include "settings/settings.h"

#include <algorithm>
#include <cstdio>

namespace {

// The id is a run of blank padding that gives the button its visible width, followed by a unique
// "##" identity. Both colours go to drawThemeButton.
struct ThemeSwatch {
    const char* id;
    const char* hoverText;
    ImVec4 normal;  // alpha 0.25
    ImVec4 hovered; // alpha 1
};

// In theme index order: the index is the value written to windowsUISelectedColor.
const ThemeSwatch themeSwatches[themeCount] = {
    {"       ##StyleColorsDarkBlue",
     "Change plugin color to Dark Blue",
     {0.26f, 0.59f, 0.98f, 0.25f},
     {0.26f, 0.59f, 0.98f, 1.0f}},
    {"       ##StyleColorsDarkGreen",
     "Change plugin color to Dark Green",
     {0.26f, 0.98f, 0.26f, 0.25f},
     {0.26f, 0.98f, 0.26f, 1.0f}},
    {"       ##StyleColorsDarkRed",
     "Change plugin color to Dark Red",
     {0.98f, 0.26f, 0.26f, 0.25f},
     {0.98f, 0.26f, 0.26f, 1.0f}},
    {"       ##StyleColorsDarkYellow",
     "Change plugin color to Dark Yellow",
     {0.98f, 0.98f, 0.26f, 0.25f},
     {0.98f, 0.98f, 0.26f, 1.0f}},
    {"       ##StyleColorsDarkCyan",
     "Change plugin color to Dark Cyan",
     {0.26f, 0.98f, 0.98f, 0.25f},
     {0.26f, 0.98f, 0.98f, 1.0f}},
    {"       ##StyleColorsDarkMagenta",
     "Change plugin color to Dark Magenta",
     {0.98f, 0.26f, 0.98f, 0.25f},
     {0.98f, 0.26f, 0.98f, 1.0f}},
    {"       ##StyleColorsDarkBlack",
     "Change plugin color to Dark Black",
     {0.26f, 0.26f, 0.26f, 0.25f},
     {0.26f, 0.26f, 0.26f, 1.0f}},
    {"       ##StyleColorsClassicPurple",
     "Change plugin color to Classic Purple",
     {0.35f, 0.40f, 1.01f, 0.25f},
     {0.40f, 0.48f, 1.11f, 1.0f}},
    {"       ##StyleColorsClassicGreen",
     "Change plugin color to Classic Green",
     {0.35f, 0.61f, 0.35f, 0.25f},
     {0.40f, 0.71f, 0.40f, 1.0f}},
    {"       ##StyleColorsClassicRed",
     "Change plugin color to Classic Red",
     {0.61f, 0.35f, 0.35f, 0.25f},
     {0.71f, 0.40f, 0.40f, 1.0f}},
    {"       ##StyleColorsClassicYellow",
     "Change plugin color to Classic Yellow",
     {0.61f, 0.61f, 0.35f, 0.25f},
     {0.71f, 0.71f, 0.40f, 1.0f}},
    {"       ##StyleColorsClassicCyan",
     "Change plugin color to Classic Cyan",
     {0.35f, 0.61f, 0.61f, 0.25f},
     {0.40f, 0.71f, 0.71f, 1.0f}},
    {"       ##StyleColorsClassicMagenta",
     "Change plugin color to Classic Magenta",
     {0.61f, 0.35f, 0.61f, 0.25f},
     {0.71f, 0.40f, 0.71f, 1.0f}},
    {"       ##StyleColorsClassicBlack",
     "Change plugin color to Classic Black",
     {0.35f, 0.35f, 0.35f, 0.25f},
     {0.40f, 0.40f, 0.40f, 1.0f}},
};

// Ties a tab's label to two SettingsValues members through pointers to members. alpha scales the
// Button colour the tab is drawn in, and selected records which tab is current. selectTab writes
// both, so one table drives both drawing and selection.
struct TabButton {
    const char* label;
    float SettingsValues::*alpha;
    std::uint8_t SettingsValues::*selected;
    const char* hoverText;
};

const TabButton tabButtons[] = {
    {" Atmosphere ", &SettingsValues::currentButtonTabAtmosphere,
     &SettingsValues::currentButtonTabAtmosphereSelected, "Click to show Atmosphere settings"},
    {" Clouds ", &SettingsValues::currentButtonTabClouds,
     &SettingsValues::currentButtonTabCloudsSelected, "Click to show Clouds settings"},
    {" Water ", &SettingsValues::currentButtonTabWater,
     &SettingsValues::currentButtonTabWaterSelected, "Click to show Water settings"},
    {" Scenery ", &SettingsValues::currentButtonTabScenery,
     &SettingsValues::currentButtonTabScenerySelected, "Click to show Scenery settings"},
    {" Weather ", &SettingsValues::currentButtonTabWeather,
     &SettingsValues::currentButtonTabWeatherSelected,
     "Click to show Live weather, weather Search, and weather Briefing"},
};
// Index of " Weather " in tabButtons. It must move with that entry if the table is reordered.
constexpr int weatherTab = 4;

const TabButton weatherSubTabButtons[] = {
    {" Live Weather ", &SettingsValues::currentButtonTabWeatherLiveWeather,
     &SettingsValues::currentButtonTabWeatherLiveWeatherSelected, "Click to show Live Weather"},
    {" Weather Search ", &SettingsValues::currentButtonTabWeatherSearchWeather,
     &SettingsValues::currentButtonTabWeatherSearchWeatherSelected,
     "Click to search Weather for airports"},
    {" Weather Briefing ", &SettingsValues::currentButtonTabWeatherLocalWeather,
     &SettingsValues::currentButtonTabWeatherLocalWeatherSelected,
     "Click to show current position Weather briefing"},
};

// Choice 0 is the placeholder. Choices 1 to 3 map to userPresets[0..2] through n + 1 in
// drawPresets, and choice 4 shows the factory defaults button.
const char* const presetItems[] = {"PRESETS...", "Preset 1", "Preset 2", "Preset 3", "Cirelumo"};
constexpr int factoryDefaultsChoice = 4;

// Every status other than Done counts as failure, so presets and defaults report red for anything
// else.
bool succeeded(SettingsFileStatus status) {
    return status == SettingsFileStatus::Done;
}

// Each row holds the button labels, hover texts, success and failure messages, and two actions.
// Each action saves or loads its own preset file and reports only success or failure.
const UserPresetRow userPresets[userPresetCount] = {
    {"Save1", "Load1", "Save all settings into Preset 1",
     "Load all settings from Preset 1. *You will lose all current Settings! To proceed click here",
     "All settings have been saved into Preset 1 successfully!",
     "All settings have been loaded from Preset 1 successfully!",
     "Preset 1 could not be saved into userPreset1.json!",
     "Preset 1 could not be loaded from userPreset1.json!",
     [] { return succeeded(saveSettings(userPreset1FilePath)); },
     [] { return succeeded(loadSettings(userPreset1FilePath)); }},
    {"Save2", "Load2", "Save all settings into Preset 2",
     "Load all settings from Preset 2. *You will lose all current Settings! To proceed click here",
     "All settings have been saved into Preset 2 successfully!",
     "All settings have been loaded from Preset 2 successfully!",
     "Preset 2 could not be saved into userPreset2.json!",
     "Preset 2 could not be loaded from userPreset2.json!",
     [] { return succeeded(saveSettings(userPreset2FilePath)); },
     [] { return succeeded(loadSettings(userPreset2FilePath)); }},
    {"Save3", "Load3", "Save all settings into Preset 3",
     "Load all settings from Preset 3. *You will lose all current Settings! To proceed click here",
     "All settings have been saved into Preset 3 successfully!",
     "All settings have been loaded from Preset 3 successfully!",
     "Preset 3 could not be saved into userPreset3.json!",
     "Preset 3 could not be loaded from userPreset3.json!",
     [] { return succeeded(saveSettings(userPreset3FilePath)); },
     [] { return succeeded(loadSettings(userPreset3FilePath)); }},
};

// How long the defaults result message stays up after Load is clicked. Past this the row disarms.
constexpr float defaultsResultSeconds = 5.0f;
constexpr const char* defaultsLoadedText =
    "All settings have been loaded from Default Cirelumo Settings successfully!";
constexpr const char* defaultsSaveFailedText =
    "Default Cirelumo Settings are loaded but could not be saved into Settings.json!";
// The value the small reset button writes back into slider_Transparency.
constexpr float resetTransparency = 0.38f;

// Draws a one-pixel line between two layout points on the hover draw list, in the SeparatorActive
// colour at half alpha.
void drawLine(const FrameContext& frame, LayoutPoint from, LayoutPoint to) {
    frame.hover.drawList->AddLine(
        frame.layout.at(from), frame.layout.at(to),
        ImGui::ColorConvertFloat4ToU32(themeColorWithAlpha(ThemeSlot::SeparatorActive, 0.5f)),
        1.0f);
}

// Swatches are drawn in index order, each handed its index along with windowsUISelectedColor.
void drawThemeSwatches(const FrameContext& frame) {
    ImGui::SetCursorPos(frame.layout.at(layout::themeButtons));
    for (int index = 0; index < themeCount; ++index) {
        const ThemeSwatch& swatch = themeSwatches[index];
        drawThemeButton(swatch.normal, swatch.hovered, swatch.id, index, swatch.hoverText,
                        frame.hover, frame.settings.windowsUISelectedColor);
    }
}

// A row of tab buttons, each in the Button colour times its alpha setting; returns the index of
// the one clicked, or -1.
template <std::size_t N>
int drawTabButtons(const FrameContext& frame, const TabButton (&buttons)[N], LayoutPoint point) {
    ImGui::SetCursorPos(frame.layout.at(point));
    int clicked = -1;
    for (std::size_t i = 0; i < N; ++i) {
        const TabButton& button = buttons[i];
        if (i > 0) {
            ImGui::SameLine();
        }
        // Each button pushes exactly one colour and pops it right after, so the style stack stays
        // balanced whether the button is hovered, clicked or neither.
        ImGui::PushStyleColor(ImGuiCol_Button,
                              themeColorWithAlpha(ThemeSlot::Button, frame.settings.*button.alpha));
        const ButtonResult result = drawButton(button.label);
        ImGui::PopStyleColor();
        if (result.hovered) {
            drawHoverText(frame.hover, button.hoverText);
        }
        // If more than one button reports a click in the same frame, the highest index wins.
        if (result.clicked) {
            clicked = static_cast<int>(i);
        }
    }
    return clicked;
}

template <std::size_t N>
void selectTab(SettingsValues& settings, const TabButton (&buttons)[N], int chosen) {
    // Lights the chosen index with selectedTabAlpha and selected byte 1, and dims every other
    // entry with otherTabAlpha and 0. For example, chosen 2 on the main row lights Water and dims
    // the other four.
    for (std::size_t i = 0; i < N; ++i) {
        const bool isChosen = static_cast<int>(i) == chosen;
        settings.*buttons[i].alpha = isChosen ? selectedTabAlpha : otherTabAlpha;
        settings.*buttons[i].selected = isChosen ? 1 : 0;
    }
}

void drawTabBar(const FrameContext& frame) {
    SettingsValues& settings = frame.settings;
    const int clicked = drawTabButtons(frame, tabButtons, layout::tabBar);
    if (clicked < 0) {
        return;
    }
    selectTab(settings, tabButtons, clicked);
    // The About tab is not in tabButtons, so it is dimmed and deselected here whenever a main tab
    // is clicked.
    settings.currentButtonTabAbout = otherTabAlpha;
    settings.currentButtonTabAboutSelected = 0;
    // selectTab on the main row writes only main-tab members. This block gives selectedTabAlpha
    // back to whichever sub-tab is still marked selected, so returning to Weather shows the last
    // sub-tab lit.
    if (clicked == weatherTab) {
        for (const TabButton& subTab : weatherSubTabButtons) {
            if (settings.*subTab.selected) {
                settings.*subTab.alpha = selectedTabAlpha;
            }
        }
    }
}

void drawWeatherSubTabBar(const FrameContext& frame) {
    const int clicked = drawTabButtons(frame, weatherSubTabButtons, layout::weatherSubTabBar);
    if (clicked >= 0) {
        selectTab(frame.settings, weatherSubTabButtons, clicked);
    }
}

// A state machine kept in uiState.defaultsRow across frames. Load is drawn only while choice 4 is
// picked and nothing is armed. The block below clears defaultsTimerReset in every frame where it
// is set, so a click always turns both armed and timerReset on. The next block then zeroes the
// timer. While armed, the defaults are restored and saved once, and the result shows until the
// timer passes defaultsResultSeconds.
void drawFactoryDefaults(const FrameContext& frame) {
    DefaultsRowState& row = uiState.defaultsRow;
    if (uiState.presetsChoice == factoryDefaultsChoice && !row.defaultsArmed) {
        ImGui::SetCursorPos(frame.layout.at(layout::presetButtons));
        pushButtonColors(yellowButton);
        const ButtonResult load = drawButton("Load Cirelumo");
        ImGui::PopStyleColor(3);
        if (load.hovered) {
            drawHoverText(frame.hover, row.defaultsHoverText, opaqueYellow);
        }
        if (load.clicked) {
            row.defaultsArmed = !row.defaultsArmed;
            row.defaultsTimerReset = !row.defaultsTimerReset;
            row.defaultsChoiceReset = false;
            row.defaultsLoaded = false;
        }
    }
    if (row.defaultsTimerReset) {
        row.defaultsTimer = 0.0f;
        row.defaultsTimerReset = false;
    }
    if (row.defaultsArmed) {
        advanceTimer(row.defaultsTimer);
        // The result shows only while the timer is above 0 and at most 5 seconds. For example, at
        // 3.2 s the message is drawn, and at 5.1 s the else branch puts back the hover text and
        // disarms.
        if (row.defaultsTimer > 0.0f && row.defaultsTimer <= defaultsResultSeconds) {
            // defaultsApplied limits the restore and save to one pass per arming. It is cleared
            // only when the row disarms.
            if (!row.defaultsApplied) {
                restoreFactoryDefaults();
                row.defaultsFailed = !succeeded(saveSettings(settingsFilePath));
                row.defaultsApplied = true;
            }
            row.defaultsHoverText = "";
            // As for the presets: a failure is told in red and leaves the combo on its choice.
            if (row.defaultsFailed) {
                drawHoverText(frame.hover, defaultsSaveFailedText, opaqueRed);
            } else {
                row.defaultsLoaded = true;
                drawHoverText(frame.hover, defaultsLoadedText, opaqueGreen);
            }
        } else if (row.defaultsTimer > defaultsResultSeconds) {
            row.defaultsHoverText = defaultsHoverTextAfterLoad;
            row.defaultsApplied = false;
            row.defaultsArmed = false;
        }
    }
    // defaultsChoiceReset was cleared by the click, so a successful load puts the combo back on
    // the placeholder exactly once.
    if (row.defaultsLoaded && !row.defaultsChoiceReset) {
        uiState.presetsChoice = 0;
        row.defaultsChoiceReset = true;
    }
}

void drawPresets(const FrameContext& frame) {
    ImGui::SetCursorPos(frame.layout.at(layout::presetsCombo));
    ImGui::SetNextItemWidth(frame.layout.childWidth / 10.0f);
    drawCombo("##Presets", uiState.presetsChoice, presetItems,
              static_cast<int>(std::size(presetItems)),
              "Presets to save settings in separate configs, click to configure", frame.hover);
    const ImVec2 buttonPoint = frame.layout.at(layout::presetButtons);
    // handlePresetConfirm runs for every preset row in every frame, not only for the row whose
    // buttons are shown.
    for (int n = 0; n < userPresetCount; ++n) {
        PresetRowState& state = uiState.presetRows[n];
        if (uiState.presetsChoice == n + 1) {
            drawPresetButtons(state, userPresets[n], buttonPoint, frame.hover);
        }
        handlePresetConfirm(uiState.presetsChoice, state, userPresets[n], frame.hover);
    }
    // Called after the combo, so a choice changed this frame already decides whether Load Cirelumo
    // appears.
    drawFactoryDefaults(frame);
}

void drawPageTitle(const FrameContext& frame) {
    ImGui::SetCursorPos(frame.layout.at(layout::pageTitle));
    ImGui::SetWindowFontScale(1.25f);
    drawColoredText(themeColor(ThemeSlot::NavWindowingHighlight), uiState.pageTitle);
    ImGui::SetWindowFontScale(1.0f);
    drawLine(frame, layout::upperSeparatorStart, layout::upperSeparatorEnd);
}

void drawTransparency(const FrameContext& frame) {
    SettingsValues& settings = frame.settings;
    ImGui::SetCursorPos(frame.layout.at(layout::transparency));
    ImGui::SetWindowFontScale(0.4f);
    const ButtonResult reset = drawButton("##Reset transparency");
    ImGui::SetWindowFontScale(1.0f);
    if (reset.hovered) {
        drawHoverText(frame.hover, "Reset transparency");
    }
    // A reset click writes the setting before it is read into t below, so the slider already shows
    // 0.38 in the same frame.
    if (reset.clicked) {
        settings.slider_Transparency = resetTransparency;
    }

    float t = settings.slider_Transparency;
    ImGui::SameLine();
    ImGui::SetWindowFontScale(0.4f);
    constexpr float low = 0.025f;
    constexpr float high = 0.5f;
    // The bar shows no number; a typed value is held to the range like a dragged one.
    if (ImGui::SliderFloat("##slidertransparency", &t, low, high, "",
                           ImGuiSliderFlags_AlwaysClamp)) {
        t = std::clamp(t, low, high);
    }
    CLM_RECORD_ITEM(DrawnKind::Slider, "##slidertransparency", t);
    // Read right after the slider while it is still the last item. The percentage shows while the
    // bar is dragged or hovered.
    const bool showText = ImGui::IsItemActive() || ImGui::IsItemHovered();
    ImGui::SetWindowFontScale(1.0f);

    char text[64];
    // Maps t to a percentage with 0.75 as the zero point over a span of 0.7375: t = 0.025 gives 98
    // and t = 0.5 gives 33, both cut down by the int cast. snprintf trims the text to fit 64
    // bytes.
    std::snprintf(text, sizeof text, "%s%d %%", transparencyLabel,
                  static_cast<int>((t - 0.75f) / -0.7375f * 100.0f));
    uiState.transparencyText = text;
    if (showText) {
        drawHoverText(frame.hover, uiState.transparencyText.c_str());
    }

    // windowAlpha feeds back from the previous frame. x = t × old alpha + 3t; if x reaches 1 the
    // alpha is capped at 1, otherwise it becomes t × x + 3t. With t = 0.38 and old alpha 1, x =
    // 1.52, so the alpha is 1. With t = 0.1 and old alpha 0.3, x = 0.33 and the alpha becomes
    // 0.333.
    const float x = t * uiState.windowAlpha + t + 2.0f * t;
    uiState.windowAlpha = x >= 1.0f ? 1.0f : t * x + t + 2.0f * t;
    uiState.windowBackground = {0.06f, 0.06f, 0.06f, t};
    // Written back last, so the reset click, the drag and the clamp all end up in the setting.
    settings.slider_Transparency = t;
}

} // namespace

// The swatches and lower separator are always drawn. The tab bars and presets appear only when
// settingsPageFlag is set. The title and transparency control are drawn on every page.
void drawChrome(const FrameContext& frame) {
    drawThemeSwatches(frame);
    drawLine(frame, layout::lowerSeparatorStart, layout::lowerSeparatorEnd);
    if (uiState.settingsPageFlag) {
        drawTabBar(frame);
        // Read after drawTabBar, so a click on Weather in this frame already shows the sub-tab
        // bar.
        if (frame.settings.currentButtonTabWeatherSelected) {
            drawWeatherSubTabBar(frame);
        }
        drawPresets(frame);
    }
    drawPageTitle(frame);
    drawTransparency(frame);
}
