// The start-up splash and the page flow: which page the page area shows (the Settings page with
// its tabs, the warm-up notice, the Power On page, the two confirmations, About).

#include "ui/settings_window/drawn_controls.h"
#include "ui/settings_window/frame_context.h"
#include "ui/settings_window/settings_tabs.h"

#include "assets/assets.h"
#include "core/core.h"
#include "cycle/engine_cycle.h"
#include "ui/host/window_host.h"

#include <string>

namespace {

// The sweep overshoots both ends of the 0..1 bar. Between 1 and 12.1 the bar shows full, and
// between -0.1 and 0 it shows empty; those stretches are the rests.
constexpr float splashProgressHigh = 12.1f;
constexpr float splashProgressLow = -0.1f;
// A window that appears after this much running time stays visible at the hand-over.
constexpr float splashHideRunningTime = 14.0f;

// The tab-selected settings in the order of their tabs; the last set one wins.
const std::uint8_t SettingsValues::*const tabSelectedFlags[] = {
    &SettingsValues::currentButtonTabAtmosphereSelected,
    &SettingsValues::currentButtonTabCloudsSelected,
    &SettingsValues::currentButtonTabWaterSelected,
    &SettingsValues::currentButtonTabScenerySelected,
    &SettingsValues::currentButtonTabWeatherSelected,
    &SettingsValues::currentButtonTabAboutSelected,
};

// All six flags are checked with no early exit, so the last one set wins; for example, Clouds and
// About both set gives 5. If none is set, selectedTab keeps its value from the frame before.
void updateSelectedTab(const SettingsValues& settings) {
    for (int tab = 0; tab < static_cast<int>(std::size(tabSelectedFlags)); ++tab) {
        if (settings.*tabSelectedFlags[tab]) {
            uiState.selectedTab = tab;
        }
    }
}

// The remaining warm-up, as its text, recomputed only when the whole seconds change.
const char* warmUpRemainingText(float remaining) {
    // These statics are shared by every call, so there is one cached text for the whole window.
    static std::string text;
    static int shownSeconds = -1;
    // Truncation makes 3.9 and 3.1 both count as 3, so formatDuration runs once per whole second.
    // The empty check forces formatting on the first call.
    const int seconds = static_cast<int>(remaining);
    if (seconds != shownSeconds || text.empty()) {
        text = formatDuration(remaining);
        shownSeconds = seconds;
    }
    return text.c_str();
}

bool warmUpPassed(const FrameContext& frame) {
    // Both clocks must be strictly past warmUpDelay; at exactly warmUpDelay the notice still
    // shows.
    return frame.clocks.flightTime > warmUpDelay && frame.plugin.startupCountdown > warmUpDelay;
}

void drawWarmUpNotice(const FrameContext& frame) {
    // The plugin's countdown is checked first, so the time shown is whichever clock is still
    // short. If both have passed, remaining stays 0.
    float remaining = 0.0f;
    if (frame.plugin.startupCountdown <= warmUpDelay) {
        remaining = warmUpDelay - frame.plugin.startupCountdown;
    } else if (frame.clocks.flightTime <= warmUpDelay) {
        remaining = warmUpDelay - frame.clocks.flightTime;
    }
    drawText("Applying Cirelumo values please wait...");
    ImGui::SameLine();
    drawText(warmUpRemainingText(remaining));
}

// A question with a red " Yes " and a green " No " button.
struct Confirmation {
    LayoutPoint questionPoint;
    const char* question;
    // The confirmation only toggles these answer flags; drawPowerIcons in the header acts on them
    // and clears them.
    bool UiState::*yes;
    bool UiState::*no;
    bool UiState::*other; // the other confirmation, closed by either answer
};

constexpr Confirmation powerOffConfirmation{layout::powerOffQuestion, "Power Off Cirelumo?",
                                            &UiState::powerOffYes, &UiState::powerOffNo,
                                            &UiState::restartConfirm};
constexpr Confirmation restartConfirmation{layout::restartQuestion, "Restart Cirelumo?",
                                           &UiState::restartYes, &UiState::restartNo,
                                           &UiState::powerOffConfirm};

// The font scale is set back to 1.0 before returning, so anything drawn afterwards is unaffected.
void drawConfirmation(const FrameContext& frame, const Confirmation& confirmation) {
    ImGui::SetCursorPos(frame.layout.at(confirmation.questionPoint));
    ImGui::SetWindowFontScale(2.0f);
    drawText(confirmation.question);
    ImGui::SetCursorPos(frame.layout.at(layout::yesNoButtons));
    ImGui::SetWindowFontScale(1.5f);
    pushButtonColors(redButton);
    const bool yes = drawButton(" Yes ").clicked;
    ImGui::PopStyleColor(3);
    ImGui::SameLine();
    pushButtonColors(greenButton);
    const bool no = drawButton(" No ").clicked;
    ImGui::PopStyleColor(3);
    ImGui::SetWindowFontScale(1.0f);
    if (yes) {
        // Toggled rather than set, so two clicks before the header reads the flag cancel each
        // other. Either answer also clears the other confirmation.
        uiState.*confirmation.yes = !(uiState.*confirmation.yes);
        uiState.*confirmation.other = false;
    }
    if (no) {
        uiState.*confirmation.no = !(uiState.*confirmation.no);
        uiState.*confirmation.other = false;
    }
}

void drawPowerOnPage(const FrameContext& frame) {
    ImGui::SetCursorPos(frame.layout.at(layout::powerOnTitle));
    ImGui::SetWindowFontScale(2.0f);
    drawText("Power On Cirelumo");
    ImGui::SetWindowFontScale(1.0f);
    ImGui::SetCursorPos(frame.layout.at(layout::powerOnIcon));
    ImGui::SetWindowFontScale(1.5f);
    pushButtonColors(greenButton);
    const bool clicked = drawButton(iconPower.utf8).clicked;
    ImGui::PopStyleColor(3);
    ImGui::SetWindowFontScale(1.0f);
    if (clicked) {
        // The flag is acted on in this same frame: TurnOn is requested and the flag cleared, so
        // one click makes one request.
        uiState.powerOnClick = !uiState.powerOnClick;
    }
    if (uiState.powerOnClick) {
        frame.services.toggleLifecycleRequest(LifecycleRequest::TurnOn);
        uiState.powerOnClick = false;
    }
}

} // namespace

