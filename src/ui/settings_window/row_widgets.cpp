// The row widgets of the settings window.

#include "ui/settings_window/row_widgets.h"
#include "ui/settings_window/drawn_controls.h"

#include "core/core.h"

#include <algorithm>
#include <cstdio>

namespace {

// Seconds of frame time that a preset's result text stays on the hover line. runPresetAction shows
// the result while the timer lies in (0, 5] and disarms the action once the timer passes 5.
constexpr float presetResultSeconds = 5.0f;

// A null pointer means the caller passed no manual-pending byte, so nothing is raised. This only
// ever sets the byte to 1 and never clears it.
void raise(std::uint8_t* flag) {
    if (flag) {
        *flag = 1;
    }
}

// One file action of a preset row (save or load) through its 5-s result window.
struct PresetAction {
    // Every field refers into the caller's PresetRowState, so runPresetAction writes the row's
    // state in place. Save and load each pass their own set of fields. armed is set by the click
    // and stays set for the whole result window.
    bool& armed;
    // This is set together with armed by the click. It is consumed on the next call, which zeroes
    // the timer before the window starts.
    bool& timerReset;
    // This marks the operation as called in the current window, so the operation runs once per
    // click and not once per frame.
    bool& ran;
    bool& completed;
    bool& failed;
    float& timer;
    // A null operation counts as a failure.
    bool (*operation)();
    const char* doneText;
    const char* failedText;
};

// The reset runs even when the action is not armed, so a stale timer is always zeroed first. For
// example, a click sets armed and timerReset. On the next frame the timer goes to 0 and is then
// advanced, the operation runs once, and its text is drawn each frame until the timer passes 5.
// Then ran and armed clear, and drawPresetButtons shows the buttons again.
void runPresetAction(const PresetAction& action, const HoverLine& hover) {
    if (action.timerReset) {
        action.timer = 0.0f;
        action.timerReset = false;
    }
    if (!action.armed) {
        return;
    }
    advanceTimer(action.timer);
    if (action.timer > 0.0f && action.timer <= presetResultSeconds) {
        if (!action.ran) {
            // failed is decided once per window. A missing operation, or one that returns false,
            // leaves the failure text on screen for the whole window.
            action.failed = !(action.operation && action.operation());
            action.ran = true;
        }
        if (action.failed) {
            drawHoverText(hover, action.failedText, opaqueRed);
        } else {
            // completed stays set after the window ends. handlePresetConfirm reads it to put the
            // presets combo back on its first item.
            action.completed = true;
            drawHoverText(hover, action.doneText, opaqueGreen);
        }
    } else if (action.timer > presetResultSeconds) {
        // Clearing ran lets a later click call the operation again. completed and failed are left
        // as they are until the next click.
        action.ran = false;
        action.armed = false;
    }
}

} // namespace

// Only the alpha changes. For example, a slot alpha of 0.8 with a factor of 0.25 gives 0.2, while
// the RGB values stay as they are.
ImVec4 themeColorWithAlpha(ThemeSlot slot, float alphaFactor) {
    ImVec4 color = themeColor(slot);
    color.w = color.w * alphaFactor;
    return color;
}

