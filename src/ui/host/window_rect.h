#pragma once
// The default window rectangle, computed from the simulator's screen and interface scale; every
// position and size of the window's layout is a fraction of it. Main thread only.

#include <cstdint>

struct ScreenMetrics {
    float uiScale = 1.0f; // the simulator's interface scale, never below 1
    float lastUiScale = 1.0f;
    int cachedWindowWidth = 1920;
    int cachedWindowHeight = 1080;
    // The screen watcher's debounce, per watched quantity; the full reset clears all six.
    std::uint8_t widthSeen = 0, heightSeen = 0, scaleSeen = 0;
    std::uint8_t widthJustRebuilt = 0, heightJustRebuilt = 0, scaleJustRebuilt = 0;
    // The rectangle of the last computeWindowRect made while tracing (for clmDebugSB.txt).
    int interfaceLeft = 0, interfaceTop = 0, interfaceRight = 0, interfaceBottom = 0;
};
extern ScreenMetrics screenMetrics;

constexpr const char* screenDebugFilePath = "./Resources/plugins/Cirelumo/clmDebugSB.txt";

// The default window rectangle in global boxels (y up): about 0.55 x 0.5 of the screen divided
// by the interface scale, clamped to 16:9 and centred in that box. While tracing is on it also
// writes clmDebugSB.txt.
void computeWindowRect(int& left, int& top, int& right, int& bottom);
// The size of the atlas font and the spacing base of the layout: 13 at 1920 x 1080.
float fontSizeBase();
// Rewrites clmDebugSB.txt with the screen bounds, never through a link (core/debug_file.h).
void writeScreenDebugFile(int screenLeft, int screenTop, int screenRight, int screenBottom,
                          int screenWidth, int screenHeight);
