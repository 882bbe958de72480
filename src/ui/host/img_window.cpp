// ImgWindow: construction, the six simulator callbacks and the window's placement. Rendering is
// in img_window_render.cpp.

#include "ui/host/img_window.h"
#include "ui/host/gui_assert.h"
#include "ui/host/gui_style.h"
#include "ui/host/host_log.h"
#include "ui/host/img_font_atlas.h"
#include "ui/host/shared_font_atlas.h"
#include "ui/host/view_datarefs.h"
#include "ui/host/window_rect.h"

#include "simdata/simdata.h"

#include "XPLMDataAccess.h"
#include "XPLMGraphics.h"

#include <GL/gl.h>
#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <exception>

namespace {

// GUI key: the simulator's virtual key code. The keypad's Enter is 0xBC in the simulator's codes
// (0xBB is its main Enter key).
constexpr struct {
    // The GUI key whose io.KeyMap slot this entry fills.
    ImGuiKey key;
    // The simulator virtual key code stored in that slot; handleKey indexes io.KeysDown by the
    // same code.
    int code;
} keyMap[] = {
    {ImGuiKey_Tab, 0x09},         {ImGuiKey_LeftArrow, 0x25}, {ImGuiKey_RightArrow, 0x27},
    {ImGuiKey_UpArrow, 0x26},     {ImGuiKey_DownArrow, 0x28}, {ImGuiKey_PageUp, 0x21},
    {ImGuiKey_PageDown, 0x22},    {ImGuiKey_Home, 0x24},      {ImGuiKey_End, 0x23},
    {ImGuiKey_Insert, 0x2D},      {ImGuiKey_Delete, 0x2E},    {ImGuiKey_Backspace, 0x08},
    {ImGuiKey_Space, 0x20},       {ImGuiKey_Enter, 0x0D},     {ImGuiKey_Escape, 0x1B},
    {ImGuiKey_KeyPadEnter, 0xBC}, {ImGuiKey_A, 0x41},         {ImGuiKey_C, 0x43},
    {ImGuiKey_V, 0x56},           {ImGuiKey_X, 0x58},         {ImGuiKey_Y, 0x59},
    {ImGuiKey_Z, 0x5A},
};
// Exactly one entry per GUI key, so createGuiContext fills every KeyMap slot.
static_assert(sizeof(keyMap) / sizeof(keyMap[0]) == ImGuiKey_COUNT, "every GUI key is mapped");

// Codes used to index io.KeysDown directly in drawFrame and handleKey; they match the table's
// Backspace and Escape entries.
constexpr int backspaceKey = 0x08;
constexpr int escapeKey = 0x1B;

// A GUI coordinate as an integer; "no position" (the lowest float) as -1.
int guiInteger(float value) {
    // Any negative value, including -FLT_MAX from toGuiSpace, becomes -1; others are cut toward
    // zero, e.g. 12.7 gives 12.
    return value < 0.0f ? -1 : static_cast<int>(value);
}

// Keeps high - low within the limits: the low end gives way when it is the edge being dragged,
// otherwise the high end does.
void clampSpan(int& low, int& high, bool movingLow, int minimum, int maximum) {
    // Example: low 10, high 50, minimum 100: dragging low sets low to -50; dragging high sets high
    // to 110.
    if (high - low < minimum) {
        if (movingLow) {
            low = high - minimum;
        } else {
            high = low + minimum;
        }
    }
    // The maximum is applied after the minimum, so if the minimum exceeds the maximum, the maximum
    // wins.
    if (high - low > maximum) {
        if (movingLow) {
            low = high - maximum;
        } else {
            high = low + maximum;
        }
    }
}

} // namespace

const ViewDatarefs& viewDatarefs() {
    // The lookups run once, on the first call; later calls return the same cached handles.
    static const ViewDatarefs refs = [] {
        ViewDatarefs found;
        found.vrEnabled = XPLMFindDataRef("sim/graphics/VR/enabled");
        found.modelviewMatrix = XPLMFindDataRef("sim/graphics/view/modelview_matrix");
        found.viewport = XPLMFindDataRef("sim/graphics/view/viewport");
        found.projectionMatrix = XPLMFindDataRef("sim/graphics/view/projection_matrix");
        found.frameratePeriod = XPLMFindDataRef("sim/time/framerate_period");
        return found;
    }();
    return refs;
}

