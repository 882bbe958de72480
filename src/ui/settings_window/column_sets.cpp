#include "ui/settings_window/column_sets.h"

#include <algorithm>
#include <cmath>
#include <imgui.h>
#include <limits>

namespace {

constexpr int maxColumns = 16;
// Closer than this a column has not moved (the set keeps its offsets as fractions).
constexpr float widthTolerance = 0.5f;

// How much of the window's width its vertical scroll bar takes at the moment.
float shownScrollbarWidth() {
    const float left = ImGui::GetWindowContentRegionMin().x;
    const float contentWidth = ImGui::GetWindowContentRegionMax().x - left;
    // The window's own padding (none for a child window without border), on either side.
    const float padding = left + ImGui::GetScrollX();
    return std::max(0.0f, ImGui::GetWindowSize().x - 2.0f * padding - contentWidth);
}

template <typename WidthOf> void beginColumnsOf(const char* id, int count, int given, WidthOf at) {
    count = std::clamp(count, 1, maxColumns);
    given = std::min(given, count);
    // Room is kept for a vertical scroll bar whether or not the page shows one, so that the
    // columns stand where they stand also in the frame in which a scroll bar comes or goes.
    const float scrollbarRoom =
        std::max(0.0f, ImGui::GetStyle().ScrollbarSize - shownScrollbarWidth());
    ImGui::Columns(count, id, false);
    if (count == 1) {
        return;
    }
    float before[maxColumns + 1];
    for (int column = 0; column <= count; ++column) {
        before[column] = ImGui::GetColumnOffset(column);
    }
    // Out to the set's right edge as the GUI gives it this frame, then back by the room.
    ImGui::SetColumnOffset(count, std::numeric_limits<float>::max());
    const float rightEdge = ImGui::GetColumnOffset(count) - scrollbarRoom;
    for (int column = 0; column < given; ++column) {
        const float room = rightEdge - ImGui::GetColumnOffset(column);
        ImGui::SetColumnWidth(
            column, std::max(ImGui::GetStyle().ColumnsMinSpacing, std::min(at(column), room)));
    }
    if (ImGui::GetColumnOffset(count) > rightEdge) {
        ImGui::SetColumnOffset(count, rightEdge);
    }
    for (int column = 0; column <= count; ++column) {
        if (std::fabs(ImGui::GetColumnOffset(column) - before[column]) > widthTolerance) {
            // Begun again: the clipping of its columns now follows the widths.
            ImGui::Columns(1);
            ImGui::Columns(count, id, false);
            return;
        }
    }
}

} // namespace

void beginColumns(const char* id, int count, std::initializer_list<float> widths) {
    beginColumnsOf(id, count, static_cast<int>(widths.size()),
                   [&](int column) { return widths.begin()[column]; });
}

void beginEqualColumns(const char* id, int count, float width) {
    beginColumnsOf(id, count, count, [&](int) { return width; });
}
