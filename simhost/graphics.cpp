// Drawing: one offscreen Mesa (OSMesa) OpenGL context, made by the world's first reset and current
// on the main thread for the whole run, as the simulator's own context is for its plug-ins (they
// create and delete textures outside their draw callbacks too, from XPluginStart on). Each frame
// clears the screen and calls the draw callback of every visible window, back to front, with the
// viewport and matrices set and published in the view datarefs, so that a plug-in that reads them
// sees the state it draws in. Windows that are popped out or in VR are drawn into a framebuffer
// object of their own size, so that the screen's image of the frame stays whole without them; in
// frames that make pixels, each such window's image is kept for screenshots.

#include "hooks.h"
#include "host_state.h"
#include "window_state.h"

#include "XPLMGraphics.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/osmesa.h>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace simhost {

namespace {

struct Surface {
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
};

// Where a window drawn outside the screen lands. Binding the context to another buffer would
// throw away what the screen holds so far (Mesa keeps one render target per pixel format).
struct AwayTarget {
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depthStencil = 0;
    int width = 0;
    int height = 0;
};

struct GlState {
    OSMesaContext context = nullptr;
    bool failed = false;
    bool pixelsEveryFrame = false;
    bool pixelsThisFrame = false;
    bool pixelsDrawn = false; // the screen holds the last frame's pixels
    bool bound = false;       // the context draws into the screen's buffer
    Surface screen;
    AwayTarget away;
    std::map<int, Image> awayImages; // by window serial: the last frame's, when it made pixels
};

GlState& gl() {
    static GlState state;
    return state;
}

// A bound against a hang only: a new thread names itself as soon as it runs.
constexpr double threadNamingBoundSeconds = 60.0;

// The simulator's sky behind the windows, so that a translucent window shows in a screenshot.
constexpr float skyRed = 0.42f, skyGreen = 0.55f, skyBlue = 0.68f;

bool bindScreen() {
    GlState& g = gl();
    Surface& surface = g.screen;
    const int width = windowSystem().screenWidth;
    const int height = windowSystem().screenHeight;
    if (surface.width != width || surface.height != height) {
        surface.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
        surface.width = width;
        surface.height = height;
        g.bound = false;
    }
    if (g.bound) {
        return true;
    }
    if (!OSMesaMakeCurrent(g.context, surface.pixels.data(), GL_UNSIGNED_BYTE, width, height)) {
        recordError("the OpenGL context could not be bound to a " + std::to_string(width) + " x " +
                    std::to_string(height) + " surface");
        return false;
    }
    OSMesaPixelStore(OSMESA_Y_UP, 0); // rows top-down, as an image file wants them
    g.bound = true;
    return true;
}

// Makes the away target current at that size; false (with an error) when it cannot be.
bool bindAway(int width, int height) {
    AwayTarget& a = gl().away;
    if (a.framebuffer == 0) {
        glGenFramebuffers(1, &a.framebuffer);
        glGenRenderbuffers(1, &a.colour);
        glGenRenderbuffers(1, &a.depthStencil);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, a.framebuffer);
    if (a.width != width || a.height != height) {
        glBindRenderbuffer(GL_RENDERBUFFER, a.colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, a.depthStencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, a.colour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  a.depthStencil);
        a.width = width;
        a.height = height;
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        a.width = a.height = 0;
        recordError("a " + std::to_string(width) + " x " + std::to_string(height) +
                    " framebuffer for a window outside the screen could not be made");
        return false;
    }
    return true;
}

// The away target's pixels, top row first, whatever pixel-store state the plug-in left.
Image readAway() {
    const AwayTarget& a = gl().away;
    Image image;
    image.width = a.width;
    image.height = a.height;
    const std::size_t row = static_cast<std::size_t>(a.width) * 3;
    std::vector<std::uint8_t> bottomUp(row * a.height);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    GLint packBuffer = 0;
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, a.width, a.height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer));
    glPopClientAttrib();
    image.rgb.resize(bottomUp.size());
    for (int y = 0; y < a.height; ++y) {
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row) * (a.height - 1 - y), row,
                    image.rgb.begin() + static_cast<std::ptrdiff_t>(row) * y);
    }
    return image;
}

// Column-major orthographic projection onto the viewport, with z from -1 to 1.
std::array<float, 16> ortho(float left, float right, float bottom, float top) {
    std::array<float, 16> m{};
    m[0] = 2.0f / (right - left);
    m[5] = 2.0f / (top - bottom);
    m[10] = -1.0f;
    m[12] = -(right + left) / (right - left);
    m[13] = -(top + bottom) / (top - bottom);
    m[15] = 1.0f;
    return m;
}