ImgWindow::ImgWindow(int left_, int top_, int right_, int bottom_, int decoration, int layer_) {
    // The library's assertions become exceptions, which the callbacks' guards catch.
    guiAssertionsRaiseExceptions();
    // When no shared atlas exists, createGuiContext builds a private font texture instead.
    fontAtlas = sharedFontAtlas;
    left = left_;
    top = top_;
    right = right_;
    bottom = bottom_;
    layer = layer_;
    selfDecorated = decoration == xplm_WindowDecorationSelfDecorated;
    if (fontAtlas) {
        // The shared texture must exist before createGuiContext copies its textureId into
        // fontTexture.
        fontAtlas->bindTexture();
    }
    createGuiContext();
    // Makes the dataref lookups happen now rather than during the first draw.
    viewDatarefs();

    XPLMCreateWindow_t params{};
    params.structSize = sizeof(params);
    params.left = left;
    params.top = top;
    params.right = right;
    params.bottom = bottom;
    // Created hidden; setVisible shows it.
    params.visible = 0;
    params.drawWindowFunc = onDraw;
    params.handleMouseClickFunc = onMouseClick;
    params.handleKeyFunc = onKey;
    params.handleCursorFunc = onCursor;
    params.handleMouseWheelFunc = onMouseWheel;
    // Each static callback casts refcon back to this object; the destructor destroys the simulator
    // window, so its callbacks end with the object.
    params.refcon = this;
    params.decorateAsFloatingWindow = decoration;
    params.layer = layer;
    params.handleRightClickFunc = onRightClick;
    windowHandle = XPLMCreateWindowEx(&params);
}

ImgWindow::~ImgWindow() {
    // Closing the context can throw, because assertions raise exceptions; a destructor must not
    // let that escape, so the failure is only logged.
    try {
        destroyGuiContext();
    } catch (const std::exception& e) {
        logWindowHostLine(std::string("a window's GUI context failed to close: ") + e.what());
    } catch (...) {
        logWindowHostLine("a window's GUI context failed to close");
    }
    if (windowHandle) {
        XPLMDestroyWindow(windowHandle);
        windowHandle = nullptr;
    }
}

void ImgWindow::createGuiContext() {
    // With the shared atlas, the context uses that atlas; with null, the library creates a default
    // atlas of its own.
    guiContext = ImGui::CreateContext(fontAtlas ? &fontAtlas->atlas : nullptr);
    ImGui::SetCurrentContext(guiContext);
    applyStyleDefaults(ImGui::GetStyle());

    ImGuiIO& io = ImGui::GetIO();
    // Maps every GUI key to its simulator code, so io.KeysDown is indexed by the simulator's
    // virtual key codes.
    for (const auto& entry : keyMap) {
        io.KeyMap[entry.key] = entry.code;
    }
    if (fontAtlas) {
        fontTexture = fontAtlas->textureId;
    } else {
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        // A private atlas is uploaded as alpha only, so glyph coverage becomes alpha and the
        // vertex colour supplies RGB.
        io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
        XPLMGenerateTextureNumbers(&fontTexture, 1);
        XPLMBindTexture2d(fontTexture, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, width, height, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                     pixels);
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(fontTexture)));
    }
    // The library does no edge resizing itself (handleClick does it), and a drag moves a GUI
    // window only by its title bar.
    io.ConfigMacOSXBehaviors = false;
    io.ConfigWindowsResizeFromEdges = false;
    io.ConfigWindowsMoveFromTitleBarOnly = true;
}

void ImgWindow::destroyGuiContext() {
    // Nothing to do without a context, e.g. after a failed rebuild in recoverFromFailure.
    if (!guiContext) {
        return;
    }
    // The style lookup and the library's teardown act on the current context, so this window's
    // context must be current.
    ImGui::SetCurrentContext(guiContext);
    // Only a private texture is deleted here; the shared atlas deletes its own.
    if (!fontAtlas && fontTexture) {
        const GLuint texture = static_cast<GLuint>(fontTexture);
        glDeleteTextures(1, &texture);
        fontTexture = 0;
    }
    forgetThemeColors(&ImGui::GetStyle());
    ImGuiContext* context = guiContext;
    // Cleared before DestroyContext, so if that throws, the window already counts as having no
    // GUI.
    guiContext = nullptr;
    ImGui::DestroyContext(context);
}

