// The header along the top and the power icons at the bottom: the clock, the About toggle, the
// window-mode and close icons, power off and restart with their confirmations, the title, the
// status line, the drag and reset-position icons; then the chrome.

#include "ui/settings_window/drawn_controls.h"
#include "ui/settings_window/frame_context.h"

#include "assets/assets.h"
#include "core/core.h"
#include "ui/host/window_host.h"
#include "weather/store/weather_store.h"

#include <cmath>

namespace {

// The fixed product word at the start of the status line and on the About page.
constexpr const char* editionWord = "Community";
constexpr const char* debugStatusLine = "Community  Debug Mode Enabled!";
const ImVec4 debugStatusColor{0.98f, 0.98f, 0.0f, 0.98f};

constexpr const char* titleText = "C I R E L U   M O";

// The five tabs whose highlight the About view saves and restores.
float SettingsValues::*const tabAlphas[] = {
    &SettingsValues::currentButtonTabAtmosphere, &SettingsValues::currentButtonTabClouds,
    &SettingsValues::currentButtonTabWater,      &SettingsValues::currentButtonTabScenery,
    &SettingsValues::currentButtonTabWeather,
};
std::uint8_t SettingsValues::*const tabSelected[] = {
    &SettingsValues::currentButtonTabAtmosphereSelected,
    &SettingsValues::currentButtonTabCloudsSelected,
    &SettingsValues::currentButtonTabWaterSelected,
    &SettingsValues::currentButtonTabScenerySelected,
    &SettingsValues::currentButtonTabWeatherSelected,
};

// Writes the local clock into the briefing's TIME entry and shows it. The text is made again
// only when a whole second of either clock changed, and the entry written only when it differs.
void drawClock(const FrameContext& frame) {
    static int shownLocal = -1;
    static int shownZulu = -1;
    static std::string clock;
    const int local = static_cast<int>(frame.clocks.localTime);
    const int zulu = static_cast<int>(frame.clocks.zuluTime);
    if (local != shownLocal || zulu != shownZulu || clock.empty()) {
        clock = formatClocks(frame.clocks.localTime, frame.clocks.zuluTime);
        shownLocal = local;
        shownZulu = zulu;
    }
    if (WeatherTable* table = frame.services.localWeather) {
        const WeatherHandle time = findWeatherHandle(*table, "TIME");
        const WeatherValue& entry = viewWeather(time);
        if (entry.text != clock || entry.value != 1.0f) {
            writeWeather(time, clock, 1.0f);
        }
        uiState.clockText = viewWeather(time).text;
    } else {
        uiState.clockText = clock;
    }
    ImGui::SetCursorPos(frame.layout.at(layout::clock));
    drawColoredText(themeColor(ThemeSlot::NavWindowingHighlight), uiState.clockText.c_str());
}

void toggleAbout(SettingsValues& settings) {
    const bool opening = !settings.currentButtonTabAboutSelected;
    settings.currentButtonTabAboutSelected = opening ? 1 : 0;
    SavedTabState& saved = uiState.savedTabState;
    if (opening) {
        for (std::size_t i = 0; i < std::size(tabAlphas); ++i) {
            saved.alphas[i] = settings.*tabAlphas[i];
            saved.selected[i] = settings.*tabSelected[i];
            settings.*tabAlphas[i] = otherTabAlpha;
            settings.*tabSelected[i] = 0;
        }
        settings.currentButtonTabAbout = selectedTabAlpha;
    } else {
        for (std::size_t i = 0; i < std::size(tabAlphas); ++i) {
            settings.*tabAlphas[i] = saved.alphas[i];
            settings.*tabSelected[i] = saved.selected[i];
        }
        settings.currentButtonTabAbout = otherTabAlpha;
    }
}

void drawAboutIcon(const FrameContext& frame) {
    ImGui::SetCursorPos(frame.layout.at(layout::aboutIcon));
    ImGui::PushStyleColor(
        ImGuiCol_Button,
        themeColorWithAlpha(ThemeSlot::Button, frame.settings.currentButtonTabAbout));
    const ButtonResult about = drawButton(iconAbout.utf8);
    ImGui::PopStyleColor();
    if (about.clicked) {
        uiState.aboutToggle = !uiState.aboutToggle;
    }
    if (about.hovered) {
        drawHoverText(frame.hover, "Click to show About Cirelumo");
    }
    if (uiState.aboutToggle) {
        toggleAbout(frame.settings);
        uiState.aboutToggle = false;
    }
}

// On the same line as the last item.
void drawCloseIcon(const FrameContext& frame) {
    ImGui::SameLine();
    const ButtonResult close = drawButton(iconClose.utf8);
    if (close.clicked) {
        frame.services.toggleLifecycleRequest(LifecycleRequest::CloseWindow);
    }
    if (close.hovered) {
        drawHoverText(frame.hover, "Close");
    }
}

struct WindowModeIcon {
    const char* glyph;
    int positioningMode;
    const char* hoverText;
};

// The window-mode icons that apply, in their order, with the close icon on the line of the first.
// The first stands at the window-mode point; when two apply (the window or the simulator in VR),
// the second stands right below it rather than over it, where it could not be clicked.
void drawWindowModeIcons(const FrameContext& frame) {
    const XPLMWindowID id = frame.window.windowId();
    const bool poppedOut = frame.services.windowPoppedOut(id);
    const bool inVr = frame.services.windowInVr(id);
    const bool popOrVr = poppedOut || inVr;
    const bool vrOffer = frame.plugin.inVr && !inVr;

    WindowModeIcon shown[3];
    int count = 0;
    if (vrOffer) {
        shown[count++] = {iconVrWindow.utf8, xplm_WindowVR, "VR window"};
    }
    if (popOrVr) {
        shown[count++] = {iconNormalWindow.utf8, xplm_WindowPositionFree, "Normal window"};
    }
    if (!poppedOut) {
        shown[count++] = {iconExternalWindow.utf8, xplm_WindowPopOut, "External window"};
    }

    const ImVec2 point = frame.layout.at(layout::windowModeIcons);
    for (int i = 0; i < count; ++i) {
        ImGui::SetCursorPos(
            ImVec2(point.x, point.y + static_cast<float>(i) * ImGui::GetFrameHeightWithSpacing()));
        const ButtonResult icon = drawButton(shown[i].glyph);
        if (icon.activated) {
            frame.window.pendingPositioningMode = shown[i].positioningMode;
        }
        if (icon.hovered) {
            drawHoverText(frame.hover, shown[i].hoverText);
        }
        if (i == 0) {
            drawCloseIcon(frame);
        }
    }
    if (frame.window.pendingPositioningMode >= 0) {
        frame.services.schedulePositioning(frame.window.positioningLoopId);
    }
}

// The power-off and restart icons and the answers of their confirmations; false while a
// confirmation is still open (nothing more of the header is drawn then).
bool drawPowerIcons(const FrameContext& frame) {
    ImGui::SetCursorPos(frame.layout.at(layout::powerIcons));
    pushButtonColors(redButton);
    const ButtonResult powerOff = drawButton(iconPower.utf8);
    ImGui::PopStyleColor(3);
    if (powerOff.clicked) {
        uiState.powerOffConfirm = !uiState.powerOffConfirm;
    }
    if (powerOff.hovered) {
        drawHoverText(frame.hover, "Power Off Cirelumo");
    }
    if (uiState.powerOffYes) {
        frame.services.toggleLifecycleRequest(LifecycleRequest::TurnOff);
        uiState.powerOffConfirm = false;
        uiState.powerOffYes = false;
    }
    if (uiState.powerOffNo) {
        uiState.powerOffConfirm = false;
        uiState.powerOffNo = false;
    }

    if (!uiState.powerOffConfirm) {
        ImGui::SameLine();
        pushButtonColors(yellowButton);
        const ButtonResult restart = drawButton(iconRestart.utf8);
        ImGui::PopStyleColor(3);
        if (restart.clicked) {
            uiState.restartConfirm = !uiState.restartConfirm;
        }
        if (restart.hovered) {
            drawHoverText(frame.hover, "Restart Cirelumo");
        }
    }
    if (uiState.restartYes) {
        frame.services.toggleLifecycleRequest(LifecycleRequest::Restart);
        uiState.restartConfirm = false;
        uiState.restartYes = false;
    }
    if (uiState.restartNo) {
        uiState.restartConfirm = false;
        uiState.restartNo = false;
    }
    return !uiState.restartConfirm && !uiState.powerOffConfirm;
}

void drawTitleAndStatus(const FrameContext& frame) {
    ImGui::SetCursorPos(frame.layout.at(layout::title));
    ImGui::SetWindowFontScale(1.75f);
    drawColoredText(themeColor(ThemeSlot::NavWindowingHighlight), titleText);
    ImGui::SetWindowFontScale(1.0f);

    const bool debugging = frame.settings.enableTheDebugger == 1;
    uiState.statusLine = debugging ? debugStatusLine : editionWord;
    ImGui::SetCursorPos(frame.layout.at(layout::statusLine));
    drawColoredText(debugging ? debugStatusColor : themeColor(ThemeSlot::NavWindowingHighlight),
                    uiState.statusLine);
}

void drawPlacementIcons(const FrameContext& frame) {
    // The window host's drag area lies under the drag icon: it has no action of its own.
    ImGui::SetCursorPos(frame.layout.at(layout::dragIcons));
    if (drawButton(iconDrag.utf8).hovered) {
        drawHoverText(frame.hover, "Drag the window");
    }
    ImGui::SameLine();
    const ButtonResult reset = drawButton(iconResetPosition.utf8);
    if (reset.clicked) {
        frame.services.toggleLifecycleRequest(LifecycleRequest::RebuildWindow);
    }
    if (reset.hovered) {
        drawHoverText(frame.hover, "Reset window position");
    }
}

} // namespace

const char* productEditionWord() {
    return editionWord;
}

void drawHeader(const FrameContext& frame) {
    drawClock(frame);
    drawAboutIcon(frame);
    drawWindowModeIcons(frame);
    if (frame.plugin.turnedOff) {
        return;
    }
    if (!drawPowerIcons(frame)) {
        return;
    }
    drawTitleAndStatus(frame);
    drawPlacementIcons(frame);
    drawChrome(frame);
}