void drawSplash(const FrameContext& frame) {
    // The alpha of 0 makes the window background fully transparent.
    uiState.windowBackground = {0.06f, 0.06f, 0.06f, 0.0f}; // transparent during the splash
    if (!frame.plugin.pluginReady) {
        const float period = frameClock.framePeriod.load(std::memory_order_relaxed);
        // The progress moves by the frame period times the step, and the step's sign flips at
        // either bound. For example, with a period of 0.02 and a step of 1, it takes about 610
        // frames to go from -0.1 to 12.1.
        uiState.splashProgress = uiState.splashProgress + period * uiState.splashStep;
        if (uiState.splashProgress >= splashProgressHigh) {
            uiState.splashProgress = splashProgressHigh;
            uiState.splashStep = -uiState.splashStep;
        } else if (uiState.splashProgress <= splashProgressLow) {
            uiState.splashProgress = splashProgressLow;
            uiState.splashStep = -uiState.splashStep;
        }
        // The GUI clamps the fraction: the bar sweeps to full, rests, empties and rests.
        ImGui::SetCursorPos(frame.layout.at(layout::progressBar));
        ImGui::ProgressBar(uiState.splashProgress, ImVec2(-1.1755f, 0.0f), "Starting Cirelumo");
        CLM_RECORD_ITEM(DrawnKind::ProgressBar, "Starting Cirelumo", uiState.splashProgress);
        return;
    }
    // handOverSplash runs every frame, sees this flag, acts on it and clears it.
    uiState.splashHandOver = !uiState.splashHandOver;
    // At or under 14 seconds of running time, the splash ends here and handOverSplash hides the
    // window. Past that, both are left as they are.
    if (frame.plugin.runningTimeReadBack <= splashHideRunningTime) {
        uiState.splashActive = false;
    }
}