void ImgWindow::recoverFromFailure(const char* callback, const char* what, bool duringDraw) {
    logWindowHostLine("the window \"" + title + "\" failed in its " + callback +
                      " and is closed: " + what);
    if (fontAtlas) {
        fontAtlas->atlas.Locked = false; // a frame cut short leaves the shared atlas locked
    }
    // A draw cut short leaves the GUI context inside a frame: start over with a fresh one.
    if (duringDraw && guiContext) {
        ImGui::SetCurrentContext(guiContext);
        // The ini file setting is carried across the rebuild; a fresh context would otherwise go
        // back to the library's default.
        const char* iniFile = ImGui::GetIO().IniFilename;
        try {
            destroyGuiContext();
            createGuiContext();
            ImGui::GetIO().IniFilename = iniFile;
        } catch (...) {
            guiContext = nullptr; // no GUI any more; the callbacks leave the window alone
        }
    }
    // The failed window is hidden in every case, whether or not its context was rebuilt.
    if (windowHandle) {
        XPLMSetWindowIsVisible(windowHandle, 0);
    }
}

void ImgWindow::onDraw(XPLMWindowID, void* refcon) {
    auto* self = static_cast<ImgWindow*>(refcon);
    // A window whose context could not be rebuilt draws nothing.
    if (!self->guiContext) {
        return;
    }
    // duringDraw is true here, so a failure replaces the context that was left inside a half-built
    // frame.
    guardCallbackWith([self](const char* what) { self->recoverFromFailure("drawing", what, true); },
                      0,
                      [&] {
                          self->drawFrame();
                          return 0;
                      });
}

void ImgWindow::drawFrame() {
    ImGui::SetCurrentContext(guiContext);
    // The geometry is reread each frame, so a move or resize made through the simulator shows in
    // the next frame.
    XPLMGetWindowGeometry(windowHandle, &left, &top, &right, &bottom);
    ImGuiIO& io = ImGui::GetIO();
    const float period = XPLMGetDataf(viewDatarefs().frameratePeriod);
    // A period of zero or less keeps the previous DeltaTime, because the library needs a positive
    // one.
    if (period > 0.0f) {
        io.DeltaTime = period;
    }
    // Clamped at 0 so an inverted rectangle gives an empty display. Example: left 100, right 500,
    // top 700, bottom 400 gives 400 by 300.
    io.DisplaySize = ImVec2(static_cast<float>(std::max(0, right - left)),
                            static_cast<float>(std::max(0, top - bottom)));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);

    ImGui::NewFrame();
    // The one GUI window is pinned at the top-left and sized to the whole display every frame.
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f), ImGuiCond_Always, ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(io.DisplaySize, ImGuiCond_Always);
    // An empty title falls back to a hidden-label name, because Begin needs a non-empty one.
    ImGui::Begin(title.empty() ? "##ImgWindow" : title.c_str(), nullptr,
                 extraWindowFlags() | ImGuiWindowFlags_NoTitleBar |
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_HorizontalScrollbar);
    drawContents();
    ImGui::End();

    // Keyboard focus follows the GUI: it is taken while a text field wants input and released once
    // none does.
    const bool hasFocus = XPLMHasKeyboardFocus(windowHandle) != 0;
    if (io.WantTextInput && !hasFocus) {
        XPLMTakeKeyboardFocus(windowHandle);
    } else if (!io.WantTextInput && hasFocus) {
        XPLMTakeKeyboardFocus(nullptr);
        // After focus is released, the key-up events no longer come here, so every held key is
        // cleared to keep none stuck down.
        for (bool& key : io.KeysDown) {
            key = false;
        }
    }

    // Made current again before Render, whatever drawContents left current.
    ImGui::SetCurrentContext(guiContext);
    ImGui::Render();
    renderDrawData(ImGui::GetDrawData());
    postRender();
    // The deferred backspace release waits until a frame has seen the press; see handleKey.
    if (backspaceReleasePending) {
        io.KeysDown[backspaceKey] = false;
        backspaceReleasePending = false;
    }
}

void ImgWindow::toGuiSpace(int x, int y, float& guiX, float& guiY) const {
    // Simulator y grows upward and GUI y downward. Example: top 700, y 650 gives GUI y 50.
    const int gx = x - left;
    const int gy = top - y;
    // A point outside the window (edges count as inside) becomes -FLT_MAX, the library's marker
    // for no mouse position.
    if (gx < 0 || gx > right - left || gy < 0 || gy > top - bottom) {
        guiX = -FLT_MAX;
        guiY = -FLT_MAX;
    } else {
        guiX = static_cast<float>(gx);
        guiY = static_cast<float>(gy);
    }
}