void publishView(const std::array<float, 16>& projection, int width, int height) {
    static const std::array<float, 16> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Dataref* modelview = findRecord("sim/graphics/view/modelview_matrix");
    Dataref* proj = findRecord("sim/graphics/view/projection_matrix");
    Dataref* viewport = findRecord("sim/graphics/view/viewport");
    for (int i = 0; i < 16; ++i) {
        if (modelview && i < static_cast<int>(modelview->values.size())) {
            storeValue(*modelview, i, identity[i]);
        }
        if (proj && i < static_cast<int>(proj->values.size())) {
            storeValue(*proj, i, projection[i]);
        }
    }
    const int box[4] = {0, 0, width, height};
    for (int i = 0; viewport && i < 4 && i < static_cast<int>(viewport->values.size()); ++i) {
        storeValue(*viewport, i, box[i]);
    }
}

// The state every window's draw callback starts from.
void prepareView(const std::array<float, 16>& projection, int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    XPLMSetGraphicsState(0, 0, 0, 0, 0, 0, 0);
    publishView(projection, width, height);
}

void callDraw(Window& window) {
    ++window.draws;
    if (window.draw) {
        callPlugin(window.owner, "a window draw callback",
                   [&] { window.draw(&window, window.refcon); });
    }
}

void drawInSimulator(Window& window) {
    if (!bindScreen()) {
        return;
    }
    const auto projection = ortho(0.0f, static_cast<float>(screenWidthBoxels()), 0.0f,
                                  static_cast<float>(screenHeightBoxels()));
    prepareView(projection, gl().screen.width, gl().screen.height);
    callDraw(window);
}

// A popped-out or VR window: its global geometry mapped onto a target of its own size. Without
// pixels to make, the screen's buffer serves, with rasterization off.
void drawElsewhere(Window& window, bool pixels) {
    const float scale = interfaceScale();
    const int width =
        std::max(1, static_cast<int>(static_cast<float>(window.right - window.left) * scale));
    const int height =
        std::max(1, static_cast<int>(static_cast<float>(window.top - window.bottom) * scale));
    const auto projection =
        ortho(static_cast<float>(window.left), static_cast<float>(window.right),
              static_cast<float>(window.bottom), static_cast<float>(window.top));
    if (!pixels || width > 8192 || height > 8192 || !bindAway(width, height)) {
        // Drawn for its callback alone: none of it may land on the screen's image.
        if (pixels) {
            glEnable(GL_RASTERIZER_DISCARD);
        }
        prepareView(projection, width, height);
        callDraw(window);
        if (pixels) {
            glDisable(GL_RASTERIZER_DISCARD);
        }
        return;
    }
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    prepareView(projection, width, height);
    callDraw(window);
    glBindFramebuffer(GL_FRAMEBUFFER, gl().away.framebuffer); // the callback may have moved it
    gl().awayImages[window.serial] = readAway();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void sendCursor() {
    WindowSystem& s = windowSystem();
    if (!s.pointerKnown) {
        return;
    }
    Window* window = s.mouseCapture ? s.mouseCapture : windowAt(s.pointerX, s.pointerY);
    if (window && window->cursor) {
        const int x = s.pointerX, y = s.pointerY;
        callPlugin(window->owner, "a window cursor callback",
                   [&] { window->cursor(window, x, y, window->refcon); });
    }
}

void drawFrame() {
    sendCursor();
    GlState& g = gl();
    const bool pixels = g.pixelsEveryFrame || g.pixelsThisFrame;
    g.pixelsThisFrame = false;
    g.pixelsDrawn = false;
    g.awayImages.clear();
    const std::vector<Window*> order = drawOrder();
    // A frame with nothing to draw costs nothing, unless its pixels are wanted.
    if (order.empty() && !pixels) {
        return;
    }
    const bool haveGl = ensureGlContext() && bindScreen();
    if (haveGl) {
        // Pixels cost far more than the drawing calls: they are made only when wanted, the
        // callbacks and their OpenGL calls run either way.
        if (pixels) {
            glDisable(GL_RASTERIZER_DISCARD);
            glViewport(0, 0, g.screen.width, g.screen.height);
            glDisable(GL_SCISSOR_TEST);
            glClearColor(skyRed, skyGreen, skyBlue, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            glEnable(GL_RASTERIZER_DISCARD);
        }
    }
    for (Window* window : order) {
        // An earlier callback may have hidden or destroyed this one.
        if (!window->alive || !window->visible) {
            continue;
        }
        if (!haveGl) {
            callDraw(*window);
        } else if (inSimulatorScreen(*window)) {
            drawInSimulator(*window);
        } else {
            drawElsewhere(*window, pixels);
        }
    }
    if (haveGl) {
        glFlush();
        g.pixelsDrawn = pixels;
    }
}

} // namespace

bool ensureGlContext() {
    GlState& g = gl();
    if (g.failed) {
        return false;
    }
    if (!g.context) {
        // Mesa's software renderer draws on the host's own thread rather than on threads of its
        // own: frames stay deterministic, and ThreadSanitizer, which cannot see into Mesa, has no
        // uninstrumented threads to trip over. A value set by the caller is kept.
        setenv("LP_NUM_THREADS", "0", 0);
        const std::set<std::string> threadsBefore = threadIds();
        g.context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 8, 0, nullptr);
        if (!g.context) {
            g.failed = true;
            recordError("no OpenGL: the Mesa offscreen context could not be created");
            return false;
        }
        const bool bound = bindScreen();
        // The threads Mesa keeps (its shader cache's) bear the program's name until they have
        // named themselves: none may be taken for a plug-in's worker.
        waitUntilNamed(threadsBefore, threadNamingBoundSeconds);
        return bound;
    }
    return bindScreen();
}