// This pushes three colours at full alpha, and every caller pops exactly three.
void pushButtonColors(const ButtonColors& colors) {
    ImGui::PushStyleColor(ImGuiCol_Button, themeColorWithAlpha(colors.normal, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, themeColorWithAlpha(colors.hovered, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, themeColorWithAlpha(colors.active, 1.0f));
}

void drawHoverText(const HoverLine& hover, const char* text) {
    drawHoverText(hover, text, ImGui::ColorConvertFloat4ToU32(themeColor(ThemeSlot::TooltipText)));
}

// If the draw list or the text is null, nothing is drawn and nothing is recorded.
void drawHoverText(const HoverLine& hover, const char* text, ImU32 color) {
    if (!hover.drawList || !text) {
        return;
    }
    hover.drawList->AddText(hover.point, color, text);
    CLM_RECORD_DRAWN_TEXT(text, hover.point.x, hover.point.y);
}

// IsItemHovered tests the item submitted just before, so call this directly after the widget it
// belongs to.
void hoverTextOfLastItem(const HoverLine& hover, const char* text) {
    if (ImGui::IsItemHovered()) {
        drawHoverText(hover, text);
    }
}

// TextUnformatted shows a "%" in the text literally instead of expanding it.
void drawText(const char* text) {
    ImGui::TextUnformatted(text);
    CLM_RECORD_TEXT_ITEM(text);
}

// The push and pop pair limits the colour to this one text item.
void drawColoredText(const ImVec4& color, const char* text) {
    ImGui::PushStyleColor(ImGuiCol_Text, color);
    drawText(text);
    ImGui::PopStyleColor();
}

// All three queries refer to the button just submitted. activated comes from Button's return,
// which needs press and release. clicked comes from IsItemClicked, which is true on the frame of
// the press.
ButtonResult drawButton(const char* label) {
    ButtonResult result;
    result.activated = ImGui::Button(label);
    result.clicked = ImGui::IsItemClicked();
    result.hovered = ImGui::IsItemHovered();
    CLM_RECORD_BUTTON(label);
    return result;
}

// The GUI's check box needs a bool, so the byte is mirrored. It is written back only on a change,
// so a stored 2 shows as checked and stays 2 until the user clicks.
bool drawCheckBox(const char* label, std::uint8_t& flag) {
    bool checked = flag != 0;
    const bool changed = ImGui::Checkbox(label, &checked);
    if (changed) {
        flag = checked ? 1 : 0;
    }
    CLM_RECORD_ITEM(DrawnKind::CheckBox, label, static_cast<int>(flag));
    return changed;
}

// As the GUI's own combo, with every item recorded for the tests.
bool drawCombo(const char* label, int& current, const char* const items[], int itemCount,
               const char* hoverText, const HoverLine& hover) {
    // A current value outside [0, itemCount), such as -1, shows no preview text rather than
    // indexing past items.
    const char* preview = current >= 0 && current < itemCount ? items[current] : nullptr;
    // Once the popup is open, the GUI's last item is the popup: the box is known from here.
    const ImVec2 boxMin = ImGui::GetCursorScreenPos();
    // The box's extent comes from the next item's width and the frame height, taken before
    // BeginCombo moves the cursor.
    const ImVec2 boxMax(boxMin.x + ImGui::CalcItemWidth(), boxMin.y + ImGui::GetFrameHeight());
    const bool open = ImGui::BeginCombo(label, preview);
    const bool hovered = open ? ImGui::IsMouseHoveringRect(boxMin, boxMax) : ImGui::IsItemHovered();
    CLM_RECORD_RECT(DrawnKind::Combo, label, current, boxMin, boxMax, hovered);
    if (hovered) {
        drawHoverText(hover, hoverText);
    }
    if (!open) {
        return false;
    }
    bool changed = false;
    // PushID(i) gives equal item texts distinct ids.
    for (int i = 0; i < itemCount; ++i) {
        ImGui::PushID(i);
        const bool selected = i == current;
        if (ImGui::Selectable(items[i], selected)) {
            current = i;
            changed = true;
        }
        CLM_RECORD_ITEM(DrawnKind::Selectable, items[i], selected ? 1 : 0);
        // This focuses the popup on the current item when it opens.
        if (selected) {
            ImGui::SetItemDefaultFocus();
        }
        ImGui::PopID();
    }
    ImGui::EndCombo();
    return changed;
}

// Example: value 1.0 in the range 0.075 to 10 has a span of 9.925, so 0.925 / 9.925 * 100 = 9.32,
// which gives 9. With the range reversed (minimum 10, maximum 0.075), the span is -9.925 and value
// 1.0 gives 90.
int percentOfSliderRange(float value, float minimum, float maximum) {
    const float span = maximum - minimum;
    if (span == 0.0f) {
        return 1; // no range to be a share of
    }
    // std::max lifts any share under 1, including values before the range's start, to 1.
    const float percent = std::max(1.0f, (value - minimum) / span * 100.0f);
    // Far beyond any stored value; keeps the conversion defined.
    return percent < 2.0e9f ? static_cast<int>(percent) : 2000000000;
}

// Note the parameter order: maximum comes before minimum, and bandHigh before bandLow. All edits
// go to the copy v, which is written to value once at the end.
void drawPercentSlider(float& value, float defaultValue, float maximum, float minimum,
                       const char* sliderId, const char* displayText, const char* defaultButtonId,
                       const char* hoverText, float bandHigh, float bandLow, const HoverLine& hover,
                       std::uint8_t* manualPending) {
    CLM_TRACE("CLM0075S");
    // The bounds are ordered so that std::clamp gets low <= high even for a reversed range.
    const float low = std::min(minimum, maximum);
    const float high = std::max(minimum, maximum);
    float v = value;
    // The percentage tells the value the setting holds, also outside the range (a hand-edited
    // file, the other row of an auto and manual pair), where the slider stands at its end; the
    // value stays stored until edited.
    char percentText[64];
    // The text is formatted from the value as it stood at the start of the frame, so on a frame
    // where the slider moves it still shows the previous number.
    std::snprintf(percentText, sizeof percentText, "%d", percentOfSliderRange(v, minimum, maximum));

    ImGui::TextUnformatted("     ");
    ImGui::SameLine();
    // The display text is the row's name, with no conversion in it: the bar shows the name.
    if (ImGui::SliderFloat(sliderId, &v, minimum, maximum, displayText,
                           ImGuiSliderFlags_AlwaysClamp)) {
        // The value is clamped only when the slider reports an edit, so a stored value outside the
        // range is left alone until then.
        v = std::clamp(v, low, high);
    }
    CLM_RECORD_ITEM(DrawnKind::Slider, sliderId, v);
    // The byte is raised on every frame the slider is held, even when the value does not change.
    if (ImGui::IsItemActive()) {
        raise(manualPending);
    }
    hoverTextOfLastItem(hover, hoverText);

    // The colour follows the possibly edited value. For example, with a band of 0.9 to 1.1, the
    // value 1.0 shows green and 1.2 shows yellow.
    const bool inBand = bandLow <= v && v <= bandHigh;
    pushButtonColors(inBand ? greenButton : yellowButton);
    ImGui::SameLine();
    // The default is restored on the press (clicked), not on release.
    if (drawButton(defaultButtonId).clicked) {
        v = defaultValue;
        raise(manualPending);
    }
    // This pops the three colours that pushButtonColors pushed above.
    ImGui::PopStyleColor(3);
    hoverTextOfLastItem(hover, "Return this slider to the default value");

    ImGui::SameLine();
    // The "%" sign and the number are drawn at 0.95 scale, and the scale returns to 1.0
    // afterwards.
    ImGui::SetWindowFontScale(0.95f);
    ImGui::TextUnformatted("%");
    ImGui::SameLine();
    drawText(percentText);
    ImGui::SetWindowFontScale(1.0f);

    value = v;
    CLM_TRACE("CLM0075E");
}

void drawSectionSwitch(int& value, const char* title, const char* sliderId, const char* hoverText,
                       float spacingBase, float widthBase, const HoverLine& hover) {
    // off is true only for 0. Any other value, including an "Unknown" one, takes the green
    // styling.
    const char* label = value == 0 ? "OFF" : value == 1 ? "ON" : "Unknown";
    const bool off = value == 0;
    const ImVec4 grab = off ? themeColorWithAlpha(ThemeSlot::ButtonRedActive, 0.25f)
                            : themeColorWithAlpha(ThemeSlot::ButtonGreenActive, 0.5f);
    const ImVec4 frame = off ? themeColorWithAlpha(ThemeSlot::ButtonRedHovered, 0.05f)
                             : themeColorWithAlpha(ThemeSlot::ButtonGreenHovered, 0.1f);
    const ImVec4 frameHovered = off ? themeColorWithAlpha(ThemeSlot::ButtonRed, 0.1f)
                                    : themeColorWithAlpha(ThemeSlot::ButtonGreen, 0.2f);
    // The label text is drawn at half alpha while the switch is off.
    const float textAlpha = off ? 0.5f : 1.0f;

    ImGui::SetWindowFontScale(1.1f);
    drawText(title);
    ImGui::SetWindowFontScale(1.0f);
    ImGui::SameLine(0.0f, 1.5f * spacingBase);
    ImGui::AlignTextToFramePadding();

    ImGui::PushStyleColor(ImGuiCol_SliderGrab, grab);
    ImGui::PushStyleColor(ImGuiCol_SliderGrabActive, grab);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, frame);
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, frameHovered);
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, frameHovered);
    ImGui::PushStyleColor(ImGuiCol_Text, themeColorWithAlpha(ThemeSlot::Text, textAlpha));
    // The switch is one twentieth of the base width wide.
    ImGui::SetNextItemWidth(widthBase / 20.0f);
    if (ImGui::SliderInt(sliderId, &value, 0, 1, label, ImGuiSliderFlags_AlwaysClamp)) {
        // The value is clamped only on an edit, so a stored value other than 0 or 1 stays until
        // the user moves the switch.
        value = std::clamp(value, 0, 1);
    }
    CLM_RECORD_ITEM(DrawnKind::Slider, sliderId, value);
    hoverTextOfLastItem(hover, hoverText);
    // This pops the six colours pushed above.
    ImGui::PopStyleColor(6);
}