void ImgWindow::followPointerOutside(int x, int y, float& guiX, float& guiY) const {
    // Only a position marked as outside is replaced; an inside one stays as toGuiSpace set it.
    if (guiX == -FLT_MAX) {
        guiX = static_cast<float>(x - left);
        guiY = static_cast<float>(top - y);
    }
}

int ImgWindow::onMouseClick(XPLMWindowID, int x, int y, XPLMMouseStatus status, void* refcon) {
    auto* self = static_cast<ImgWindow*>(refcon);
    if (!self->guiContext) {
        // With no GUI the click is still consumed, returning 1 as the guarded path does.
        return 1;
    }
    return guardCallbackWith(
        [self](const char* what) { self->recoverFromFailure("mouse handling", what, false); }, 1,
        [&] { return self->handleClick(x, y, status, 0); });
}

int ImgWindow::handleClick(int x, int y, XPLMMouseStatus status, int button) {
    ImGui::SetCurrentContext(guiContext);
    ImGuiIO& io = ImGui::GetIO();
    toGuiSpace(x, y, io.MousePos.x, io.MousePos.y);
    const int gx = guiInteger(io.MousePos.x);
    const int gy = guiInteger(io.MousePos.y);
    // The movement since the last recorded position; used only after a press has recorded
    // lastMouseX and lastMouseY.
    const int dx = x - lastMouseX;
    const int dy = y - lastMouseY;

    if (status == xplm_MouseDown) {
        io.MouseDown[button] = true;
        // Each press starts with no move and no resize.
        dragState = DragState();
        // Moves and edge resizes happen only for a left press inside the window while it is docked
        // in the simulator.
        if (button == 0 && isDockedInSim() && gx >= 0 && gy >= 0) {
            // The drag area counts only when it is set (non-negative, with right beyond left) and
            // the press falls inside it, edges included.
            if (dragLeft >= 0 && dragTop >= 0 && dragRight > dragLeft && dragBottom >= dragTop &&
                gx >= dragLeft && gx <= dragRight && gy >= dragTop && gy <= dragBottom) {
                dragState.moving = true;
            } else if (selfDecorated) {
                int rectLeft = 0, rectTop = 0, rectRight = 0, rectBottom = 0;
                computeWindowRect(rectLeft, rectTop, rectRight, rectBottom);
                // The grab bands scale with computeWindowRect's rectangle, with integer division
                // first. Example: rectLeft 0, rectBottom 1080 gives side 30 and topMargin 10.
                const double side = (rectBottom / 36) + rectLeft / 57.6;
                const double topMargin = (rectBottom / 108) + rectLeft / 172.8;
                const int width = right - left;
                const int height = top - bottom;
                // A press in a corner sets two flags, so both edges move together.
                dragState.resizeLeft = gx <= side;
                dragState.resizeTop = gy <= topMargin;
                dragState.resizeRight = gx >= width - side;
                dragState.resizeBottom = gy >= height - side;
            }
            // The position is recorded only when a drag begins, so the first dx and dy are
            // measured from the press.
            if (dragState.any()) {
                lastMouseX = x;
                lastMouseY = y;
            }
        }
    } else if (status == xplm_MouseDrag) {
        io.MouseDown[button] = true;
        // The window keeps the mouse while its button is held: a slider dragged past the
        // window's edge follows the pointer to its end instead of jumping to its minimum.
        followPointerOutside(x, y, io.MousePos.x, io.MousePos.y);
        // A zero delta changes nothing and skips the geometry call.
        if (button == 0 && isDockedInSim() && dragState.any() && (dx != 0 || dy != 0)) {
            if (dragState.moving) {
                // In simulator coordinates, a positive dy moves the window up.
                left += dx;
                right += dx;
                top += dy;
                bottom += dy;
            } else {
                left += dragState.resizeLeft ? dx : 0;
                top += dragState.resizeTop ? dy : 0;
                right += dragState.resizeRight ? dx : 0;
                bottom += dragState.resizeBottom ? dy : 0;
                // Example: left 100, right 250, minimum width 200, dragging the left edge: left
                // becomes 50.
                clampSpan(left, right, dragState.resizeLeft, minWidth, maxWidth);
                // Heights grow upwards: the top edge is the high end.
                clampSpan(bottom, top, !dragState.resizeTop, minHeight, maxHeight);
            }
            XPLMSetWindowGeometry(windowHandle, left, top, right, bottom);
            // The position is recomputed against the new geometry and kept even when outside,
            // because the window moved under the pointer.
            toGuiSpace(x, y, io.MousePos.x, io.MousePos.y);
            followPointerOutside(x, y, io.MousePos.x, io.MousePos.y);
            lastMouseX = x;
            lastMouseY = y;
        }
    } else if (status == xplm_MouseUp) {
        io.MouseDown[button] = false;
        dragState = DragState();
        // -1 marks that no drag is in progress.
        lastMouseX = -1;
        lastMouseY = -1;
    }
    return 1;
}

