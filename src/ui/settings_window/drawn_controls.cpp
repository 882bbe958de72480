// The test builds' record of the controls drawn in the last frame (see drawn_controls.h).

#include "ui/settings_window/drawn_controls.h"

#if CIRELUMO_RECORD_DRAWN_CONTROLS

#include <cstdio>
#include <imgui.h>

namespace {

// Cleared and refilled by each beginDrawnControlsFrame; drawnControls returns a reference to this
// vector, so a reader holding it sees the list change as soon as the next frame starts recording.
std::vector<DrawnControl> controls;
// Starts at 0 and each beginDrawnControlsFrame raises it before anything is recorded, so the first
// recorded frame is numbered 1 and every control carries the number of its own frame.
std::int64_t frameNumber = 0;

} // namespace

const std::vector<DrawnControl>& drawnControls() {
    return controls;
}

std::int64_t drawnControlsFrame() {
    return frameNumber;
}

void beginDrawnControlsFrame() {
    controls.clear();
    ++frameNumber;
}

// The window host places the GUI window at the origin, so GUI coordinates are window coordinates.
void recordDrawnItem(DrawnKind kind, const char* label, const std::string& value) {
    // The rectangle and the hovered and active states come from the GUI's last item, so this must
    // be called right after that item is drawn and before another one.
    DrawnControl control;
    control.kind = kind;
    control.label = label;
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    control.left = min.x;
    control.top = min.y;
    control.right = max.x;
    control.bottom = max.y;
    control.value = value;
    control.hovered = ImGui::IsItemHovered();
    control.active = ImGui::IsItemActive();
    control.frame = frameNumber;
    controls.push_back(std::move(control));
}

void recordDrawnRect(DrawnKind kind, const char* label, const std::string& value, float left,
                     float top, float right, float bottom, bool hovered) {
    // The caller gives the rectangle and the hover state; active is left false.
    DrawnControl control;
    control.kind = kind;
    control.label = label;
    control.left = left;
    control.top = top;
    control.right = right;
    control.bottom = bottom;
    control.value = value;
    control.hovered = hovered;
    control.frame = frameNumber;
    controls.push_back(std::move(control));
}

void recordDrawnText(const char* text, float x, float y) {
    DrawnControl control;
    control.kind = DrawnKind::DrawnText;
    control.label = text;
    // The width and height come from CalcTextSize with the current font and font scale, so the
    // call must come while the text's scale is still set; value stays empty and hovered and active
    // stay false.
    const ImVec2 size = ImGui::CalcTextSize(text);
    control.left = x;
    control.top = y;
    control.right = x + size.x;
    control.bottom = y + size.y;
    control.frame = frameNumber;
    controls.push_back(std::move(control));
}

std::string drawnValue(float value) {
    char text[32];
    // Nine significant digits let any float be read back exactly; for example, 0.1f is written as
    // "0.100000001".
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

std::string drawnValue(int value) {
    return std::to_string(value);
}

#endif
