// The main window's rectangle, the shared font atlas and the window list.

#include "ui/host/main_window.h"
#include "ui/host/cirelu_widget.h"
#include "ui/host/host_log.h"
#include "ui/host/img_font_atlas.h"

#include "assets/assets.h"
#include "core/core.h"
#include "core/plugin_state.h"
#include "settings/settings.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stb_truetype.h>
#include <vector>

std::vector<std::shared_ptr<CireluWidget>> windowList;
std::shared_ptr<ImgFontAtlas> sharedFontAtlas;
XPLMWindowID mainWindowId = nullptr;
ScreenMetrics screenMetrics;

namespace {

// The icon glyphs, one-point ranges ascending, ending in 0; the atlas reads them when it is
// built, so they must outlive every atlas.
constexpr ImWchar iconGlyphRanges[] = {static_cast<ImWchar>(iconGlyphs[0].codePoint),
                                       static_cast<ImWchar>(iconGlyphs[0].codePoint),
                                       static_cast<ImWchar>(iconGlyphs[1].codePoint),
                                       static_cast<ImWchar>(iconGlyphs[1].codePoint),
                                       static_cast<ImWchar>(iconGlyphs[2].codePoint),
                                       static_cast<ImWchar>(iconGlyphs[2].codePoint),
                                       static_cast<ImWchar>(iconGlyphs[3].codePoint),
                                       static_cast<ImWchar>(iconGlyphs[3].codePoint),
                                       static_cast<ImWchar>(iconGlyphs[4].codePoint),
                                       static_cast<ImWchar>(iconGlyphs[4].codePoint),
                                       static_cast<ImWchar>(iconGlyphs[5].codePoint),
                                       static_cast<ImWchar>(iconGlyphs[5].codePoint),
                                       static_cast<ImWchar>(iconGlyphs[6].codePoint),
                                       static_cast<ImWchar>(iconGlyphs[6].codePoint),
                                       static_cast<ImWchar>(iconGlyphs[7].codePoint),
                                       static_cast<ImWchar>(iconGlyphs[7].codePoint),
                                       static_cast<ImWchar>(iconGlyphs[8].codePoint),
                                       static_cast<ImWchar>(iconGlyphs[8].codePoint),
                                       static_cast<ImWchar>(iconGlyphs[9].codePoint),
                                       static_cast<ImWchar>(iconGlyphs[9].codePoint),
                                       0};

// The 16:9 factor of the clamp, as a double.
constexpr double wideAspect = 1.777777777777778;

// Whether the file holds a font the library can load: its loader treats a missing file and a
// damaged font as failed assertions, which must not be reached.
bool usableTextFont(const char* path) {
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        return false;
    }
    std::vector<unsigned char> data;
    unsigned char chunk[65536];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0 && data.size() < (64u << 20)) {
        data.insert(data.end(), chunk, chunk + n);
    }
    const bool readWhole = std::ferror(file) == 0 && std::feof(file) != 0;
    std::fclose(file);
    if (!readWhole || data.size() < 12) {
        return false;
    }
    const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    stbtt_fontinfo info;
    return offset >= 0 && stbtt_InitFont(&info, data.data(), offset) != 0;
}

} // namespace

void computeWindowRect(int& left, int& top, int& right, int& bottom) {
    CLM_TRACE("CLM0019S");
    int w = 0, h = 0;
    XPLMGetScreenSize(&w, &h);
    const bool tracing = traceControl.traceEnabled.load(std::memory_order_relaxed);
    if (tracing) {
        int sl = 0, st = 0, sr = 0, sb = 0;
        XPLMGetScreenBoundsGlobal(&sl, &st, &sr, &sb);
        writeScreenDebugFile(sl, st, sr, sb, w, h);
    }
    w = static_cast<int>(static_cast<float>(w) / screenMetrics.uiScale);
    h = static_cast<int>(static_cast<float>(h) / screenMetrics.uiScale);
    // At most 16:9; the box keeps its lower-left corner at the origin.
    if (static_cast<int>(h * wideAspect) < w) {
        w = static_cast<int>(h * wideAspect);
    }
    if (static_cast<int>(w / wideAspect) < h) {
        h = static_cast<int>(w / wideAspect);
    }
    // Each edge is truncated before the next one is derived from it.
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    left = static_cast<int>(fw / 4.4444447f);
    right = static_cast<int>(fw / 1.8181819f + static_cast<float>(left));
    top = static_cast<int>(fh - fh / 4.0f);
    bottom = static_cast<int>(static_cast<float>(top) - fh / 2.0f);
    // Centre in the box.
    int shift = w / 2 - (left + (right - left) / 2);
    left += shift;
    right += shift;
    shift = h / 2 - (bottom + (top - bottom) / 2);
    top += shift;
    bottom += shift;
    if (tracing) {
        screenMetrics.interfaceLeft = left;
        screenMetrics.interfaceTop = top;
        screenMetrics.interfaceRight = right;
        screenMetrics.interfaceBottom = bottom;
    }
    CLM_TRACE("CLM0019E");
}