int ImgWindow::onRightClick(XPLMWindowID, int x, int y, XPLMMouseStatus status, void* refcon) {
    auto* self = static_cast<ImgWindow*>(refcon);
    if (!self->guiContext) {
        return 1;
    }
    // The guard's result is dropped and 1 is returned, so right clicks are always consumed.
    guardCallbackWith(
        [self](const char* what) { self->recoverFromFailure("mouse handling", what, false); }, 0,
        [&] {
            self->handleRightClick(x, y, status);
            return 0;
        });
    return 1;
}

void ImgWindow::handleRightClick(int x, int y, XPLMMouseStatus status) {
    ImGui::SetCurrentContext(guiContext);
    ImGuiIO& io = ImGui::GetIO();
    toGuiSpace(x, y, io.MousePos.x, io.MousePos.y);
    if (status == xplm_MouseDown) {
        // The right button is GUI mouse button 1; it never moves or resizes the window but cancels
        // any drag state.
        io.MouseDown[1] = true;
        dragState = DragState();
    } else if (status == xplm_MouseDrag) {
        io.MouseDown[1] = true;
    } else if (status == xplm_MouseUp) {
        io.MouseDown[1] = false;
        lastMouseX = -1;
        lastMouseY = -1;
        dragState = DragState();
    }
}

void ImgWindow::onKey(XPLMWindowID, char key, XPLMKeyFlags flags, char virtualKey, void* refcon,
                      int losingFocus) {
    auto* self = static_cast<ImgWindow*>(refcon);
    if (!self->guiContext) {
        return;
    }
    guardCallbackWith(
        [self](const char* what) { self->recoverFromFailure("key handling", what, false); }, 0,
        [&] {
            self->handleKey(key, flags, virtualKey, losingFocus);
            return 0;
        });
}

void ImgWindow::handleKey(char key, XPLMKeyFlags flags, char virtualKey, int losingFocus) {
    ImGui::SetCurrentContext(guiContext);
    ImGuiIO& io = ImGui::GetIO();
    // Keys go to the GUI only while it wants the keyboard; otherwise they are dropped.
    if (!io.WantCaptureKeyboard) {
        return;
    }
    // Losing focus presses Escape, so an active text field ends.
    if (losingFocus) {
        io.KeysDown[escapeKey] = true;
        return;
    }
    const bool down = (flags & xplm_DownFlag) != 0;
    // Made unsigned so codes above 127 do not become a negative index into KeysDown.
    const unsigned char code = static_cast<unsigned char>(virtualKey);
    if (code == backspaceKey && !down) {
        backspaceReleasePending = true; // the GUI sees the press during the next frame first
    } else {
        io.KeysDown[code] = down;
    }
    io.KeyShift = (flags & xplm_ShiftFlag) != 0;
    io.KeyAlt = (flags & xplm_OptionAltFlag) != 0;
    io.KeyCtrl = (flags & xplm_ControlFlag) != 0;
    const unsigned char character = static_cast<unsigned char>(key);
    // Text is passed only on key down and only for ASCII 1 to 127, as a one-byte UTF-8 string.
    if (down && character >= 1 && character <= 127) {
        const char text[2] = {key, '\0'};
        io.AddInputCharactersUTF8(text);
    }
}

XPLMCursorStatus ImgWindow::onCursor(XPLMWindowID, int x, int y, void* refcon) {
    auto* self = static_cast<ImgWindow*>(refcon);
    // Cursor moves only update the GUI mouse position; the simulator keeps its default cursor.
    if (self->guiContext) {
        ImGui::SetCurrentContext(self->guiContext);
        ImGuiIO& io = ImGui::GetIO();
        self->toGuiSpace(x, y, io.MousePos.x, io.MousePos.y);
        // While a button is held, an outside position is kept, so a drag keeps following the
        // pointer.
        if (io.MouseDown[0] || io.MouseDown[1]) {
            self->followPointerOutside(x, y, io.MousePos.x, io.MousePos.y);
        }
    }
    return xplm_CursorDefault;
}

