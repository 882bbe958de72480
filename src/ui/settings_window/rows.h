#pragma once
// Tabs as tables of rows: each row names its kind, its texts, the setting it edits with that
// setting's range, default and recommended band, the manual-pending byte it raises and the
// condition under which it is shown (the auto and manual rows of one setting are two rows shown
// under opposite conditions). A section head, and a block, hold the rows up to their matching
// end: those are drawn only while the section's switch is 1, or the block's condition holds.
// drawRows lays a table out with the row widgets.
//
//     constexpr Row exampleRows[] = {
//         sectionHead("Atmosphere", &SettingsValues::AtmosphereSwitch, "##Atmosphere",
//                     "Enable..."),
//         columnSet("Atmosphere"),
//         subCheckBox("Auto Control Aerosol", &SettingsValues::onControlAerosol, "This will..."),
//         percentSlider("Aerosol_Strength_A", &SettingsValues::slider_aerosol_strength,
//                       {0.075f, 10.0f, 1.0f, 0.9f, 1.1f}, "Use this slider...")
//             .shownWhile(&SettingsValues::onControlAerosol),
//         percentSlider("Aerosol_Strength_M", ...)
//             .shownUnless(&SettingsValues::onControlAerosol)
//             .raising(&ManualPendingFlags::aerosol),
//         endColumns(),
//         endSection(),
//     };

#include "ui/settings_window/row_widgets.h"
#include "ui/settings_window/settings_window_services.h"
#include "ui/settings_window/window_layout.h"

#include "engine/engine.h"
#include "settings/settings.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

enum class RowKind : std::uint8_t {
    SectionHead,    // the section switch, a separator and a new line; its body only while it is 1
    BeginBlock,     // opens a block: the rows up to the matching EndBlock
    EndBlock,       // ends the innermost section body or block
    ColumnSet,      // four legacy columns with the label as id, no border, at their widths from
                    // the start: column 0 narrow, columns 1 to 3 wide
    Column,         // moves into column 1, 2 or 3
    EndColumns,     // back to one column
    ColumnHeader,   // font scale 1.1, the label, a new line
    Heading,        // font scale 1.1, the label, a separator and a new line
    HeaderCheckBox, // font scale 1.1, the label, a check box on a flag, a new line
    SubCheckBox,    // five spaces, the label, a check box on a flag
    PercentSlider,  // drawPercentSlider on a float setting
    ModeList,       // drawModeList on an int setting
    Text,           // the label, as it stands, at the row's font scale
    Button,         // a button; clicked, it sets its flag setting to 1
    HoldFlagOff,    // sets its flag setting to 0 in every frame the row is reached
    SameLine,       // the next row continues the line
    NewLine,
    Separator,
    Custom, // a row with code of its own (draw)
};

struct RowContext;

// The range of a percentage slider row: the slider's minimum and maximum (a row may run
// backwards, minimum above maximum), the value its default button restores and the recommended
// band in which that button shows green.
struct SliderRange {
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f;
    float bandLow = 0.0f;
    float bandHigh = 0.0f;
};

struct Row {
    RowKind kind = RowKind::NewLine;
    // Title, header, display text, text, button label, column-set id or mode-list item format.
    const char* label = nullptr;
    const char* hoverText = nullptr;
    // The control's id when it is not "##" followed by the label; the slider's default-button id
    // when it is not "##Default_" followed by the label.
    const char* id = nullptr;
    const char* defaultButtonId = nullptr;

    // The setting edited, by kind: a float (sliders), a flag (check boxes, buttons, held flags)
    // or an int (switches, mode lists).
    float SettingsValues::*real = nullptr;
    std::uint8_t SettingsValues::*flag = nullptr;
    std::int32_t SettingsValues::*integer = nullptr;
    SliderRange range;
    int firstIndex = 0; // mode list: firstIndex .. endIndex - 1
    int endIndex = 0;
    int column = 0; // Column: 1, 2 or 3
    std::uint8_t ManualPendingFlags::*pending = nullptr;
    float fontScale = 1.0f;     // Text
    bool largeCheckBox = false; // HeaderCheckBox: the check box at the header's font scale too
    // Check boxes: run in the frame the user switches the flag from set to clear.
    void (*switchedOff)(const RowContext& context) = nullptr;
    void (*draw)(const RowContext& context) = nullptr; // Custom

    // Shown only while this flag setting is set (shownWhenSet) or clear; always when null.
    std::uint8_t SettingsValues::*condition = nullptr;
    bool shownWhenSet = true;
    // And only while this int setting holds integerConditionValue; always when null.
    std::int32_t SettingsValues::*integerCondition = nullptr;
    std::int32_t integerConditionValue = 0;