float fontSizeBase() {
    int left = 0, top = 0, right = 0, bottom = 0;
    computeWindowRect(left, top, right, bottom);
    return static_cast<float>(left) / 66.46154f + static_cast<float>(bottom) / 41.53846f;
}

void writeScreenDebugFile(int screenLeft, int screenTop, int screenRight, int screenBottom,
                          int screenWidth, int screenHeight) {
    CLM_TRACE("CLM0020S");
    if (FILE* file = std::fopen(screenDebugFilePath, "wb")) {
        const ScreenMetrics& m = screenMetrics;
        std::fprintf(file,
                     "screenLeft is: %d | screenTop is: %d\n"
                     "screenRight is: %d | screenBottom is: %d\n"
                     "\n"
                     "currentScreenWidth is: %d | currentScreenHeight is: %d\n"
                     "screensTotalWidth is: %d | screensTotalHeight is: %d\n"
                     "\n"
                     "interfaceLeft is: %d | interfaceTop is: %d\n"
                     "interfaceRight is: %d | interfaceBottom is: %d\n"
                     "\n"
                     "xPlaneInterfaceScale is: %f",
                     screenLeft, screenTop, screenRight, screenBottom, screenWidth, screenHeight,
                     std::abs(screenLeft - screenRight), std::abs(screenBottom - screenTop),
                     m.interfaceLeft, m.interfaceTop, m.interfaceRight, m.interfaceBottom,
                     static_cast<double>(m.uiScale));
        std::fclose(file);
    }
    CLM_TRACE("CLM0020E");
}

void createFontAtlas() {
    CLM_TRACE("CLM0064S");
    sharedFontAtlas.reset();
    try {
        auto atlas = std::make_shared<ImgFontAtlas>();
        const float size = fontSizeBase();
        if (usableTextFont(textFontPath)) {
            atlas->addFontFromFile(textFontPath, size, nullptr, nullptr);
        } else {
            logWindowHostLine(std::string("cannot use the text font ") + textFontPath +
                              "; the window uses the built-in font");
            ImFontConfig builtIn;
            builtIn.SizePixels = size;
            atlas->atlas.AddFontDefault(&builtIn);
        }
        ImFontConfig icons;
        icons.MergeMode = true;
        atlas->addFontFromMemory(iconFontCompressed, static_cast<int>(iconFontCompressedSize), size,
                                 &icons, iconGlyphRanges);
        sharedFontAtlas = std::move(atlas);
    } catch (const std::exception& e) {
        logWindowHostLine(std::string("the font atlas could not be made: ") + e.what());
    }
    CLM_TRACE("CLM0064E");
}

void releaseFontAtlas() {
    CLM_TRACE("CLM0065S");
    sharedFontAtlas.reset();
    CLM_TRACE("CLM0065E");
}

void createMainWindow(int decoration, int layer) {
    CLM_TRACE("CLM0050S");
    int left = 0, top = 0, right = 0, bottom = 0;
    computeWindowRect(left, top, right, bottom);
    try {
        windowList.push_back(
            std::make_shared<CireluWidget>(left, top, right, bottom, decoration, layer));
    } catch (const std::exception& e) {
        logWindowHostLine(std::string("the window could not be made: ") + e.what());
    }
    CLM_TRACE("CLM0050E");
}

void recreateMainWindow() {
    if (pluginState.pluginReady) {
        saveSettingsFile();
    }
    windowList.clear();
    releaseFontAtlas();
    createFontAtlas();
    createMainWindow(xplm_WindowDecorationSelfDecorated, xplm_WindowLayerFloatingWindows);
    if (pluginState.pluginReady) {
        loadSettingsFile();
    }
}

CireluWidget* findMainWindow() {
    if (!mainWindowId) {
        return nullptr;
    }
    for (const auto& window : windowList) {
        if (window && window->windowId() == mainWindowId) {
            return window.get();
        }
    }
    return nullptr;
}
