#pragma once
// The one font atlas all windows share: the GUI library's atlas and the OpenGL texture built from
// it. Fonts are added first; the first window constructed builds and uploads the texture.

#include <imgui.h>

class ImgFontAtlas {
public:
    ImgFontAtlas();
    virtual ~ImgFontAtlas();
    ImgFontAtlas(const ImgFontAtlas&) = delete;
    ImgFontAtlas& operator=(const ImgFontAtlas&) = delete;

    // Builds and uploads the atlas texture the first time; later calls do nothing.
    virtual void bindTexture();

    // Forward to the library atlas; config and glyph ranges may be null. The glyph ranges must
    // outlive the atlas's build.
    ImFont* addFontFromFile(const char* path, float sizePixels, const ImFontConfig* config,
                            const ImWchar* glyphRanges);
    ImFont* addFontFromMemory(const void* compressedData, int compressedSize, float sizePixels,
                              const ImFontConfig* config, const ImWchar* glyphRanges);

    ImFontAtlas atlas;
    bool textureBound = false;
    int textureId = 0;
};