void drawModeList(int firstIndex, int endIndex, const char* itemFormat, int& selectedIndex,
                  const char* hoverText, const HoverLine& hover, std::uint8_t* manualPending) {
    // snprintf cuts labels longer than 31 characters short. The index in the format keeps each
    // item's id distinct.
    for (int i = firstIndex; i < endIndex; ++i) {
        char label[32];
        // The format is a constant of the tab's table, never a text from outside.
        std::snprintf(label, sizeof label, itemFormat, i);
        if (ImGui::Selectable(label, selectedIndex == i)) {
            selectedIndex = i;
        }
        CLM_RECORD_ITEM(DrawnKind::Selectable, label, selectedIndex == i ? 1 : 0);
        // The selection changes on Selectable's activation, but the pending byte is raised on the
        // press.
        if (ImGui::IsItemClicked()) {
            raise(manualPending);
        }
        hoverTextOfLastItem(hover, hoverText);
    }
}

void drawThemeButton(const ImVec4& normalColor, const ImVec4& hoveredColor, const char* buttonId,
                     int themeIndex, const char* hoverText, const HoverLine& hover,
                     std::int32_t& selectedTheme) {
    CLM_TRACE("CLM0076S");
    ImGui::PushStyleColor(ImGuiCol_Button, normalColor);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, hoveredColor);
    if (themeIndex != 0) {
        ImGui::SameLine();
    }
    // The 0.2 font scale shrinks the label and so the automatic button size, which makes the
    // swatch small.
    ImGui::SetWindowFontScale(0.2f);
    if (drawButton(buttonId).activated) {
        selectedTheme = themeIndex;
    }
    ImGui::SetWindowFontScale(1.0f);
    hoverTextOfLastItem(hover, hoverText);
    // This pops the two button colours pushed above.
    ImGui::PopStyleColor(2);
    CLM_TRACE("CLM0076E");
}

