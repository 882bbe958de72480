#pragma once
// The one font atlas the plug-in's windows share. Main thread only.

#include <memory>

class ImgFontAtlas;

// The atlas windows created from now on use; empty before createFontAtlas and after
// releaseFontAtlas.
extern std::shared_ptr<ImgFontAtlas> sharedFontAtlas;

constexpr const char* textFontPath = "./Resources/fonts/Roboto-Regular.ttf";

// A new shared atlas: the simulator's text font (the library's built-in font when the file
// cannot be used) with the ten icon glyphs merged in, sized from the default rectangle.
void createFontAtlas();
void releaseFontAtlas();
