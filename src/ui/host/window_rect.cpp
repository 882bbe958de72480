// The default window rectangle and the screen metrics it is computed from.

#include "ui/host/window_rect.h"

#include "core/core.h"

#include "XPLMDisplay.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

// It starts from the ScreenMetrics defaults: scale 1 and a cached 1920 by 1080 window.
ScreenMetrics screenMetrics;

namespace {

// The 16:9 factor of the clamp, as a double.
constexpr double wideAspect = 1.777777777777778;

} // namespace

void computeWindowRect(int& left, int& top, int& right, int& bottom) {
    CLM_TRACE("CLM0019S");
    int w = 0, h = 0;
    XPLMGetScreenSize(&w, &h);
    // The flag is read once, so the debug write and the interface-rectangle update below follow
    // the same decision.
    const bool tracing = traceControl.traceEnabled.load(std::memory_order_relaxed);
    if (tracing) {
        int sl = 0, st = 0, sr = 0, sb = 0;
        XPLMGetScreenBoundsGlobal(&sl, &st, &sr, &sb);
        // The file gets the interface rectangle stored by the previous traced call, because this
        // call stores its own only at the end.
        writeScreenDebugFile(sl, st, sr, sb, w, h);
    }
    // Dividing by the scale, which is kept at 1 or more, shrinks the box to interface units.
    w = static_cast<int>(static_cast<float>(w) / screenMetrics.uiScale);
    h = static_cast<int>(static_cast<float>(h) / screenMetrics.uiScale);
    // At most 16:9; the box keeps its lower-left corner at the origin.
    if (static_cast<int>(h * wideAspect) < w) {
        w = static_cast<int>(h * wideAspect);
    }
    if (static_cast<int>(w / wideAspect) < h) {
        h = static_cast<int>(w / wideAspect);
    }
    // Each edge is truncated before the next one is derived from it.
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    // The edges are about 0.225 w (left), left plus 0.55 w (right), 0.75 h (top), and top less 0.5
    // h (bottom). For h = 1080, top is 810 and bottom 270.
    left = static_cast<int>(fw / 4.4444447f);
    right = static_cast<int>(fw / 1.8181819f + static_cast<float>(left));
    top = static_cast<int>(fh - fh / 4.0f);
    bottom = static_cast<int>(static_cast<float>(top) - fh / 2.0f);
    // Centre in the box.
    int shift = w / 2 - (left + (right - left) / 2);
    left += shift;
    right += shift;
    // For h = 1080 the shift is 540 - (270 + 270) = 0, so the box is already vertically centred.
    shift = h / 2 - (bottom + (top - bottom) / 2);
    top += shift;
    bottom += shift;
    // The stored rectangle is updated only while tracing, and only writeScreenDebugFile reads it.
    if (tracing) {
        screenMetrics.interfaceLeft = left;
        screenMetrics.interfaceTop = top;
        screenMetrics.interfaceRight = right;
        screenMetrics.interfaceBottom = bottom;
    }
    CLM_TRACE("CLM0019E");
}

// This recomputes the rectangle, which writes the debug file while tracing. Each term gives about
// half of the result: a bottom of 270, from a 1080-high box, adds 6.5.
float fontSizeBase() {
    int left = 0, top = 0, right = 0, bottom = 0;
    computeWindowRect(left, top, right, bottom);
    return static_cast<float>(left) / 66.46154f + static_cast<float>(bottom) / 41.53846f;
}

void writeScreenDebugFile(int screenLeft, int screenTop, int screenRight, int screenBottom,
                          int screenWidth, int screenHeight) {
    CLM_TRACE("CLM0020S");
    const ScreenMetrics& m = screenMetrics;
    // This buffer holds the complete report.
    char text[640];
    const int length = std::snprintf(
        text, sizeof text,
        "screenLeft is: %d | screenTop is: %d\n"
        "screenRight is: %d | screenBottom is: %d\n"
        "\n"
        "currentScreenWidth is: %d | currentScreenHeight is: %d\n"
        "screensTotalWidth is: %d | screensTotalHeight is: %d\n"
        "\n"
        "interfaceLeft is: %d | interfaceTop is: %d\n"
        "interfaceRight is: %d | interfaceBottom is: %d\n"
        "\n"
        "xPlaneInterfaceScale is: %f",
        screenLeft, screenTop, screenRight, screenBottom, screenWidth, screenHeight,
        std::abs(screenLeft - screenRight), std::abs(screenBottom - screenTop), m.interfaceLeft,
        m.interfaceTop, m.interfaceRight, m.interfaceBottom, static_cast<double>(m.uiScale));
    // The file is written only when snprintf succeeded and the text was not truncated.
    if (length > 0 && static_cast<std::size_t>(length) < sizeof text) {
        writeDebugFile(screenDebugFilePath, std::string_view(text, length), DebugWrite::Replace);
    }
    CLM_TRACE("CLM0020E");
}
