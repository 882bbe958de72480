// The settings window, as far as it stands so far: it names the main window, applies the selected
// theme each frame, and draws the header's title, drag icon and window-mode icons at their places.

#include "ui/settings_window/settings_window.h"

#include "assets/assets.h"
#include "core/core.h"
#include "settings/settings.h"
#include "ui/host/window_host.h"

namespace {

const SettingsWindowServices* services = nullptr;

} // namespace

void installSettingsWindow(const SettingsWindowServices& windowServices) {
    services = &windowServices;
    setWindowContents(drawSettingsWindow);
}

void drawSettingsWindow(CireluWidget& window) {
    if (!services) {
        return;
    }
    CLM_TRACE("CLM0080S");
    mainWindowId = window.windowId();
    int l = 0, t = 0, r = 0, b = 0;
    computeWindowRect(l, t, r, b);
    const float w = static_cast<float>(r - l);
    const float h = static_cast<float>(t - b);

    applyTheme(services->settings->windowsUISelectedColor);

    // Title, in the theme's highlight colour.
    ImGui::SetCursorPos(ImVec2(w / 10.625f, h / 28.0f));
    ImGui::SetWindowFontScale(1.75f);
    ImGui::TextColored(themeColor(ThemeSlot::NavWindowingHighlight), "C I R E L U   M O");
    ImGui::SetWindowFontScale(1.0f);

    // The drag icon lies over the window host's drag area; it has no action of its own.
    ImGui::SetCursorPos(ImVec2(w / 50.0f, h / 30.0f));
    ImGui::Button(iconDrag.utf8);

    // Window modes, each icon at the same point: into VR, back into the simulator, popped out.
    const bool poppedOut = XPLMWindowIsPoppedOut(window.windowId()) != 0;
    const bool popOrVr = poppedOut || XPLMWindowIsInVR(window.windowId()) != 0;
    const bool vrOffer = services->plugin->inVr && !XPLMWindowIsInVR(window.windowId());
    const ImVec2 modePoint(w / 1.1f, h / 30.0f);
    if (vrOffer) {
        ImGui::SetCursorPos(modePoint);
        if (ImGui::Button(iconVrWindow.utf8)) {
            window.pendingPositioningMode = xplm_WindowVR;
        }
    }
    if (popOrVr) {
        ImGui::SetCursorPos(modePoint);
        if (ImGui::Button(iconNormalWindow.utf8)) {
            window.pendingPositioningMode = xplm_WindowPositionFree;
        }
    }
    if (!poppedOut) {
        ImGui::SetCursorPos(modePoint);
        if (ImGui::Button(iconExternalWindow.utf8)) {
            window.pendingPositioningMode = xplm_WindowPopOut;
        }
    }
    if (window.pendingPositioningMode >= 0 && window.positioningLoopId) {
        XPLMScheduleFlightLoop(window.positioningLoopId, -1.0f, 1);
    }
    CLM_TRACE("CLM0080E");
}
