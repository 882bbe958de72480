#pragma once
// Finds a control that the settings window drew in its last frame (the test builds record them)
// and works it through simhost's mouse, where it really is on the screen.

#include "ui/settings_window/drawn_controls.h"

#include <string>
#include <vector>

namespace drawn {

constexpr const char* mainWindowTitle = "C I R E L U   M O";

// The controls of the last frame with that label (the GUI label with its "##" id, or the text).
std::vector<DrawnControl> labelled(const std::string& label);
// The first one, or null.
const DrawnControl* find(const std::string& label);
bool shown(const std::string& label);
// The texts drawn on the window's draw list in the last frame (hover texts and the like).
std::vector<std::string> drawnTexts();
bool drawnTextShown(const std::string& text);
// The text item drawn right after the first control labelled label in the last frame, "" when
// none.
std::string textAfter(const std::string& label);

// A point of a control in global boxels: fx and fy are fractions of its width and height from
// its top-left corner (0.5, 0.5 is its centre).
struct ScreenPoint {
    int x = 0;
    int y = 0;
};
ScreenPoint pointOf(const DrawnControl& control, float fx = 0.5f, float fy = 0.5f,
                    const std::string& windowTitle = mainWindowTitle);

// Each fails the test (and does nothing) when the control was not drawn in the last frame.
// A click: the pointer onto the control and a frame, then the press, a frame, the release, a
// frame.
bool click(const std::string& label, const std::string& windowTitle = mainWindowTitle);
// Moves the pointer onto the control and runs a frame, so that it is hovered.
bool hover(const std::string& label, const std::string& windowTitle = mainWindowTitle);
// Presses at the control's centre, drags by dx boxels to the right (in steps, a frame each) and
// releases.
bool drag(const std::string& label, int dx, const std::string& windowTitle = mainWindowTitle);

} // namespace drawn
