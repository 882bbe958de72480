// The fourteen colour themes as data: two families (Dark and Classic) of seven, each colour given
// by one family row. Position 0 of a family takes (lo, mid, hi + the purple blue addition);
// positions 1 to 6 give each of red, green and blue hi when the channel is in the position's set
// and lo otherwise. Values are two-decimal numbers, kept here in hundredths so that each lands
// on the float nearest to it.

#include "ui/host/gui_style.h"

#include <cstdint>
#include <unordered_map>

namespace {

// All channel values are hundredths, turned into floats by hundredths(); mid is read only at
// position 0.
struct FamilyColor {
    std::int16_t lo, mid, hi, alpha;
    std::int16_t blueAddition; // position 0 of the Classic family only
    bool fixed;                // (lo, mid, hi) is the colour in every theme of the family
};

// lo, mid and hi are equal, so every position gives the same grey; grey(43, 39) is (0.43, 0.43,
// 0.43, 0.39) in all seven themes of its family.
constexpr FamilyColor grey(int v, int a) {
    return {static_cast<std::int16_t>(v),
            static_cast<std::int16_t>(v),
            static_cast<std::int16_t>(v),
            static_cast<std::int16_t>(a),
            0,
            false};
}
// At position 0 a tint reads (lo, mid, hi), and at positions 1 to 6 each channel is lo or hi.
// Example: tint(26, 59, 98, 40) gives (0.26, 0.59, 0.98, 0.40) at position 0 and (0.26, 0.98,
// 0.26, 0.40) at position 1.
constexpr FamilyColor tint(int lo, int mid, int hi, int a, int add = 0) {
    return {static_cast<std::int16_t>(lo),  static_cast<std::int16_t>(mid),
            static_cast<std::int16_t>(hi),  static_cast<std::int16_t>(a),
            static_cast<std::int16_t>(add), false};
}
// familyColor returns these values as given, whatever the position, so the red, yellow and green
// button slots keep their hue in every theme.
constexpr FamilyColor fixed(int r, int g, int b, int a) {
    return {static_cast<std::int16_t>(r),
            static_cast<std::int16_t>(g),
            static_cast<std::int16_t>(b),
            static_cast<std::int16_t>(a),
            0,
            true};
}

// Each slot row holds the Dark family's entry and then the Classic one; themeColors picks one with
// themeIndex >= 7.
struct SlotRow {
    FamilyColor dark;
    FamilyColor classic;
};

// One row per slot, in slot order; hundredths.
constexpr SlotRow familyTable[themeSlotCount] = {
    {grey(100, 100), grey(100, 100)},                   // Text
    {grey(75, 100), grey(75, 100)},                     // TooltipText
    {grey(50, 100), grey(50, 100)},                     // TextDisabled
    {grey(6, 25), grey(0, 85)},                         // WindowBg
    {grey(0, 0), grey(0, 0)},                           // ChildBg
    {grey(8, 94), tint(11, 11, 14, 92)},                // PopupBg
    {tint(43, 43, 50, 50), tint(50, 50, 50, 50, 20)},   // Border
    {grey(0, 0), grey(0, 0)},                           // BorderShadow
    {tint(16, 29, 48, 54), grey(43, 39)},               // FrameBg
    {tint(26, 59, 98, 40), tint(47, 47, 69, 40, 40)},   // FrameBgHovered
    {tint(26, 59, 98, 67), tint(42, 41, 64, 69, 40)},   // FrameBgActive
    {grey(4, 100), tint(27, 27, 54, 83, 40)},           // TitleBg
    {tint(16, 29, 48, 100), tint(32, 32, 63, 87, 40)},  // TitleBgActive
    {grey(0, 51), tint(40, 40, 80, 20, 40)},            // TitleBgCollapsed
    {grey(14, 100), tint(40, 40, 55, 80, 40)},          // MenuBarBg
    {grey(2, 53), tint(20, 25, 30, 60, 40)},            // ScrollbarBg
    {grey(41, 100), tint(40, 40, 80, 30, 40)},          // ScrollbarGrab
    {grey(51, 100), tint(40, 40, 80, 40, 40)},          // ScrollbarGrabHovered
    {grey(61, 100), tint(41, 39, 80, 60, 40)},          // ScrollbarGrabActive
    {tint(26, 59, 98, 100), grey(90, 50)},              // CheckMark
    {tint(24, 52, 88, 100), grey(100, 30)},             // SliderGrab
    {tint(26, 59, 98, 100), tint(41, 39, 80, 60, 40)},  // SliderGrabActive
    {tint(26, 59, 98, 40), tint(35, 40, 61, 62, 40)},   // Button
    {tint(26, 59, 98, 100), tint(40, 48, 71, 79, 40)},  // ButtonHovered
    {tint(6, 53, 98, 100), tint(46, 54, 80, 100, 40)},  // ButtonActive
    {fixed(98, 0, 0, 40), fixed(61, 0, 0, 62)},         // ButtonRed
    {fixed(98, 0, 0, 100), fixed(71, 0, 0, 79)},        // ButtonRedHovered
    {fixed(98, 0, 0, 100), fixed(80, 0, 0, 100)},       // ButtonRedActive
    {fixed(98, 98, 0, 40), fixed(61, 61, 0, 62)},       // ButtonYellow
    {fixed(98, 98, 0, 100), fixed(71, 71, 0, 79)},      // ButtonYellowHovered
    {fixed(98, 98, 0, 100), fixed(80, 80, 0, 100)},     // ButtonYellowActive
    {fixed(0, 98, 0, 40), fixed(0, 61, 0, 62)},         // ButtonGreen
    {fixed(0, 98, 0, 100), fixed(0, 71, 0, 79)},        // ButtonGreenHovered
    {fixed(0, 98, 0, 100), fixed(0, 80, 0, 100)},       // ButtonGreenActive
    {tint(126, 59, 98, 40), tint(126, 59, 98, 40)},     // ButtonBright
    {tint(126, 59, 98, 100), tint(126, 59, 98, 100)},   // ButtonBrightHovered
    {tint(106, 53, 98, 100), tint(106, 53, 98, 100)},   // ButtonBrightActive
    {tint(26, 59, 98, 31), tint(40, 40, 90, 45, 40)},   // Header
    {tint(26, 59, 98, 80), tint(45, 45, 90, 80, 40)},   // HeaderHovered
    {tint(26, 59, 98, 100), tint(53, 53, 87, 80, 40)},  // HeaderActive
    {tint(43, 43, 50, 50), tint(50, 50, 50, 50, 20)},   // Separator
    {tint(10, 40, 75, 78), tint(60, 60, 70, 100, 40)},  // SeparatorHovered
    {tint(10, 40, 75, 100), tint(70, 70, 90, 100, 40)}, // SeparatorActive
    {tint(26, 59, 98, 20), grey(100, 10)},              // ResizeGrip
    {tint(26, 59, 98, 67), tint(78, 82, 100, 60, 40)},  // ResizeGripHovered
    {tint(26, 59, 98, 95), tint(78, 82, 100, 90, 40)},  // ResizeGripActive
    {tint(26, 59, 98, 40), tint(35, 40, 61, 62, 40)},   // Tab
    {tint(26, 59, 98, 100), tint(40, 48, 71, 79, 40)},  // TabHovered
    {tint(6, 53, 98, 100), tint(46, 54, 80, 100, 40)},  // TabActive
    {tint(26, 59, 98, 40), tint(35, 40, 61, 62, 40)},   // TabUnfocused
    {tint(6, 53, 98, 100), tint(46, 54, 80, 100, 40)},  // TabUnfocusedActive
    {grey(61, 100), grey(100, 100)},                    // PlotLines
    {tint(26, 59, 98, 40), tint(35, 40, 61, 62, 40)},   // PlotLinesHovered
    {tint(26, 59, 98, 100), tint(40, 48, 71, 79, 40)},  // PlotHistogram
    {tint(6, 53, 98, 100), tint(46, 54, 80, 100, 40)},  // PlotHistogramHovered
    {tint(19, 19, 20, 100), tint(27, 27, 38, 100, 40)}, // TableHeaderBg
    {tint(31, 31, 35, 100), tint(31, 31, 45, 100, 40)}, // TableBorderStrong
    {tint(23, 23, 25, 100), tint(26, 26, 28, 100)},     // TableBorderLight
    {grey(0, 0), grey(0, 0)},                           // TableRowBg
    {grey(100, 6), grey(100, 7)},                       // TableRowBgAlt
    {tint(26, 59, 98, 35), tint(0, 0, 100, 35)},        // TextSelectedBg
    {tint(100, 100, 0, 90), tint(100, 100, 0, 90)},     // DragDropTarget
    {tint(26, 59, 98, 100), tint(45, 45, 90, 80, 40)},  // NavHighlight
    {grey(100, 70), grey(100, 70)},                     // NavWindowingHighlight
    {grey(80, 20), grey(80, 20)},                       // NavWindowingDimBg
    {grey(80, 35), grey(20, 35)},                       // ModalWindowDimBg
};

// Positions 1 to 6 of a family: which of red, green, blue take hi.
struct ChannelSet {
    // A set channel takes the entry's hi value and a clear one takes lo; mid is unused here.
    bool red, green, blue;
};
// Indexed by position, themeIndex % 7. Position 6 sets no channel, so every tint falls to its lo
// value.
constexpr ChannelSet positionChannels[7] = {
    {false, false, false}, // position 0 has its own rule
    {false, true, false},  // Green
    {true, false, false},  // Red
    {true, true, false},   // Yellow
    {false, true, true},   // Cyan
    {true, false, true},   // Magenta
    {false, false, false}, // Black
};

// Theme index 7 is Classic at position 0; themeColors gives it its own DragDropTarget colour.
constexpr int classicPurple = 7;

// The division is done in double and then narrowed, so 59 becomes the float nearest 0.59.
float hundredths(int value) {
    return static_cast<float>(value / 100.0);
}

// Example: Classic TitleBg, tint(27, 27, 54, 83, 40), gives (0.27, 0.27, 0.94, 0.83) at position 0
// and (0.54, 0.54, 0.27, 0.83) at position 3 (Yellow). No value is clamped to 1.
ImVec4 familyColor(const FamilyColor& c, bool classic, int position) {
    if (c.fixed) {
        return {hundredths(c.lo), hundredths(c.mid), hundredths(c.hi), hundredths(c.alpha)};
    }
    if (position == 0) {
        const int add = classic ? c.blueAddition : 0;
        return {hundredths(c.lo), hundredths(c.mid), hundredths(c.hi + add), hundredths(c.alpha)};
    }
    // position must be 0 to 6; themeColors passes themeIndex % 7 for an index already checked.
    const ChannelSet set = positionChannels[position];
    return {hundredths(set.red ? c.hi : c.lo), hundredths(set.green ? c.hi : c.lo),
            hundredths(set.blue ? c.hi : c.lo), hundredths(c.alpha)};
}

// Slot 1 plus slots 25 to 36 make the 13 slots that have no colour in the GUI library.
constexpr int extraSlotCount = 13;
using ExtraColors = std::array<ImVec4, extraSlotCount>;

// The plug-in's slots (1 and 25 to 36) in the side table: slot 1 first, then 25 on.
int extraIndex(ThemeSlot slot) {
    // Slot 1 maps to 0 and slots 25 to 36 map to 1 to 12, so 36 gives 12. Any other slot gives -1,
    // and that is exactly where libraryColorIndex gives a library index, so callers take one or
    // the other.
    const int s = static_cast<int>(slot);
    if (s == 1) {
        return 0;
    }
    return s >= 25 && s <= 36 ? s - 24 : -1;
}

// The plug-in's colours for each style, keyed by the style's address. operator[] creates a zeroed
// entry on first write, and the entry stays until forgetThemeColors erases it.
std::unordered_map<const ImGuiStyle*, ExtraColors>& extraTable() {
    static std::unordered_map<const ImGuiStyle*, ExtraColors> table;
    return table;
}

// A null style means the GUI library's current style.
ImGuiStyle& styleOrCurrent(ImGuiStyle* style) {
    return style ? *style : ImGui::GetStyle();
}

// Library slots go into the style's Colors array and the plug-in's slots into the side table,
// which this call creates for the style if missing.
void writeTheme(int themeIndex, ImGuiStyle* style) {
    ImGuiStyle& target = styleOrCurrent(style);
    const ThemeColorSlots colors = themeColors(themeIndex);
    ExtraColors& extras = extraTable()[&target];
    for (int s = 0; s < themeSlotCount; ++s) {
        const auto slot = static_cast<ThemeSlot>(s);
        const int library = libraryColorIndex(slot);
        if (library >= 0) {
            target.Colors[library] = colors[s];
        } else {
            extras[extraIndex(slot)] = colors[s];
        }
    }
}

} // namespace

