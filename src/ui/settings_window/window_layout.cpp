/*
 * Builds this frame's WindowLayout from computeWindowRect: width and height from its edges, the
 * page area's width as a fixed fraction, and the font base from the left and bottom edges.
 */
#include "ui/settings_window/window_layout.h"

#include "ui/host/window_host.h"

WindowLayout currentWindowLayout() {
    int left = 0, top = 0, right = 0, bottom = 0;
    computeWindowRect(left, top, right, bottom);
    WindowLayout result;
    result.w = static_cast<float>(right - left);
    result.h = static_cast<float>(top - bottom);
    result.childWidth = result.w / layout::pageAreaSize.xDivisor;
    result.fontSizeBase =
        static_cast<float>(left) / 66.46154f + static_cast<float>(bottom) / 41.53846f;
    return result;
}
