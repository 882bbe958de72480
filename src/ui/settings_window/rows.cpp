// Row tables laid out with the row widgets.

#include "ui/settings_window/rows.h"
#include "ui/settings_window/column_sets.h"
#include "ui/settings_window/drawn_controls.h"

#include <cstdio>

namespace {

constexpr const char* fiveSpaces = "     ";
// With a child width of 850, column 0 is 850 / 8.5 = 100 wide and the other columns are about
// 251.2 wide.
constexpr float firstColumnDivisor = 8.5f;
constexpr float otherColumnDivisor = 3.3833334f;

// An id made from a prefix and a row's label, in a buffer of the caller's (no allocation).
struct RowId {
    // snprintf truncates longer ids and always terminates the buffer.
    char text[160];
    // A given id wins. Otherwise the prefix and label are joined, for example "##" and
    // "Aerosol_Strength_A" give "##Aerosol_Strength_A", and a null label counts as empty.
    RowId(const char* given, const char* prefix, const char* label) {
        if (given) {
            std::snprintf(text, sizeof text, "%s", given);
        } else {
            std::snprintf(text, sizeof text, "%s%s", prefix, label ? label : "");
        }
    }
};

bool isShown(const Row& row, const SettingsValues& settings) {
    // Both conditions must hold. For example, a row built with shownUnless, on a flag that holds
    // 1, gives true != false, so it is hidden.
    if (row.condition && (settings.*row.condition != 0) != row.shownWhenSet) {
        return false;
    }
    return !row.integerCondition || settings.*row.integerCondition == row.integerConditionValue;
}

bool opensBlock(RowKind kind) {
    return kind == RowKind::SectionHead || kind == RowKind::BeginBlock;
}

// The index of the end that closes the block opened at opener (count when none does).
std::size_t endOfBlock(const Row* rows, std::size_t count, std::size_t opener) {
    // Section heads and begin blocks both open a level, and each EndBlock closes the innermost
    // one. Example: with the opener at 0, BeginBlock at 1, EndBlock at 2 and EndBlock at 3, the
    // depth goes 2, 1, 0, and the function returns 3.
    int depth = 1;
    for (std::size_t i = opener + 1; i < count; ++i) {
        if (opensBlock(rows[i].kind)) {
            ++depth;
        } else if (rows[i].kind == RowKind::EndBlock && --depth == 0) {
            return i;
        }
    }
    // Without a matching end, drawRows skips the rest of the table.
    return count;
}

std::uint8_t* pendingByte(const Row& row, const RowContext& context) {
    // The result is null when the row raises nothing or the frame has no pending flags.
    return row.pending && context.manualPending ? &(context.manualPending->*row.pending) : nullptr;
}

void drawLargeText(const char* text) {
    ImGui::SetWindowFontScale(1.1f);
    drawText(text);
    ImGui::SetWindowFontScale(1.0f);
}

void drawRowCheckBox(const Row& row, const RowContext& context) {
    const RowId id(row.id, "##", row.label);
    std::uint8_t& flag = context.settings.*row.flag;
    const bool wasSet = flag != 0;
    // switchedOff runs only when the user clears a flag that was set in this frame's check box. A
    // change from clear to set never calls it.
    if (drawCheckBox(id.text, flag) && wasSet && flag == 0 && row.switchedOff) {
        row.switchedOff(context);
    }
    ImGui::AlignTextToFramePadding();
}

// Returns false when the block the row opens is not to be drawn.
bool drawRow(const Row& row, const RowContext& context) {
    SettingsValues& settings = context.settings;
    switch (row.kind) {
    case RowKind::SectionHead:
        drawSectionSwitch(settings.*row.integer, row.label, row.id, row.hoverText,
                          context.layout.fontSizeBase, context.layout.childWidth, context.hover);
        ImGui::Separator();
        ImGui::NewLine();
        // The body is drawn only when the switch holds exactly 1. Any other stored value hides the
        // body.
        return settings.*row.integer == 1;
    case RowKind::BeginBlock:
    case RowKind::EndBlock:
        break;
    case RowKind::ColumnSet: {
        const float first = context.layout.childWidth / firstColumnDivisor;
        const float other = context.layout.childWidth / otherColumnDivisor;
        // There are four columns: a narrow first one and three equal wide ones.
        beginColumns(row.label, 4, {first, other, other, other});
        break;
    }
    case RowKind::Column:
        ImGui::NextColumn();
        break;
    case RowKind::EndColumns:
        ImGui::Columns(1);
        break;
    case RowKind::ColumnHeader:
        drawLargeText(row.label);
        ImGui::NewLine();
        break;
    case RowKind::Heading:
        drawLargeText(row.label);
        ImGui::Separator();
        ImGui::NewLine();
        break;
    case RowKind::HeaderCheckBox:
        ImGui::SetWindowFontScale(1.1f);
        drawText(row.label);
        ImGui::SameLine();
        // With largeCheckBox, the check box keeps the header's 1.1 scale, which is reset after it.
        if (!row.largeCheckBox) {
            ImGui::SetWindowFontScale(1.0f);
        }
        drawRowCheckBox(row, context);
        ImGui::SetWindowFontScale(1.0f);
        hoverTextOfLastItem(context.hover, row.hoverText);
        ImGui::NewLine();
        break;
    case RowKind::SubCheckBox:
        ImGui::TextUnformatted(fiveSpaces);
        ImGui::SameLine();
        drawText(row.label);
        ImGui::SameLine();
        drawRowCheckBox(row, context);
        hoverTextOfLastItem(context.hover, row.hoverText);
        break;
    case RowKind::PercentSlider: {
        const RowId sliderId(row.id, "##", row.label);
        const RowId defaultId(row.defaultButtonId, "##Default_", row.label);
        drawPercentSlider(settings.*row.real, row.range.defaultValue, row.range.maximum,
                          row.range.minimum, sliderId.text, row.label, defaultId.text,
                          row.hoverText, row.range.bandHigh, row.range.bandLow, context.hover,
                          pendingByte(row, context));
        break;
    }
    case RowKind::ModeList:
        drawModeList(row.firstIndex, row.endIndex, row.label, settings.*row.integer, row.hoverText,
                     context.hover, pendingByte(row, context));
        break;
    case RowKind::Text:
        if (row.fontScale != 1.0f) {
            ImGui::SetWindowFontScale(row.fontScale);
        }
        drawText(row.label);
        ImGui::SetWindowFontScale(1.0f);
        break;
    case RowKind::Button: {
        const ButtonResult button = drawButton(row.label);
        if (button.clicked) {
            // This row only ever sets the flag to 1 and never clears it.
            settings.*row.flag = 1;
        }
        if (button.hovered && row.hoverText) {
            drawHoverText(context.hover, row.hoverText);
        }
        break;
    }
    case RowKind::HoldFlagOff:
        // The flag is cleared on every frame the row is reached. A hidden or skipped row leaves it
        // as it is.
        settings.*row.flag = 0;
        break;
    case RowKind::SameLine:
        ImGui::SameLine();
        break;
    case RowKind::NewLine:
        ImGui::NewLine();
        break;
    case RowKind::Separator:
        ImGui::Separator();
        break;
    case RowKind::Custom:
        if (row.draw) {
            row.draw(context);
        }
        break;
    }
    return true;
}

} // namespace

void drawRows(const Row* rows, std::size_t count, const RowContext& context) {
    for (std::size_t i = 0; i < count; ++i) {
        const Row& row = rows[i];
        const bool shown = isShown(row, context.settings);
        // A block whose row is hidden, or whose section is switched off, is passed over whole.
        if ((!shown || !drawRow(row, context)) && opensBlock(row.kind)) {
            // Setting i to the matching end lets the loop's ++i step past that end row. When no
            // end exists, i becomes count and the loop stops.
            i = endOfBlock(rows, count, i);
        }
    }
    // Columns a table left open end with it.
    if (ImGui::GetColumnsCount() > 1) {
        ImGui::Columns(1);
    }
}