// Slot 0 maps to Text, slots 2 to 24 map one lower, and slots from 37 map 13 lower, so slot 37
// (Header) maps to 24. Slot 1, slots 25 to 36 and out-of-range values give -1.
int libraryColorIndex(ThemeSlot slot) {
    const int s = static_cast<int>(slot);
    if (s == 0) {
        return ImGuiCol_Text;
    }
    if (s >= 2 && s <= 24) {
        return s - 1;
    }
    if (s >= 37 && s < themeSlotCount) {
        return s - 13;
    }
    return -1;
}

// This keeps the last range above, from 37 to themeSlotCount, ending exactly at the library's last
// colour.
static_assert(ImGuiCol_COUNT == themeSlotCount - extraSlotCount,
              "the GUI library's colours are the theme's slots less the plug-in's");

// An index outside 0 to 13 gives all-zero colours. Otherwise, for example, index 10 gives the
// Classic family at position 3 (Yellow).
ThemeColorSlots themeColors(int themeIndex) {
    ThemeColorSlots out{};
    if (themeIndex < 0 || themeIndex >= themeCount) {
        return out;
    }
    const bool classic = themeIndex >= 7;
    const int position = themeIndex % 7;
    for (int s = 0; s < themeSlotCount; ++s) {
        const SlotRow& row = familyTable[s];
        out[s] = familyColor(classic ? row.classic : row.dark, classic, position);
    }
    if (themeIndex == classicPurple) {
        // Only Classic Purple overrides a family-derived colour, replacing DragDropTarget with
        // opaque-green-blue at alpha 0.9.
        out[static_cast<int>(ThemeSlot::DragDropTarget)] = {0.0f, 1.0f, 1.0f, 0.9f};
    }
    return out;
}

