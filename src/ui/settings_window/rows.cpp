// Row tables laid out with the row widgets.

#include "ui/settings_window/rows.h"
#include "ui/settings_window/drawn_controls.h"

#include <cstdio>

namespace {

constexpr const char* fiveSpaces = "     ";
constexpr float firstColumnDivisor = 8.5f;
constexpr float otherColumnDivisor = 3.3833334f;

// An id made from a prefix and a row's label, in a buffer of the caller's (no allocation).
struct RowId {
    char text[160];
    RowId(const char* given, const char* prefix, const char* label) {
        if (given) {
            std::snprintf(text, sizeof text, "%s", given);
        } else {
            std::snprintf(text, sizeof text, "%s%s", prefix, label ? label : "");
        }
    }
};

bool isShown(const Row& row, const SettingsValues& settings) {
    if (!row.condition) {
        return true;
    }
    return (settings.*row.condition != 0) == row.shownWhenSet;
}

std::uint8_t* pendingByte(const Row& row, const RowContext& context) {
    return row.pending && context.manualPending ? &(context.manualPending->*row.pending) : nullptr;
}

void drawLargeText(const char* text) {
    ImGui::SetWindowFontScale(1.1f);
    drawText(text);
    ImGui::SetWindowFontScale(1.0f);
}

void drawRowCheckBox(const Row& row, const RowContext& context) {
    const RowId id(row.id, "##", row.label);
    drawCheckBox(id.text, context.settings.*row.flag);
    ImGui::AlignTextToFramePadding();
    hoverTextOfLastItem(context.hover, row.hoverText);
}

// Returns false when the rest of the table is not to be drawn.
bool drawRow(const Row& row, const RowContext& context) {
    SettingsValues& settings = context.settings;
    switch (row.kind) {
    case RowKind::SectionHead:
        drawSectionSwitch(settings.*row.integer, row.label, row.id, row.hoverText,
                          context.layout.fontSizeBase, context.layout.childWidth, context.hover);
        ImGui::Separator();
        ImGui::NewLine();
        return settings.*row.integer == 1;
    case RowKind::ColumnSet:
        ImGui::Columns(4, row.label, false);
        ImGui::SetColumnWidth(0, context.layout.childWidth / firstColumnDivisor);
        break;
    case RowKind::Column:
        ImGui::NextColumn();
        ImGui::SetColumnWidth(row.column, context.layout.childWidth / otherColumnDivisor);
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
        ImGui::SetWindowFontScale(1.0f);
        drawRowCheckBox(row, context);
        ImGui::NewLine();
        break;
    case RowKind::SubCheckBox:
        ImGui::TextUnformatted(fiveSpaces);
        ImGui::SameLine();
        drawText(row.label);
        ImGui::SameLine();
        drawRowCheckBox(row, context);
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
        drawText(row.label);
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
        if (!isShown(row, context.settings)) {
            continue;
        }
        if (!drawRow(row, context)) {
            // A section switched off hides everything below it; columns opened above it end.
            if (ImGui::GetColumnsCount() > 1) {
                ImGui::Columns(1);
            }
            return;
        }
    }
}