void finishDrawing() {
    if (gl().context && !gl().failed) {
        glFinish();
    }
}

const std::vector<std::uint8_t>& screenPixels() {
    return gl().screen.pixels;
}

void drawWindowNow(XPLMWindowID id) {
    Window* window = liveWindow(id, "drawWindowNow");
    if (!window || !ensureGlContext() || !bindScreen()) {
        return;
    }
    glEnable(GL_RASTERIZER_DISCARD);
    gl().pixelsDrawn = false;
    gl().awayImages.clear();
    if (inSimulatorScreen(*window)) {
        drawInSimulator(*window);
    } else {
        drawElsewhere(*window, false);
    }
}

bool screenPixelsDrawn() {
    return gl().pixelsDrawn;
}

const Image* imageDrawnElsewhere(int serial) {
    const auto found = gl().awayImages.find(serial);
    return found == gl().awayImages.end() ? nullptr : &found->second;
}

void drawPixelsThisFrame() {
    gl().pixelsThisFrame = true;
}

void setPixelsEveryFrame(bool on) {
    gl().pixelsEveryFrame = on;
}

void installGraphics() {
    addFrameHook(FramePhase::Draw, drawFrame);
    addResetHook([] {
        gl().pixelsEveryFrame = false;
        gl().pixelsThisFrame = false;
        gl().pixelsDrawn = false;
        gl().awayImages.clear();
        // As in the simulator, OpenGL is up before any plug-in starts: a plug-in may make its
        // textures in XPluginStart, and the context's making is never a plug-in's time.
        ensureGlContext();
    });
}

} // namespace simhost

using namespace simhost;

XPLM_API void XPLMSetGraphicsState(int inEnableFog, int inNumberTexUnits, int inEnableLighting,
                                   int inEnableAlphaTesting, int inEnableAlphaBlending,
                                   int inEnableDepthTesting, int inEnableDepthWriting) {
    if (!onMainThread("XPLMSetGraphicsState") || !ensureGlContext()) {
        return;
    }
    auto enable = [](GLenum what, int on) { on ? glEnable(what) : glDisable(what); };
    enable(GL_FOG, inEnableFog);
    for (int unit = 0; unit < 4; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        enable(GL_TEXTURE_2D, unit < inNumberTexUnits);
    }
    glActiveTexture(GL_TEXTURE0);
    enable(GL_LIGHTING, inEnableLighting);
    enable(GL_ALPHA_TEST, inEnableAlphaTesting);
    glAlphaFunc(GL_GREATER, 0.0f);
    enable(GL_BLEND, inEnableAlphaBlending);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    enable(GL_DEPTH_TEST, inEnableDepthTesting);
    glDepthMask(inEnableDepthWriting ? GL_TRUE : GL_FALSE);
}

XPLM_API void XPLMBindTexture2d(int inTextureNum, int inTextureUnit) {
    if (!onMainThread("XPLMBindTexture2d") || !ensureGlContext()) {
        return;
    }
    if (inTextureUnit < 0 || inTextureUnit > 7) {
        recordError("XPLMBindTexture2d was called with texture unit " +
                    std::to_string(inTextureUnit));
        return;
    }
    glActiveTexture(GL_TEXTURE0 + inTextureUnit);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(inTextureNum));
    glActiveTexture(GL_TEXTURE0);
}

XPLM_API void XPLMGenerateTextureNumbers(int* outTextureIDs, int inCount) {
    if (!onMainThread("XPLMGenerateTextureNumbers") || !outTextureIDs || inCount <= 0 ||
        !ensureGlContext()) {
        return;
    }
    glGenTextures(inCount, reinterpret_cast<GLuint*>(outTextureIDs));
}
