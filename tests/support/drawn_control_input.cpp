/*
 * Looks up the controls recorded for the last drawn frame by label or kind, and drives them with
 * simhost's pointer. pointOf turns a control's window-relative box into a global point using the
 * window simhost reports under the given title. click, hover and drag go through require, which
 * fails the running test when the label is missing, and then run frames so the window sees each
 * pointer event.
 */
#include "support/drawn_control_input.h"

#include "host_windows.h"
#include "simhost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace drawn {

// Copies every match, in drawing order.
std::vector<DrawnControl> labelled(const std::string& label) {
    std::vector<DrawnControl> found;
    for (const DrawnControl& control : drawnControls()) {
        if (control.label == label) {
            found.push_back(control);
        }
    }
    return found;
}

// The first match in drawing order, as a pointer into the record drawnControls() returns.
const DrawnControl* find(const std::string& label) {
    for (const DrawnControl& control : drawnControls()) {
        if (control.label == label) {
            return &control;
        }
    }
    return nullptr;
}

bool shown(const std::string& label) {
    return find(label) != nullptr;
}

// Only items of kind DrawnText count; items of kind Text, which textAfter looks for, are left out.
std::vector<std::string> drawnTexts() {
    std::vector<std::string> texts;
    for (const DrawnControl& control : drawnControls()) {
        if (control.kind == DrawnKind::DrawnText) {
            texts.push_back(control.label);
        }
    }
    return texts;
}

bool drawnTextShown(const std::string& text) {
    for (const DrawnControl& control : drawnControls()) {
        if (control.kind == DrawnKind::DrawnText && control.label == text) {
            return true;
        }
    }
    return false;
}

// Control coordinates grow downward from the window's top, while the global y is the window's top
// minus them. Example: window top 800, control top 10 and bottom 30 at fy 0.5 gives y 20 and a
// global y of 780.
ScreenPoint pointOf(const DrawnControl& control, float fx, float fy,
                    const std::string& windowTitle) {
    const simhost::WindowInfo window = simhost::windowTitled(windowTitle);
    const float x = control.left + (control.right - control.left) * fx;
    const float y = control.top + (control.bottom - control.top) * fy;
    return {window.left + static_cast<int>(std::lround(x)),
            window.top - static_cast<int>(std::lround(y))};
}

namespace {

// Reports the missing label with the frame number of the record searched, as a non-fatal failure,
// so the caller can still return false.
const DrawnControl* require(const std::string& label) {
    const DrawnControl* control = find(label);
    if (!control) {
        ADD_FAILURE() << "no control \"" << label << "\" was drawn in frame "
                      << drawnControlsFrame();
    }
    return control;
}

} // namespace

bool click(const std::string& label, const std::string& windowTitle) {
    // Onto the control first: a popup finds its place in the frame after it opened.
    if (!hover(label, windowTitle)) {
        return false;
    }
    // The lookup is repeated because hover ran a frame, and the point clicked is the one drawn in
    // that newer frame.
    const DrawnControl* control = require(label);
    if (!control) {
        return false;
    }
    const ScreenPoint at = pointOf(*control, 0.5f, 0.5f, windowTitle);
    simhost::movePointer(at.x, at.y);
    simhost::click(at.x, at.y);
    return true;
}

bool hover(const std::string& label, const std::string& windowTitle) {
    const DrawnControl* control = require(label);
    if (!control) {
        return false;
    }
    const ScreenPoint at = pointOf(*control, 0.5f, 0.5f, windowTitle);
    simhost::movePointer(at.x, at.y);
    // One frame lets the window take in the pointer's new position before the caller goes on.
    simhost::runFrame();
    return true;
}

bool drag(const std::string& label, int dx, const std::string& windowTitle) {
    const DrawnControl* control = require(label);
    if (!control) {
        return false;
    }
    const ScreenPoint from = pointOf(*control, 0.5f, 0.5f, windowTitle);
    simhost::movePointer(from.x, from.y);
    simhost::mouseDown(from.x, from.y);
    simhost::runFrame();
    // Four intermediate positions, a frame each, by integer division: with dx 10 the pointer
    // visits +2, +5, +7 and +10 before the release at +10.
    constexpr int steps = 4;
    for (int step = 1; step <= steps; ++step) {
        simhost::mouseDrag(from.x + dx * step / steps, from.y);
        simhost::runFrame();
    }
    simhost::mouseUp(from.x + dx, from.y);
    simhost::runFrame();
    return true;
}

// Scans from the first control with the label for the next item of kind Text; when a match has no
// Text after it, later matches are tried too. The last control is never taken as a match, and ""
// comes back when no Text follows any match.
std::string textAfter(const std::string& label) {
    const auto& controls = drawnControls();
    for (std::size_t i = 0; i + 1 < controls.size(); ++i) {
        if (controls[i].label == label) {
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                if (controls[j].kind == DrawnKind::Text) {
                    return controls[j].label;
                }
            }
        }
    }
    return "";
}

} // namespace drawn
