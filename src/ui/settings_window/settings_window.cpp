// The settings window: every frame builds the whole window anew, in this order: the start-up
// splash and its hand-over, the theme, the page area with the page of the moment, then the
// header and the chrome around it.

#include "ui/settings_window/settings_window.h"
#include "ui/settings_window/drawn_controls.h"
#include "ui/settings_window/frame_context.h"

#include "core/core.h"
#include "settings/settings.h"
#include "ui/host/window_host.h"

namespace {

const SettingsWindowServices* services = nullptr;

// The theme of the setting, rewritten every frame, with the window's own background over it.
void applyFrameTheme(const FrameContext& frame) {
    applyTheme(frame.settings.windowsUISelectedColor);
    const auto& background = uiState.windowBackground;
    setThemeColor(ThemeSlot::WindowBg,
                  ImVec4(background[0], background[1], background[2], background[3]));
}

} // namespace

void installSettingsWindow(const SettingsWindowServices& windowServices) {
    services = &windowServices;
    setWindowContents(drawSettingsWindow);
}

void drawSettingsWindow(CireluWidget& window) {
    if (!services || !services->settings || !services->plugin) {
        return;
    }
    CLM_TRACE("CLM0080S");
    CLM_RECORD_FRAME_START();
    services->nameMainWindow(window.windowId());
    FrameContext frame{*services, *services->settings,   *services->plugin,
                       window,    currentWindowLayout(), services->simulatorClocks(),
                       {}};

    if (uiState.splashActive) {
        drawSplash(frame);
    }
    handOverSplash(frame);
    applyFrameTheme(frame);
    frame.hover = HoverLine{ImGui::GetWindowDrawList(), frame.layout.at(layout::tooltipLine)};

    ImGui::SetCursorPos(frame.layout.at(layout::pageArea));
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, uiState.windowAlpha);
    const ImVec2 pageSize(frame.layout.w / layout::pageAreaSize.xDivisor,
                          frame.layout.h / layout::pageAreaSize.yDivisor);
    // A page area of its own for each page: the GUI lays a child window out by its scroll
    // position and height of the frame before, which must be the page's own.
    ImGui::PushID(pageAreaKey(frame));
    ImGui::BeginChild("clmChildWindow", pageSize, false, ImGuiWindowFlags_HorizontalScrollbar);
    drawPageArea(frame);
    CLM_RECORD_RECT(DrawnKind::Area, "clmChildWindow", 0, ImGui::GetWindowPos(),
                    ImVec2(ImGui::GetWindowPos().x + ImGui::GetWindowSize().x,
                           ImGui::GetWindowPos().y + ImGui::GetWindowSize().y),
                    false);
    ImGui::EndChild();
    ImGui::PopID();
    ImGui::PopStyleVar();

    if (!uiState.splashActive) {
        drawHeader(frame);
    }
    CLM_TRACE("CLM0080E");
}
