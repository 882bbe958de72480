#pragma once
// The simulated simulator's screen, windows, input and screenshots, for tests and tools. Global
// desktop coordinates are boxels with y growing upwards; the screen is measured in pixels, and
// one boxel is "sim/graphics/misc/user_interface_scale" pixels wide (at least 1).
//
// Main thread only, like the rest of simhost.h.

#include "XPLMDefs.h"
#include "XPLMDisplay.h"

#include <cstdint>
#include <string>
#include <vector>

namespace simhost {

// ---- Screen ----
// Resizes the simulator's main window in pixels (1920 x 1080 after reset); also sets
// "sim/graphics/view/window_width" and "window_height". Throws std::invalid_argument below 64 x 64
// or above 8192 x 8192.
void setScreenSize(int widthPixels, int heightPixels);
int screenWidth();
int screenHeight();
// The interface scale in force: the dataref, raised to 1.
float interfaceScale();

// ---- Windows ----
struct WindowInfo {
    XPLMWindowID id = nullptr;
    int serial = 0; // 1 for the first window since reset; never reused
    XPLMPluginID owner = 0;
    std::string title;
    bool alive = false; // not destroyed
    bool visible = false;
    int left = 0, top = 0, right = 0, bottom = 0; // global boxels
    int positioningMode = 0;
    bool poppedOut = false;
    bool inVr = false;
    int layer = 0;
    int decoration = 0;
    bool hasKeyboardFocus = false;
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    std::uint64_t draws = 0; // draw callbacks so far
};
// Every window created since reset, in creation order, destroyed ones included.
std::vector<WindowInfo> windows();
// The live window with that title (the most recent one); a default WindowInfo when none.
WindowInfo windowTitled(const std::string& title);

// ---- Input, delivered at once as the simulator delivers it ----
// Buttons: 0 left, 1 right. A press goes to the topmost visible window under the pointer inside
// the simulator; drags and the release go to the window that took the press.
void mouseDown(int x, int y, int button = 0);
void mouseDrag(int x, int y, int button = 0);
void mouseUp(int x, int y, int button = 0);
void mouseWheel(int x, int y, int clicks, int axis = 0);
// Moves the pointer; each frame the window under it gets a cursor callback.
void movePointer(int x, int y);
// A key event to the window with keyboard focus (flags as XPLMKeyFlags; the down or up bit is
// added here).
void keyDown(char key, int virtualKey, int flags = 0);
void keyUp(char key, int virtualKey, int flags = 0);
// As a user does it: the press, a frame, the release, a frame (runs two frames).
void click(int x, int y, int button = 0);

// ---- Drawing and screenshots ----
// Each frame calls the draw callback of every visible window, with an offscreen Mesa OpenGL
// context current: inside the simulator's screen back to front, popped-out and VR windows each on
// a surface of its own, which leaves them out of the screen's image. Pixels are made only in frames
// that want them (a "screenshot" action, the next frame after drawPixelsThisFrame, or every frame
// after setPixelsEveryFrame(true)); in other frames the OpenGL calls run with rasterization
// switched off, which is far cheaper.
void drawPixelsThisFrame(); // the next frame to draw makes pixels
// Calls one window's draw callback at once, in the state a frame gives it, without pixels and
// without the flush that ends a frame: the cost a plug-in's window adds to a frame (benchmarks).
void drawWindowNow(XPLMWindowID id);
void setPixelsEveryFrame(bool on);
// The pixels of the last frame, top row first, RGB (empty when that frame made none); the whole
// screen or one window.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    // {r, g, b} at a pixel, row 0 at the top.
    std::uint32_t at(int x, int y) const;
};
Image captureScreen();
// One window: the part of the screen it covers (its global geometry in pixels), or, popped out
// or in VR, its own surface.
Image captureWindow(const WindowInfo& window);
// Writes a PNG; false (with a host log line) when it cannot.
bool writePng(const Image& image, const std::string& path);
// Where the scenario's "screenshot" files go (the simulator root's "screenshots" folder unless
// set, or --screenshots DIR).
void setScreenshotDirectory(const std::string& dir);
std::string screenshotDirectory();
// Files written by "screenshot" actions since reset.
std::vector<std::string> screenshotsWritten();

} // namespace simhost