// Each of the fourteen functions passes its fixed index, in the same order as the table in
// applyTheme.
void StyleColorsDarkBlue(ImGuiStyle* style) {
    writeTheme(0, style);
}
void StyleColorsDarkGreen(ImGuiStyle* style) {
    writeTheme(1, style);
}
void StyleColorsDarkRed(ImGuiStyle* style) {
    writeTheme(2, style);
}
void StyleColorsDarkYellow(ImGuiStyle* style) {
    writeTheme(3, style);
}
void StyleColorsDarkCyan(ImGuiStyle* style) {
    writeTheme(4, style);
}
void StyleColorsDarkMagenta(ImGuiStyle* style) {
    writeTheme(5, style);
}
void StyleColorsDarkBlack(ImGuiStyle* style) {
    writeTheme(6, style);
}
void StyleColorsClassicPurple(ImGuiStyle* style) {
    writeTheme(7, style);
}
void StyleColorsClassicGreen(ImGuiStyle* style) {
    writeTheme(8, style);
}
void StyleColorsClassicRed(ImGuiStyle* style) {
    writeTheme(9, style);
}
void StyleColorsClassicYellow(ImGuiStyle* style) {
    writeTheme(10, style);
}
void StyleColorsClassicCyan(ImGuiStyle* style) {
    writeTheme(11, style);
}
void StyleColorsClassicMagenta(ImGuiStyle* style) {
    writeTheme(12, style);
}
void StyleColorsClassicBlack(ImGuiStyle* style) {
    writeTheme(13, style);
}