void drawPresetButtons(PresetRowState& state, const UserPresetRow& preset, ImVec2 buttonPoint,
                       const HoverLine& hover) {
    CLM_TRACE("CLM0077S");
    // The buttons are hidden while either action is armed or waiting for its timer reset, which
    // covers its whole result window.
    if (!state.saveArmed && !state.saveTimerReset && !state.loadArmed && !state.loadTimerReset) {
        ImGui::SetCursorPos(buttonPoint);
        const ButtonResult save = drawButton(preset.saveLabel);
        if (save.hovered) {
            drawHoverText(hover, preset.saveHoverText);
        }
        if (save.clicked) {
            // The buttons appear only while all four flags are clear, so these toggles always set
            // the flags. choiceReset is cleared to allow one combo reset, and the old completed
            // flag is cleared so an earlier success does not count.
            state.saveArmed = !state.saveArmed;
            state.saveTimerReset = !state.saveTimerReset;
            state.choiceReset = false;
            state.saveCompleted = false;
        }
        ImGui::SameLine();
        // The yellow colours apply only to Load and are popped right after it.
        pushButtonColors(yellowButton);
        const ButtonResult load = drawButton(preset.loadLabel);
        ImGui::PopStyleColor(3);
        if (load.hovered) {
            drawHoverText(hover, preset.loadHoverText, opaqueYellow);
        }
        if (load.clicked) {
            state.loadArmed = !state.loadArmed;
            state.loadTimerReset = !state.loadTimerReset;
            state.choiceReset = false;
            state.loadCompleted = false;
        }
    }
    CLM_TRACE("CLM0077E");
}

void handlePresetConfirm(int& presetsChoice, PresetRowState& state, const UserPresetRow& preset,
                         const HoverLine& hover) {
    CLM_TRACE("CLM0078S");
    // Both actions advance every frame, independently of each other.
    runPresetAction({state.saveArmed, state.saveTimerReset, state.saveRan, state.saveCompleted,
                     state.saveFailed, state.saveTimer, preset.save, preset.savedText,
                     preset.saveFailedText},
                    hover);
    runPresetAction({state.loadArmed, state.loadTimerReset, state.loadRan, state.loadCompleted,
                     state.loadFailed, state.loadTimer, preset.load, preset.loadedText,
                     preset.loadFailedText},
                    hover);
    // For example, when a save succeeds, saveCompleted is set, the combo goes to 0 and choiceReset
    // keeps later frames from resetting it again. A failure never sets completed.
    if ((state.saveCompleted || state.loadCompleted) && !state.choiceReset) {
        presetsChoice = 0;
        state.choiceReset = true;
    }
    CLM_TRACE("CLM0078E");
}

int selectPage(bool settingsPageFlag) {
    CLM_TRACE("CLM0079S");
    CLM_TRACE("CLM0079E");
    // This returns 8 when the flag is set, and 9 otherwise.
    return settingsPageFlag ? settingsPage : noPage;
}