void handOverSplash(const FrameContext& frame) {
    if (!uiState.splashHandOver) {
        return;
    }
    if (frame.plugin.runningTimeReadBack <= splashHideRunningTime) {
        frame.services.hideWindow(frame.window.windowId());
    }
    // With this flag set, selectPage leads drawPageArea to the Settings page.
    uiState.settingsPageFlag = true;
    uiState.splashHandOver = false;
}

void drawPageArea(const FrameContext& frame) {
    // While a confirmation is open or the plugin is off, the Settings page is skipped and
    // drawPowerPages alone fills the area.
    if (!uiState.restartConfirm && !uiState.powerOffConfirm && !frame.plugin.turnedOff) {
        if (uiState.splashActive) {
            return;
        }
        if (selectPage(uiState.settingsPageFlag) == settingsPage) {
            drawSettingsPage(frame);
        }
    }
    drawPowerPages(frame);
}

int pageAreaKey(const FrameContext& frame) {
    const SettingsValues& settings = frame.settings;
    const bool chooses[] = {
        settings.currentButtonTabAtmosphereSelected != 0,
        settings.currentButtonTabCloudsSelected != 0,
        settings.currentButtonTabWaterSelected != 0,
        settings.currentButtonTabScenerySelected != 0,
        settings.currentButtonTabWeatherSelected != 0,
        settings.currentButtonTabAboutSelected != 0,
        settings.currentButtonTabWeatherLiveWeatherSelected != 0,
        settings.currentButtonTabWeatherSearchWeatherSelected != 0,
        settings.currentButtonTabWeatherLocalWeatherSelected != 0,
        frame.plugin.turnedOff != 0,
        uiState.powerOffConfirm,
        uiState.restartConfirm,
        uiState.splashActive,
        uiState.settingsPageFlag,
        warmUpPassed(frame),
    };
    // The 15 flags are packed into bits, with the first flag as the highest bit (value 16384) and
    // warmUpPassed as the lowest (value 1). For example, Atmosphere selected with the warm-up
    // passed gives 16385. The largest key, 32767, fits in an int.
    int key = 0;
    for (const bool choice : chooses) {
        key = 2 * key + (choice ? 1 : 0);
    }
    return key;
}

void drawSettingsPage(const FrameContext& frame) {
    // The title is set before the warm-up check, so the warm-up notice also appears under
    // "Settings".
    uiState.pageTitle = "Settings";
    if (warmUpPassed(frame)) {
        updateSelectedTab(frame.settings);
        // About (index 5) has no builder here and gets null, so nothing is drawn; drawPowerPages
        // draws that page.
        if (const TabBuilder builder = tabBuilder(uiState.selectedTab)) {
            builder(frame.rows());
        }
        return;
    }
    drawWarmUpNotice(frame);
}

void drawPowerPages(const FrameContext& frame) {
    // Only one page is drawn, in this order of priority: turned off, the power-off question, the
    // restart question, then About.
    if (frame.plugin.turnedOff) {
        drawPowerOnPage(frame);
    } else if (uiState.powerOffConfirm) {
        drawConfirmation(frame, powerOffConfirmation);
    } else if (uiState.restartConfirm) {
        drawConfirmation(frame, restartConfirmation);
    } else if (!uiState.splashActive && frame.settings.currentButtonTabAboutSelected) {
        drawAboutPage(frame);
    }
}

TabBuilder tabBuilder(int selectedTab) {
    static constexpr TabBuilder builders[] = {drawAtmosphereTab, drawCloudsTab, drawWaterTab,
                                              drawSceneryTab, drawWeatherTab};
    // An index outside 0..4 gives null instead of reading past the table.
    if (selectedTab < 0 || selectedTab >= static_cast<int>(std::size(builders))) {
        return nullptr;
    }
    return builders[selectedTab];
}
