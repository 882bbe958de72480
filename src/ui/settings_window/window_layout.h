#pragma once
// The layout of the settings window: every position and size is a fixed fraction of the default
// window rectangle (computeWindowRect), so the window scales with the screen and the interface
// scale. Points are GUI cursor positions or draw-list points from the window's top-left corner.

#include <imgui.h>

// A point at (W / xDivisor, H / yDivisor) of the default rectangle's width W and height H.
struct LayoutPoint {
    float xDivisor;
    float yDivisor;
};

namespace layout {
constexpr LayoutPoint progressBar{25.0f, 1.85f};
constexpr LayoutPoint pageArea{25.0f, 5.0f};
constexpr LayoutPoint pageAreaSize{1.0869565f, 1.5f}; // the size, as divisors of W and H
constexpr LayoutPoint powerOnTitle{2.69f, 4.25f};
constexpr LayoutPoint powerOnIcon{2.23f, 3.25f};
constexpr LayoutPoint powerOffQuestion{2.75f, 4.25f};
constexpr LayoutPoint restartQuestion{2.65f, 4.25f};
constexpr LayoutPoint yesNoButtons{2.375f, 3.25f};
constexpr LayoutPoint clock{1.4f, 25.0f};
constexpr LayoutPoint aboutIcon{1.135f, 30.0f};
constexpr LayoutPoint windowModeIcons{1.1f, 30.0f};
constexpr LayoutPoint powerIcons{1.1f, 1.08f};
constexpr LayoutPoint title{10.625f, 28.0f};
constexpr LayoutPoint statusLine{4.2f, 20.0f};
constexpr LayoutPoint dragIcons{50.0f, 30.0f};
constexpr LayoutPoint themeButtons{2.5f, 1.1f};
constexpr LayoutPoint lowerSeparatorStart{32.5f, 1.13f};
constexpr LayoutPoint lowerSeparatorEnd{1.1f, 1.13f};
constexpr LayoutPoint tabBar{32.5f, 1.125f};
constexpr LayoutPoint weatherSubTabBar{3.2f, 9.0f};
constexpr LayoutPoint presetsCombo{1.225f, 9.0f};
constexpr LayoutPoint presetButtons{1.375f, 9.0f};
constexpr LayoutPoint pageTitle{32.5f, 9.0f};
constexpr LayoutPoint upperSeparatorStart{32.5f, 6.75f};
constexpr LayoutPoint upperSeparatorEnd{1.1f, 6.75f};
constexpr LayoutPoint transparency{1.425f, 1.125f};
constexpr LayoutPoint tooltipLine{40.0f, 1.0525f};
} // namespace layout

// The default rectangle of this frame and the sizes derived from it.
struct WindowLayout {
    float w = 0.0f;            // width of the default window rectangle
    float h = 0.0f;            // its height
    float childWidth = 0.0f;   // width of the page area: W / 1.0869565
    float fontSizeBase = 0.0f; // the atlas font's size; the spacing base of the section switches

    ImVec2 at(LayoutPoint point) const { return ImVec2(w / point.xDivisor, h / point.yDivisor); }
};

// From computeWindowRect, once per frame.
WindowLayout currentWindowLayout();
