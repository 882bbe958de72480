#pragma once
// ImgWindow: one simulator window hosting one GUI context. It feeds the simulator's mouse, wheel
// and keys into its context, builds a GUI frame whenever the simulator draws the window, renders
// it with the fixed-function OpenGL pipeline, moves and edge-resizes a self-decorated window, and
// carries the window into and out of VR. A subclass supplies the contents (drawContents).
//
// Main thread only. Every callback makes the window's own context current first, and no
// exception leaves a callback: a failure of the GUI library (its assertions raise
// "Cirelu assertion failed: ...") or of the contents is logged once, the window's GUI context is
// rebuilt and the window is hidden.

#include "XPLMDisplay.h"

#include <imgui.h>
#include <memory>
#include <string>

class ImgFontAtlas;

class ImgWindow {
public:
    // Creates the GUI context and the simulator window, hidden. Geometry in global boxels.
    ImgWindow(int left, int top, int right, int bottom, int decoration, int layer);
    virtual ~ImgWindow();
    ImgWindow(const ImgWindow&) = delete;
    ImgWindow& operator=(const ImgWindow&) = delete;

    // Showing first places the window for VR: into VR while the simulator's VR is on, out of it
    // when it is still there with VR off. The visibility changes only when it differs and, when
    // showing, only when mayShow allows it.
    virtual void setVisible(bool visible);
    bool isVisible() const;

    XPLMWindowID windowId() const { return windowHandle; }
    ImGuiContext* context() const { return guiContext; }
    const std::string& windowTitle() const { return title; }

    // Where the window actually is: the OS geometry when popped out, (0, height, width, 0) from
    // the VR size when in VR, else the global geometry.
    void currentGeometry(int& left, int& top, int& right, int& bottom) const;
    // Neither popped out nor in VR.
    bool isDockedInSim() const;
    // The area (GUI coordinates: origin top-left, y down) from which a drag moves the window.
    void setDragArea(int left, int top, int right, int bottom);
    void setResizeLimits(int minWidth, int minHeight, int maxWidth, int maxHeight);
    void setTitle(const std::string& newTitle);
    // Entering VR: the window goes into VR unless it is popped out.
    void moveIntoVr();
    // Leaving VR: a window in VR returns to free positioning at the given rectangle.
    void moveOutOfVr(int left, int top, int right, int bottom);

protected:
    virtual int extraWindowFlags() { return 0; }
    // One call per drawn frame, between the GUI window's begin and end, with the window's context
    // current and the GUI window covering the whole simulator window.
    virtual void drawContents() = 0;
    virtual void postRender() {}
    virtual bool mayShow() { return true; }

    std::shared_ptr<ImgFontAtlas> fontAtlas;
    float modelviewMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float projectionMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int viewport[4] = {0, 0, 0, 0};
    std::string title;
    XPLMWindowID windowHandle = nullptr;
    ImGuiContext* guiContext = nullptr;
    int fontTexture = 0;
    int top = 0, bottom = 0, left = 0, right = 0;
    int layer = 0;
    bool backspaceReleasePending = false;
    bool selfDecorated = false;
    int minWidth = 100, minHeight = 100, maxWidth = 2147483647, maxHeight = 2147483647;
    int dragLeft = -1, dragTop = -1, dragRight = -1, dragBottom = -1;
    int lastMouseX = -1, lastMouseY = -1;
    struct DragState {
        bool moving = false, resizeLeft = false, resizeTop = false, resizeRight = false,
             resizeBottom = false;
        bool any() const {
            return moving || resizeLeft || resizeTop || resizeRight || resizeBottom;
        }
    } dragState;

private:
    static void onDraw(XPLMWindowID id, void* refcon);
    static int onMouseClick(XPLMWindowID id, int x, int y, XPLMMouseStatus status, void* refcon);
    static int onRightClick(XPLMWindowID id, int x, int y, XPLMMouseStatus status, void* refcon);
    static void onKey(XPLMWindowID id, char key, XPLMKeyFlags flags, char virtualKey, void* refcon,
                      int losingFocus);
    static XPLMCursorStatus onCursor(XPLMWindowID id, int x, int y, void* refcon);
    static int onMouseWheel(XPLMWindowID id, int x, int y, int wheel, int clicks, void* refcon);

    void createGuiContext();
    void destroyGuiContext();
    void drawFrame();
    int handleClick(int x, int y, XPLMMouseStatus status, int button);
    void handleRightClick(int x, int y, XPLMMouseStatus status);
    void handleKey(char key, XPLMKeyFlags flags, char virtualKey, int losingFocus);
    void renderDrawData(ImDrawData* drawData);
    void toGuiSpace(int x, int y, float& guiX, float& guiY) const;
    // During a drag: a position outside the window (no position) becomes the raw GUI
    // coordinates, which may lie outside the window.
    void followPointerOutside(int x, int y, float& guiX, float& guiY) const;
    void toNativePixels(int x, int y, int& pixelX, int& pixelY) const;
    // Contains a failure inside a callback: one log line; a failed draw rebuilds the GUI context
    // and hides the window.
    void recoverFromFailure(const char* callback, const char* what, bool duringDraw);
};
