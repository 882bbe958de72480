#pragma once
// The icon font carried inside the plug-in: Font Awesome 5 Free Solid 5.13.0 ("fa-solid-900.ttf",
// SIL Open Font License 1.1), packed at build time by tools/fontpack into the GUI library's
// compressed TrueType format (stb_compress: magic 57 BC 00 00, the unpacked length, the stream).

extern const unsigned int iconFontCompressedSize;
extern const unsigned char iconFontCompressed[];

// One glyph of the font: its code point (private-use area) and the same as UTF-8 text, ready to
// be a button label.
struct IconGlyph {
    unsigned int codePoint;
    const char* utf8;
};

constexpr IconGlyph iconPower{0xF011, "\xef\x80\x91"};
constexpr IconGlyph iconRestart{0xF01E, "\xef\x80\x9e"};
constexpr IconGlyph iconClose{0xF057, "\xef\x81\x97"};
constexpr IconGlyph iconAbout{0xF05A, "\xef\x81\x9a"};
constexpr IconGlyph iconExternalWindow{0xF064, "\xef\x81\xa4"};
constexpr IconGlyph iconDrag{0xF0B2, "\xef\x82\xb2"};
constexpr IconGlyph iconVrWindow{0xF122, "\xef\x84\xa2"};
constexpr IconGlyph iconAt{0xF1FA, "\xef\x87\xba"}; // merged with the others, drawn by no widget
constexpr IconGlyph iconNormalWindow{0xF3E5, "\xef\x8f\xa5"};
constexpr IconGlyph iconResetPosition{0xF78C, "\xef\x9e\x8c"};

// The ten glyphs merged into the text font, in ascending code point order.
constexpr IconGlyph iconGlyphs[] = {iconPower,          iconRestart,      iconClose,    iconAbout,
                                    iconExternalWindow, iconDrag,         iconVrWindow, iconAt,
                                    iconNormalWindow,   iconResetPosition};
