// The plug-in's window: construction, destruction and its positioning flight loop.

#include "ui/host/cirelu_widget.h"
#include "ui/host/main_window.h"
#include "ui/host/window_rect.h"

#include "core/core.h"
#include "settings/settings.h"
#include "simdata/simdata.h"

namespace {

// Null until setWindowContents installs a drawer; drawContents then draws nothing.
WindowContents windowContents = nullptr;

} // namespace

void setWindowContents(WindowContents contents) {
    windowContents = contents;
}

void CireluWidget::drawContents() {
    if (windowContents) {
        windowContents(*this);
    }
}

CireluWidget::CireluWidget(int left_, int top_, int right_, int bottom_, int decoration, int layer_)
    : ImgWindow(left_, top_, right_, bottom_, decoration, layer_) {
    CLM_TRACE("CLM0066S");
    // Selects this widget's own context before its IO is touched; the null ini name keeps the
    // library from writing the window layout to disk.
    ImGui::SetCurrentContext(context());
    ImGui::GetIO().IniFilename = nullptr;

    int l = 0, t = 0, r = 0, b = 0;
    computeWindowRect(l, t, r, b);
    // At the reference rectangle (L = 432, B = 270) this is 6.5 + 6.5 = 13, so the side of the
    // drag square is 13 × 1.5 = 19.5 pixels.
    const float sizeBase = static_cast<float>(l) / 66.46154f + static_cast<float>(b) / 41.53846f;
    if (decoration == xplm_WindowDecorationSelfDecorated &&
        layer_ == xplm_WindowLayerFloatingWindows) {
        // The header's drag icon is drawn here.
        const float side = static_cast<float>(static_cast<int>(sizeBase)) * 1.5f;
        // drawContents places the header's drag icon at the same fractions of width and height, so
        // the drag area covers it.
        const int x0 = (r - l) / 50;
        const int y0 = (t - b) / 30;
        setDragArea(x0, y0, static_cast<int>(static_cast<float>(x0) + side),
                    static_cast<int>(static_cast<float>(y0) + side));
    }
    // The loop is created unscheduled; it first runs when drawContents schedules it after a mode
    // button is pressed.
    XPLMCreateFlightLoop_t loop{};
    loop.structSize = sizeof(loop);
    loop.phase = xplm_FlightLoop_Phase_BeforeFlightModel;
    loop.callbackFunc = positioningFlightLoop;
    loop.refcon = this;
    positioningLoopId = XPLMCreateFlightLoop(&loop);
    setTitle("C I R E L U   M O");
    setResizeLimits(r - l, t - b, r - l, t - b); // the window keeps the default size
    setVisible(true);
    CLM_TRACE("CLM0066E");
}

CireluWidget::~CireluWidget() {
    CLM_TRACE("CLM0067S");
    // Destroying the loop before the widget goes keeps it from running later with a refcon that
    // points at freed memory.
    if (positioningLoopId) {
        XPLMDestroyFlightLoop(positioningLoopId);
        positioningLoopId = nullptr;
    }
    // Nothing may ask the simulator about a destroyed window.
    if (mainWindowId == windowId()) {
        mainWindowId = nullptr;
    }
    CLM_TRACE("CLM0067E");
}

float positioningFlightLoop(float, float, int, void* refcon) {
    CLM_TRACE("CLM0081S");
    guardCallback("positioningFlightLoop", [&] {
        saveSettingsFile();
        auto* widget = static_cast<CireluWidget*>(refcon);
        if (widget->pendingPositioningMode >= 0) {
            const XPLMWindowID id = widget->windowId();
            XPLMSetWindowPositioningMode(id, widget->pendingPositioningMode, -1);
            // Going back into the simulator keeps the current size and moves the top-left corner
            // to the default one: a 600 × 400 window with default left 432 and top 810 gets 432,
            // 810, 1032, 410.
            if (widget->pendingPositioningMode == xplm_WindowPositionFree) {
                int cl = 0, ct = 0, cr = 0, cb = 0;
                widget->currentGeometry(cl, ct, cr, cb);
                int l = 0, t = 0, r = 0, b = 0;
                computeWindowRect(l, t, r, b);
                XPLMSetWindowGeometry(id, l, t, l + (cr - cl), t - (ct - cb));
            }
            widget->pendingPositioningMode = -1;
        }
    });
    CLM_TRACE("CLM0081E");
    // Returning 0 stops the loop until drawContents schedules it again.
    return 0;
}
