// The font atlas every window shares: the simulator's text font with the icon glyphs merged in.

#include "ui/host/shared_font_atlas.h"
#include "ui/host/host_log.h"
#include "ui/host/img_font_atlas.h"
#include "ui/host/window_rect.h"

#include "assets/assets.h"
#include "core/core.h"

#include <cstdio>
#include <exception>
#include <stb_truetype.h>
#include <string>
#include <vector>

// Set only by a successful createFontAtlas; null before that, after releaseFontAtlas, and after a
// creation that threw.
std::shared_ptr<ImgFontAtlas> sharedFontAtlas;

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

// Whether the file holds a font the library can load: its loader treats a missing file and a
// damaged font as failed assertions, which must not be reached.
bool usableTextFont(const char* path) {
    // The whole file is read into memory and parsed with stb_truetype, so a missing, partial or
    // malformed font is rejected before the GUI library sees it.
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        return false;
    }
    std::vector<unsigned char> data;
    // The 64 KiB chunk buffer lives on the stack.
    unsigned char chunk[65536];
    std::size_t n = 0;
    // Reading stops once 64 MiB are held; unless that last fread reached end of file, feof stays
    // clear and the file is rejected.
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0 && data.size() < (64u << 20)) {
        data.insert(data.end(), chunk, chunk + n);
    }
    const bool readWhole = std::ferror(file) == 0 && std::feof(file) != 0;
    std::fclose(file);
    // A read error, a file not read to its end, or fewer than 12 bytes rejects the font before
    // stb_truetype reads any header.
    if (!readWhole || data.size() < 12) {
        return false;
    }
    // Index 0 is the file's first font; a negative offset means the data is not a font
    // stb_truetype recognises.
    const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    stbtt_fontinfo info;
    return offset >= 0 && stbtt_InitFont(&info, data.data(), offset) != 0;
}

} // namespace

void createFontAtlas() {
    CLM_TRACE("CLM0064S");
    // The old atlas is dropped first, so a failure below leaves the shared atlas empty rather than
    // stale.
    sharedFontAtlas.reset();
    try {
        auto atlas = std::make_shared<ImgFontAtlas>();
        // The size follows fontSizeBase, so it tracks the screen size and interface scale.
        const float size = fontSizeBase();
        if (usableTextFont(textFontPath)) {
            atlas->addFontFromFile(textFontPath, size, nullptr, nullptr);
        } else {
            logWindowHostLine(std::string("cannot use the text font ") + textFontPath +
                              "; the window uses the built-in font");
            ImFontConfig builtIn;
            builtIn.SizePixels = size;
            // The built-in font takes the same pixel size as the file font would have had.
            atlas->atlas.AddFontDefault(&builtIn);
        }
        ImFontConfig icons;
        // MergeMode adds the icon glyphs into the font added just before, so text and icons draw
        // from one font; both branches above add that font first.
        icons.MergeMode = true;
        atlas->addFontFromMemory(iconFontCompressed, static_cast<int>(iconFontCompressedSize), size,
                                 &icons, iconGlyphRanges);
        // The atlas is published only after both fonts were added without throwing.
        sharedFontAtlas = std::move(atlas);
    } catch (const std::exception& e) {
        // On failure sharedFontAtlas stays null, as reset at the start.
        logWindowHostLine(std::string("the font atlas could not be made: ") + e.what());
    }
    CLM_TRACE("CLM0064E");
}

void releaseFontAtlas() {
    CLM_TRACE("CLM0065S");
    // Windows built after this see no shared atlas until createFontAtlas runs again.
    sharedFontAtlas.reset();
    CLM_TRACE("CLM0065E");
}
