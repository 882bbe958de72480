// The shared font atlas and its texture.

#include "ui/host/img_font_atlas.h"

#include "XPLMGraphics.h"

#include <GL/gl.h>
#include <cstdint>

ImgFontAtlas::ImgFontAtlas() = default;

ImgFontAtlas::~ImgFontAtlas() {
    // Only a texture that bindTexture uploaded is deleted; until then textureId is 0 and nothing
    // is freed.
    if (textureBound) {
        const GLuint texture = static_cast<GLuint>(textureId);
        glDeleteTextures(1, &texture);
        textureBound = false;
    }
    // A GUI frame that ended in a failure leaves the atlas locked; the library would refuse to
    // clear it.
    atlas.Locked = false;
}

void ImgFontAtlas::bindTexture() {
    if (textureBound) {
        return;
    }
    // The texture number is kept in textureId, which each window copies as its font texture after
    // this call.
    XPLMGenerateTextureNumbers(&textureId, 1);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Asking for RGBA32 data makes the library build the atlas from the fonts added so far; later
    // calls return early, so the upload is never repeated.
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    XPLMBindTexture2d(textureId, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A row length of 0 means tightly packed rows of width pixels, whatever unpack setting other
    // drawing left behind.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The atlas's texture ID is the texture number; the renderer casts it back to bind per draw
    // command.
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(textureId)));
    textureBound = true;
}

ImFont* ImgFontAtlas::addFontFromFile(const char* path, float sizePixels,
                                      const ImFontConfig* config, const ImWchar* glyphRanges) {
    return atlas.AddFontFromFileTTF(path, sizePixels, config, glyphRanges);
}

ImFont* ImgFontAtlas::addFontFromMemory(const void* compressedData, int compressedSize,
                                        float sizePixels, const ImFontConfig* config,
                                        const ImWchar* glyphRanges) {
    return atlas.AddFontFromMemoryCompressedTTF(compressedData, compressedSize, sizePixels, config,
                                                glyphRanges);
}