int ImgWindow::onMouseWheel(XPLMWindowID, int x, int y, int wheel, int clicks, void* refcon) {
    auto* self = static_cast<ImgWindow*>(refcon);
    if (self->guiContext) {
        ImGui::SetCurrentContext(self->guiContext);
        ImGuiIO& io = ImGui::GetIO();
        self->toGuiSpace(x, y, io.MousePos.x, io.MousePos.y);
        // Clicks are added up, so several wheel events before the next frame all take effect.
        if (wheel == xplm_WheelVertical) {
            io.MouseWheel += static_cast<float>(clicks);
        } else if (wheel == xplm_WheelHorizontal) {
            io.MouseWheelH += static_cast<float>(clicks);
        }
    }
    return 1;
}

void ImgWindow::setVisible(bool visible) {
    if (visible) {
        // With the simulator's VR on, showing puts the window into VR.
        if (XPLMGetDatai(viewDatarefs().vrEnabled) != 0) {
            XPLMSetWindowPositioningMode(windowHandle, xplm_WindowVR, 0);
        } else if (XPLMWindowIsInVR(windowHandle)) {
            int l = 0, t = 0, r = 0, b = 0;
            computeWindowRect(l, t, r, b);
            moveOutOfVr(l, t, r, b);
        }
    }
    // Hiding always goes ahead; showing also needs mayShow; nothing is set when the state already
    // matches.
    if (isVisible() != visible && (!visible || mayShow())) {
        XPLMSetWindowIsVisible(windowHandle, visible ? 1 : 0);
    }
}

bool ImgWindow::isVisible() const {
    return XPLMGetWindowIsVisible(windowHandle) != 0;
}

void ImgWindow::currentGeometry(int& outLeft, int& outTop, int& outRight, int& outBottom) const {
    if (XPLMWindowIsPoppedOut(windowHandle)) {
        XPLMGetWindowGeometryOS(windowHandle, &outLeft, &outTop, &outRight, &outBottom);
    } else if (XPLMWindowIsInVR(windowHandle)) {
        int width = 0, height = 0;
        XPLMGetWindowGeometryVR(windowHandle, &width, &height);
        // A VR window has only a size, so its rectangle sits at the origin.
        outLeft = 0;
        outBottom = 0;
        outRight = width;
        outTop = height;
    } else {
        XPLMGetWindowGeometry(windowHandle, &outLeft, &outTop, &outRight, &outBottom);
    }
}

bool ImgWindow::isDockedInSim() const {
    return !XPLMWindowIsPoppedOut(windowHandle) && !XPLMWindowIsInVR(windowHandle);
}

void ImgWindow::setDragArea(int areaLeft, int areaTop, int areaRight, int areaBottom) {
    // Stored in GUI coordinates and tested against the press in handleClick; a negative value
    // disables the area.
    dragLeft = areaLeft;
    dragTop = areaTop;
    dragRight = areaRight;
    dragBottom = areaBottom;
}

void ImgWindow::setResizeLimits(int newMinWidth, int newMinHeight, int newMaxWidth,
                                int newMaxHeight) {
    // Kept for handleClick's own edge resizing and also passed to the simulator for the resizing
    // it does.
    minWidth = newMinWidth;
    minHeight = newMinHeight;
    maxWidth = newMaxWidth;
    maxHeight = newMaxHeight;
    XPLMSetWindowResizingLimits(windowHandle, minWidth, minHeight, maxWidth, maxHeight);
}

void ImgWindow::setTitle(const std::string& newTitle) {
    // Also used in failure log lines and as the GUI window's name in drawFrame.
    title = newTitle;
    XPLMSetWindowTitle(windowHandle, title.c_str());
}

void ImgWindow::moveIntoVr() {
    // A popped-out window stays in its OS window.
    if (!XPLMWindowIsPoppedOut(windowHandle)) {
        XPLMSetWindowPositioningMode(windowHandle, xplm_WindowVR, -1);
    }
}

void ImgWindow::moveOutOfVr(int newLeft, int newTop, int newRight, int newBottom) {
    // Only a window currently in VR moves; otherwise the rectangle is ignored.
    if (XPLMWindowIsInVR(windowHandle)) {
        XPLMSetWindowPositioningMode(windowHandle, xplm_WindowPositionFree, -1);
        XPLMSetWindowGeometry(windowHandle, newLeft, newTop, newRight, newBottom);
    }
}
