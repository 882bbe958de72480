#pragma once
// Test builds only (CIRELUMO_RECORD_DRAWN_CONTROLS): what the settings window drew in its last
// frame, control by control, so that a test can find a control and click it where it really is.
// The shipped plug-in compiles every recording call away.

#if CIRELUMO_RECORD_DRAWN_CONTROLS

#include <cstdint>
#include <string>
#include <vector>

enum class DrawnKind : std::uint8_t {
    Button,
    Slider,
    CheckBox,
    Combo,
    Selectable,
    ProgressBar,
    Text,      // a text item of the layout
    DrawnText, // a text drawn on the window's draw list (hover texts, title lines)
    Area,      // a region of the window: the page area, recorded after everything drawn in it
};

struct DrawnControl {
    DrawnKind kind = DrawnKind::Text;
    std::string label; // the GUI label with its "##" id, or the text drawn
    // The rectangle in window coordinates: origin at the window's top-left corner, y down.
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    std::string value; // the value shown or edited, as text ("" for plain buttons)
    bool hovered = false;
    bool active = false;
    std::int64_t frame = 0;
};

// The controls of the last frame, in drawing order, and that frame's number (1 for the first).
const std::vector<DrawnControl>& drawnControls();
std::int64_t drawnControlsFrame();

// Recording, for the window's own code.
void beginDrawnControlsFrame();
void recordDrawnItem(DrawnKind kind, const char* label, const std::string& value);
void recordDrawnText(const char* text, float x, float y);
// A control whose rectangle and state the caller gives (the GUI's last item is another one).
void recordDrawnRect(DrawnKind kind, const char* label, const std::string& value, float left,
                     float top, float right, float bottom, bool hovered);
std::string drawnValue(float value);
std::string drawnValue(int value);

#define CLM_RECORD_ITEM(kind, label, value) recordDrawnItem(kind, label, drawnValue(value))
#define CLM_RECORD_BUTTON(label) recordDrawnItem(DrawnKind::Button, label, std::string())
#define CLM_RECORD_TEXT_ITEM(text) recordDrawnItem(DrawnKind::Text, text, std::string())
#define CLM_RECORD_DRAWN_TEXT(text, x, y) recordDrawnText(text, x, y)
#define CLM_RECORD_RECT(kind, label, value, min, max, hovered)                                     \
    recordDrawnRect(kind, label, drawnValue(value), (min).x, (min).y, (max).x, (max).y, hovered)
#define CLM_RECORD_FRAME_START() beginDrawnControlsFrame()

#else

#define CLM_RECORD_ITEM(kind, label, value) ((void)0)
#define CLM_RECORD_BUTTON(label) ((void)0)
#define CLM_RECORD_TEXT_ITEM(text) ((void)0)
#define CLM_RECORD_DRAWN_TEXT(text, x, y) ((void)0)
#define CLM_RECORD_RECT(kind, label, value, min, max, hovered) ((void)0)
#define CLM_RECORD_FRAME_START() ((void)0)

#endif