bool applyTheme(int themeIndex, ImGuiStyle* style) {
    using ThemeFunction = void (*)(ImGuiStyle*);
    // The table's order is the theme index.
    static constexpr ThemeFunction themes[themeCount] = {
        StyleColorsDarkBlue,       StyleColorsDarkGreen,     StyleColorsDarkRed,
        StyleColorsDarkYellow,     StyleColorsDarkCyan,      StyleColorsDarkMagenta,
        StyleColorsDarkBlack,      StyleColorsClassicPurple, StyleColorsClassicGreen,
        StyleColorsClassicRed,     StyleColorsClassicYellow, StyleColorsClassicCyan,
        StyleColorsClassicMagenta, StyleColorsClassicBlack};
    // An out-of-range index leaves the style untouched and reports false.
    if (themeIndex < 0 || themeIndex >= themeCount) {
        return false;
    }
    themes[themeIndex](style);
    return true;
}

// Library slots are read from Colors. Plug-in slots use find rather than operator[], so reading
// never creates an entry, and a style never themed or set gives transparent black.
ImVec4 themeColor(ThemeSlot slot, const ImGuiStyle* style) {
    const ImGuiStyle& source = style ? *style : ImGui::GetStyle();
    const int library = libraryColorIndex(slot);
    if (library >= 0) {
        return source.Colors[library];
    }
    const auto it = extraTable().find(&source);
    return it == extraTable().end() ? ImVec4(0, 0, 0, 0) : it->second[extraIndex(slot)];
}

// Writing one plug-in slot of a style with no entry creates the entry, with its other twelve
// colours zero.
void setThemeColor(ThemeSlot slot, const ImVec4& color, ImGuiStyle* style) {
    ImGuiStyle& target = styleOrCurrent(style);
    const int library = libraryColorIndex(slot);
    if (library >= 0) {
        target.Colors[library] = color;
    } else {
        extraTable()[&target][extraIndex(slot)] = color;
    }
}

// Erasing a missing style does nothing. Because entries are keyed by address, a style later placed
// at a forgotten style's address starts with no plug-in colours instead of inheriting them.
void forgetThemeColors(const ImGuiStyle* style) {
    extraTable().erase(style);
}
