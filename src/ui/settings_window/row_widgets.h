#pragma once
// The small widgets the settings window builds its rows from. Each draws at the current GUI
// cursor, inside one GUI frame, and edits the value it is given in place. Hover texts are not GUI
// tooltips: a hovered widget draws its text on the window's draw list at one fixed point near the
// window's bottom-left corner (the hover line). Main thread only.
//
// "Clicked" is a left-button press on the widget (the GUI's item-clicked test), "activated" a
// button call that returns true (press and release on it), "hovered" the GUI's hover test.

#include "ui/host/window_host.h"
#include "ui/settings_window/ui_state.h"

#include <cstdint>
#include <imgui.h>

// Where hover texts go: the window's draw list and the hover point (tooltipLine).
struct HoverLine {
    ImDrawList* drawList = nullptr;
    ImVec2 point;
};

// colour(slot, a): the theme colour of a slot with its alpha multiplied by a.
ImVec4 themeColorWithAlpha(ThemeSlot slot, float alphaFactor);

// The plug-in's button colours, pushed over the GUI's Button, ButtonHovered and ButtonActive.
struct ButtonColors {
    ThemeSlot normal, hovered, active;
};
constexpr ButtonColors redButton{ThemeSlot::ButtonRed, ThemeSlot::ButtonRedHovered,
                                 ThemeSlot::ButtonRedActive};
constexpr ButtonColors yellowButton{ThemeSlot::ButtonYellow, ThemeSlot::ButtonYellowHovered,
                                    ThemeSlot::ButtonYellowActive};
constexpr ButtonColors greenButton{ThemeSlot::ButtonGreen, ThemeSlot::ButtonGreenHovered,
                                   ThemeSlot::ButtonGreenActive};
void pushButtonColors(const ButtonColors& colors); // pop with ImGui::PopStyleColor(3)

constexpr ImU32 opaqueYellow = IM_COL32(255, 255, 0, 255);
constexpr ImU32 opaqueGreen = IM_COL32(0, 255, 0, 255);
constexpr ImU32 opaqueRed = IM_COL32(255, 0, 0, 255);

// A text drawn at the hover line, in TooltipText unless a colour is given. The text is drawn as
// it stands, never read as a format.
void drawHoverText(const HoverLine& hover, const char* text);
void drawHoverText(const HoverLine& hover, const char* text, ImU32 color);
// The hover text of the last item, when it is hovered.
void hoverTextOfLastItem(const HoverLine& hover, const char* text);

// A text item drawn as it stands: texts that come from files or the web may hold "%".
void drawText(const char* text);
void drawColoredText(const ImVec4& color, const char* text);

struct ButtonResult {
    bool activated = false; // pressed and released on it
    bool clicked = false;   // pressed on it in this frame
    bool hovered = false;
};
// A button of automatic size; the label may carry a "##" id.
ButtonResult drawButton(const char* label);

// A check box on a byte setting (0 or 1); true when it changed.
bool drawCheckBox(const char* label, std::uint8_t& flag);

// A combo over fixed items, with automatic popup height; true when the choice changed.
bool drawCombo(const char* label, int& current, const char* const items[], int itemCount,
               const char* hoverText, const HoverLine& hover);

// The percentage slider row: five spaces, a slider showing its name in the bar (display text,
// no number), a small default button, green while the value lies in [bandLow, bandHigh] and
// yellow outside, and the value as an integer percentage of the range (at least 1). The range
// runs from minimum at the left to maximum at the right (a row may pass them reversed). What the
// slider gives back is clamped to the range; a stored value outside it stays stored until edited,
// the slider standing at the range's end while the percentage (above 100 past the maximum) and
// the button's colour tell the stored value.
// manualPending, when given, is raised while the slider is held and by the default button.
void drawPercentSlider(float& value, float defaultValue, float maximum, float minimum,
                       const char* sliderId, const char* displayText, const char* defaultButtonId,
                       const char* hoverText, float bandHigh, float bandLow, const HoverLine& hover,
                       std::uint8_t* manualPending = nullptr);
// The percentage text of drawPercentSlider: the integer part of max(1, share of the range x 100).
int percentOfSliderRange(float value, float minimum, float maximum);

// The ON/OFF switch at the head of a tab or section: a two-position integer slider reading "OFF"
// (red) or "ON" (green), "Unknown" for any other stored value; moving it writes 0 or 1.
void drawSectionSwitch(int& value, const char* title, const char* sliderId, const char* hoverText,
                       float spacingBase, float widthBase, const HoverLine& hover);

// A vertical list of modes firstIndex .. endIndex - 1, each labelled by itemFormat printed with
// its index; a click selects it and raises manualPending when given.
void drawModeList(int firstIndex, int endIndex, const char* itemFormat, int& selectedIndex,
                  const char* hoverText, const HoverLine& hover,
                  std::uint8_t* manualPending = nullptr);

// One colour swatch of the theme row; activated, it chooses the theme (applied from the next
// frame). Every swatch but the first (index 0) follows on the same line.
void drawThemeButton(const ImVec4& normalColor, const ImVec4& hoveredColor, const char* buttonId,
                     int themeIndex, const char* hoverText, const HoverLine& hover,
                     std::int32_t& selectedTheme);

// The texts and file operations of one user preset. The operations report whether they did
// what was asked.
struct UserPresetRow {
    const char* saveLabel;
    const char* loadLabel;
    const char* saveHoverText;
    const char* loadHoverText;
    const char* savedText;
    const char* loadedText;
    const char* saveFailedText;
    const char* loadFailedText;
    bool (*save)();
    bool (*load)();
};

// The Save and Load buttons of one preset at buttonPoint, while none of its actions runs.
void drawPresetButtons(PresetRowState& state, const UserPresetRow& preset, ImVec2 buttonPoint,
                       const HoverLine& hover);
// Every frame for each preset: runs a clicked save or load once, shows its result at the hover
// line for 5 s of frame time, and puts the presets combo back on its first item once an action
// succeeded (a failure leaves the combo on the preset).
void handlePresetConfirm(int& presetsChoice, PresetRowState& state, const UserPresetRow& preset,
                         const HoverLine& hover);

constexpr int settingsPage = 8;
constexpr int noPage = 9;
// The page the page area shows: the Settings page once the splash has handed over.
int selectPage(bool settingsPageFlag);
