#pragma once
// The host's window records, shared by its window, drawing, input and screenshot modules.
// Internal to simhost; tests and tools use host_windows.h.

#include "XPLMDisplay.h"
#include "host_windows.h"

#include <cstdint>
#include <string>
#include <vector>

namespace simhost {

// A window record. Records live in a pool that is never freed, so that a stale id is caught
// (and reported) instead of read after free.
struct Window {
    std::uint32_t magic = 0;
    int serial = 0;
    bool alive = false;
    XPLMPluginID owner = 0;
    XPLMDrawWindow_f draw = nullptr;
    XPLMHandleMouseClick_f leftClick = nullptr;
    XPLMHandleMouseClick_f rightClick = nullptr;
    XPLMHandleKey_f key = nullptr;
    XPLMHandleCursor_f cursor = nullptr;
    XPLMHandleMouseWheel_f wheel = nullptr;
    void* refcon = nullptr;
    int left = 0, top = 0, right = 0, bottom = 0; // global boxels
    bool visible = false;
    int decoration = 0;
    int layer = 0;
    int mode = xplm_WindowPositionFree;
    int osLeft = 0, osTop = 0, osRight = 0, osBottom = 0; // while popped out, OS pixels
    int minWidth = 0, minHeight = 0, maxWidth = 0x7fffffff, maxHeight = 0x7fffffff;
    std::string title;
    std::uint64_t stackOrder = 0; // larger is nearer the front within a layer
    std::uint64_t draws = 0;
};
constexpr std::uint32_t windowMagic = 0x57494E44; // "WIND"

struct WindowSystem {
    std::vector<Window*> windows; // since reset, in creation order
    Window* focus = nullptr;      // keyboard focus; null: the simulator has it
    Window* mouseCapture = nullptr;
    int captureButton = -1;
    bool pointerKnown = false;
    int pointerX = 0, pointerY = 0;
    int screenWidth = 1920, screenHeight = 1080; // pixels
    std::uint64_t nextStackOrder = 1;
    int nextSerial = 1;
};
WindowSystem& windowSystem();

// The live record of an id; reports an error naming the function for null, stale or foreign ids.
Window* liveWindow(XPLMWindowID id, const char* function);
bool inSimulatorScreen(const Window& window); // not popped out, not in VR
bool poppedOut(const Window& window);
bool inVr(const Window& window);
bool vrEnabled();
// Visible windows of enabled plug-ins, back to front.
std::vector<Window*> drawOrder();
// The topmost visible window inside the simulator that holds the point (edges included).
Window* windowAt(int x, int y);
void bringToFront(Window& window);
// Tells a window it lost the keyboard, unless its plug-in is not there to hear it.
void notifyFocusLost(Window* window);
WindowInfo describe(const Window& window);
// The screen in global boxels: (0, height / scale) to (width / scale, 0).
int screenWidthBoxels();
int screenHeightBoxels();

// Drawing (graphics.cpp): makes the host's OpenGL context current; false when there is none. The
// world's reset makes it, before any plug-in starts.
bool ensureGlContext();
// Waits for the last frame's drawing to land in the framebuffer.
void finishDrawing();
// The framebuffer of the simulator's screen: width x height RGBA, top row first; it holds the
// last frame only when screenPixelsDrawn().
const std::vector<std::uint8_t>& screenPixels();
bool screenPixelsDrawn();
// The image of a window drawn outside the screen (popped out or in VR) in the last frame, when
// that frame made pixels; null otherwise.
const Image* imageDrawnElsewhere(int serial);

void installWindows();
void installGraphics();
void installInput();
void installScreenshots();
void releaseWindowsOf(XPLMPluginID id);

} // namespace simhost
