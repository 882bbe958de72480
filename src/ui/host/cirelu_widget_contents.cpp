// The window's contents until the settings window (ui/settings_window/) takes them over and
// replaces this file: it names the main window, applies the selected theme each frame, and draws
// the header's title, drag icon and window-mode icons at their places.

#include "ui/host/cirelu_widget.h"
#include "ui/host/gui_style.h"
#include "ui/host/main_window.h"

#include "assets/assets.h"
#include "core/core.h"
#include "core/plugin_state.h"
#include "settings/settings.h"

void CireluWidget::drawContents() {
    CLM_TRACE("CLM0080S");
    mainWindowId = windowId();
    int l = 0, t = 0, r = 0, b = 0;
    computeWindowRect(l, t, r, b);
    const float w = static_cast<float>(r - l);
    const float h = static_cast<float>(t - b);

    applyTheme(settingsValues.windowsUISelectedColor);

    // Title, in the theme's highlight colour.
    ImGui::SetCursorPos(ImVec2(w / 10.625f, h / 28.0f));
    ImGui::SetWindowFontScale(1.75f);
    ImGui::TextColored(themeColor(ThemeSlot::NavWindowingHighlight), "C I R E L U   M O");
    ImGui::SetWindowFontScale(1.0f);

    // The drag icon lies over the window host's drag area; it has no action of its own.
    ImGui::SetCursorPos(ImVec2(w / 50.0f, h / 30.0f));
    ImGui::Button(iconDrag.utf8);

    // Window modes, each icon at the same point: into VR, back into the simulator, popped out.
    const bool poppedOut = XPLMWindowIsPoppedOut(windowId()) != 0;
    const bool popOrVr = poppedOut || XPLMWindowIsInVR(windowId()) != 0;
    const bool vrOffer = pluginState.inVr && !XPLMWindowIsInVR(windowId());
    const ImVec2 modePoint(w / 1.1f, h / 30.0f);
    if (vrOffer) {
        ImGui::SetCursorPos(modePoint);
        if (ImGui::Button(iconVrWindow.utf8)) {
            pendingPositioningMode = xplm_WindowVR;
        }
    }
    if (popOrVr) {
        ImGui::SetCursorPos(modePoint);
        if (ImGui::Button(iconNormalWindow.utf8)) {
            pendingPositioningMode = xplm_WindowPositionFree;
        }
    }
    if (!poppedOut) {
        ImGui::SetCursorPos(modePoint);
        if (ImGui::Button(iconExternalWindow.utf8)) {
            pendingPositioningMode = xplm_WindowPopOut;
        }
    }
    if (pendingPositioningMode >= 0 && positioningLoopId) {
        XPLMScheduleFlightLoop(positioningLoopId, -1.0f, 1);
    }
    CLM_TRACE("CLM0080E");
}
