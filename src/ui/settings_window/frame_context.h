#pragma once
// What every part of one frame of the settings window works with.

#include "ui/settings_window/rows.h"
#include "ui/settings_window/settings_window_services.h"
#include "ui/settings_window/window_layout.h"

#include "core/core.h"

class CireluWidget;

struct FrameContext {
    const SettingsWindowServices& services;
    SettingsValues& settings;
    const PluginState& plugin;
    CireluWidget& window;
    WindowLayout layout;
    SimulatorClocks clocks;
    HoverLine hover; // the window's draw list and tooltipLine

    RowContext rows() const {
        return RowContext{settings, services.manualPending, layout, hover, &services};
    }
};

// The parts of one frame, in their order (settings_window.cpp runs them).
void drawSplash(const FrameContext& frame);     // while the splash is shown
void handOverSplash(const FrameContext& frame); // every frame
void drawPageArea(const FrameContext& frame);   // inside the page area
// What chooses the page of the page area, as one number: each page has a page area of its own,
// whose scroll position and height never reach another page's first frame.
int pageAreaKey(const FrameContext& frame);
void drawSettingsPage(const FrameContext& frame);
void drawPowerPages(const FrameContext& frame); // power on, confirmations, About
void drawAboutPage(const FrameContext& frame);
void drawHeader(const FrameContext& frame); // header, then the chrome
void drawChrome(const FrameContext& frame);

// The fixed product word of the status line and the About page.
const char* productEditionWord();