    constexpr Row shownWhile(std::uint8_t SettingsValues::*setting) const {
        Row row = *this;
        row.condition = setting;
        row.shownWhenSet = true;
        return row;
    }
    constexpr Row shownUnless(std::uint8_t SettingsValues::*setting) const {
        Row row = *this;
        row.condition = setting;
        row.shownWhenSet = false;
        return row;
    }
    constexpr Row shownWhileEquals(std::int32_t SettingsValues::*setting,
                                   std::int32_t value) const {
        Row row = *this;
        row.integerCondition = setting;
        row.integerConditionValue = value;
        return row;
    }
    constexpr Row raising(std::uint8_t ManualPendingFlags::*byte) const {
        Row row = *this;
        row.pending = byte;
        return row;
    }
    constexpr Row withIds(const char* controlId, const char* defaultId = nullptr) const {
        Row row = *this;
        row.id = controlId;
        row.defaultButtonId = defaultId;
        return row;
    }
    constexpr Row scaled(float scale) const {
        Row row = *this;
        row.fontScale = scale;
        return row;
    }
    constexpr Row withLargeCheckBox() const {
        Row row = *this;
        row.largeCheckBox = true;
        return row;
    }
    constexpr Row whenSwitchedOff(void (*action)(const RowContext& context)) const {
        Row row = *this;
        row.switchedOff = action;
        return row;
    }
};

constexpr Row sectionHead(const char* title, std::int32_t SettingsValues::*setting,
                          const char* sliderId, const char* hoverText) {
    Row row;
    row.kind = RowKind::SectionHead;
    row.label = title;
    row.integer = setting;
    row.id = sliderId;
    row.hoverText = hoverText;
    return row;
}
// A block of rows, drawn while the block row's conditions hold.
constexpr Row beginBlock() {
    Row row;
    row.kind = RowKind::BeginBlock;
    return row;
}
constexpr Row endBlock() {
    Row row;
    row.kind = RowKind::EndBlock;
    return row;
}
constexpr Row endSection() {
    return endBlock();
}
constexpr Row columnSet(const char* id) {
    Row row;
    row.kind = RowKind::ColumnSet;
    row.label = id;
    return row;
}
constexpr Row column(int index) {
    Row row;
    row.kind = RowKind::Column;
    row.column = index;
    return row;
}
constexpr Row endColumns() {
    Row row;
    row.kind = RowKind::EndColumns;
    return row;
}
constexpr Row columnHeader(const char* text) {
    Row row;
    row.kind = RowKind::ColumnHeader;
    row.label = text;
    return row;
}
constexpr Row heading(const char* text) {
    Row row;
    row.kind = RowKind::Heading;
    row.label = text;
    return row;
}
constexpr Row headerCheckBox(const char* text, std::uint8_t SettingsValues::*setting,
                             const char* hoverText) {
    Row row;
    row.kind = RowKind::HeaderCheckBox;
    row.label = text;
    row.flag = setting;
    row.hoverText = hoverText;
    return row;
}
constexpr Row subCheckBox(const char* label, std::uint8_t SettingsValues::*setting,
                          const char* hoverText) {
    Row row;
    row.kind = RowKind::SubCheckBox;
    row.label = label;
    row.flag = setting;
    row.hoverText = hoverText;
    return row;
}
constexpr Row percentSlider(const char* displayText, float SettingsValues::*setting,
                            SliderRange range, const char* hoverText) {
    Row row;
    row.kind = RowKind::PercentSlider;
    row.label = displayText;
    row.real = setting;
    row.range = range;
    row.hoverText = hoverText;
    return row;
}
constexpr Row modeList(const char* itemFormat, std::int32_t SettingsValues::*setting,
                       int firstIndex, int endIndex, const char* hoverText) {
    Row row;
    row.kind = RowKind::ModeList;
    row.label = itemFormat;
    row.integer = setting;
    row.firstIndex = firstIndex;
    row.endIndex = endIndex;
    row.hoverText = hoverText;
    return row;
}
constexpr Row textRow(const char* text) {
    Row row;
    row.kind = RowKind::Text;
    row.label = text;
    return row;
}
constexpr Row flagButton(const char* label, std::uint8_t SettingsValues::*setting) {
    Row row;
    row.kind = RowKind::Button;
    row.label = label;
    row.flag = setting;
    return row;
}
constexpr Row holdFlagOff(std::uint8_t SettingsValues::*setting) {
    Row row;
    row.kind = RowKind::HoldFlagOff;
    row.flag = setting;
    return row;
}
constexpr Row sameLine() {
    Row row;
    row.kind = RowKind::SameLine;
    return row;
}
constexpr Row newLine() {
    return Row{};
}
constexpr Row separator() {
    Row row;
    row.kind = RowKind::Separator;
    return row;
}
constexpr Row customRow(void (*draw)(const RowContext& context)) {
    Row row;
    row.kind = RowKind::Custom;
    row.draw = draw;
    return row;
}

// What the rows of one frame work on.
struct RowContext {
    SettingsValues& settings;
    ManualPendingFlags* manualPending; // null: no byte is raised
    const WindowLayout& layout;
    HoverLine hover;
    // The rest of the window's services, for rows that act beyond the settings (null in a window
    // that has none).
    const SettingsWindowServices* services;
};

// Lays out rows top to bottom.
void drawRows(const Row* rows, std::size_t count, const RowContext& context);

template <typename Table> void drawRowTable(const Table& table, const RowContext& context) {
    drawRows(std::data(table), std::size(table), context);
}
