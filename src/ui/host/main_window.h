#pragma once
// The plug-in's window and everything that sizes and places it: the window list, the shared font
// atlas, the main window's id, the screen watcher's state, the default window rectangle.
// Main thread only.

#include "XPLMDisplay.h"

#include <cstdint>
#include <memory>
#include <vector>

class CireluWidget;
class ImgFontAtlas;

// Owns every plug-in window; emptying it destroys them.
extern std::vector<std::shared_ptr<CireluWidget>> windowList;
// The atlas windows created from now on use; empty before createFontAtlas and after
// releaseFontAtlas.
extern std::shared_ptr<ImgFontAtlas> sharedFontAtlas;
// The main window's simulator id, stored by the window at the start of each draw and cleared
// when that window is destroyed: it never names a destroyed window.
extern XPLMWindowID mainWindowId;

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
constexpr const char* textFontPath = "./Resources/fonts/Roboto-Regular.ttf";

// The default window rectangle in global boxels (y up): about 0.55 x 0.5 of the screen divided
// by the interface scale, clamped to 16:9 and centred in that box. While tracing is on it also
// writes clmDebugSB.txt.
void computeWindowRect(int& left, int& top, int& right, int& bottom);
// The size of the atlas font and the spacing base of the layout: 13 at 1920 x 1080.
float fontSizeBase();
void writeScreenDebugFile(int screenLeft, int screenTop, int screenRight, int screenBottom,
                          int screenWidth, int screenHeight);

// A new shared atlas: the simulator's text font (the library's built-in font when the file
// cannot be used) with the ten icon glyphs merged in, sized from the default rectangle.
void createFontAtlas();
void releaseFontAtlas();
// A CireluWidget at the default rectangle, shown, appended to windowList (the core passes 2, 1).
void createMainWindow(int decoration, int layer);
// The rebuild of the main window: save the settings when ready, empty windowList, release and
// create the atlas, createMainWindow(2, 1), load the settings when ready.
void recreateMainWindow();
// The window of windowList that mainWindowId names, or null.
CireluWidget* findMainWindow();
