#pragma once
// The GUI style of every window: sizes that are fractions of the default window rectangle, and
// fourteen colour themes. A theme writes 66 colours: the GUI library's own, set by name, and
// thirteen of the plug-in's (a hover-text colour and four button triplets), which this version of
// the library has no room for and which live in a side table next to each style.

#include <array>
#include <imgui.h>

// The 66 colour slots of a theme, in their order.
enum class ThemeSlot : int {
    Text,
    TooltipText,
    TextDisabled,
    WindowBg,
    ChildBg,
    PopupBg,
    Border,
    BorderShadow,
    FrameBg,
    FrameBgHovered,
    FrameBgActive,
    TitleBg,
    TitleBgActive,
    TitleBgCollapsed,
    MenuBarBg,
    ScrollbarBg,
    ScrollbarGrab,
    ScrollbarGrabHovered,
    ScrollbarGrabActive,
    CheckMark,
    SliderGrab,
    SliderGrabActive,
    Button,
    ButtonHovered,
    ButtonActive,
    ButtonRed,
    ButtonRedHovered,
    ButtonRedActive,
    ButtonYellow,
    ButtonYellowHovered,
    ButtonYellowActive,
    ButtonGreen,
    ButtonGreenHovered,
    ButtonGreenActive,
    ButtonBright,
    ButtonBrightHovered,
    ButtonBrightActive,
    Header,
    HeaderHovered,
    HeaderActive,
    Separator,
    SeparatorHovered,
    SeparatorActive,
    ResizeGrip,
    ResizeGripHovered,
    ResizeGripActive,
    Tab,
    TabHovered,
    TabActive,
    TabUnfocused,
    TabUnfocusedActive,
    PlotLines,
    PlotLinesHovered,
    PlotHistogram,
    PlotHistogramHovered,
    TableHeaderBg,
    TableBorderStrong,
    TableBorderLight,
    TableRowBg,
    TableRowBgAlt,
    TextSelectedBg,
    DragDropTarget,
    NavHighlight,
    NavWindowingHighlight,
    NavWindowingDimBg,
    ModalWindowDimBg,
};
constexpr int themeSlotCount = 66;
constexpr int themeCount = 14;

using ThemeColorSlots = std::array<ImVec4, themeSlotCount>;

// The GUI library's colour index of a slot, or -1 for the plug-in's own slots.
int libraryColorIndex(ThemeSlot slot);

// The 66 colours of theme 0 to 13 (the value of windowsUISelectedColor), from the two family
// tables. Components may exceed 1; the GUI clamps them when it packs a colour.
ThemeColorSlots themeColors(int themeIndex);

// Writes all 66 colours of one theme into a style, or the current GUI context's style when it is
// null; touches no other field.
void StyleColorsDarkBlue(ImGuiStyle* style = nullptr);
void StyleColorsDarkGreen(ImGuiStyle* style = nullptr);
void StyleColorsDarkRed(ImGuiStyle* style = nullptr);
void StyleColorsDarkYellow(ImGuiStyle* style = nullptr);
void StyleColorsDarkCyan(ImGuiStyle* style = nullptr);
void StyleColorsDarkMagenta(ImGuiStyle* style = nullptr);
void StyleColorsDarkBlack(ImGuiStyle* style = nullptr);
void StyleColorsClassicPurple(ImGuiStyle* style = nullptr);
void StyleColorsClassicGreen(ImGuiStyle* style = nullptr);
void StyleColorsClassicRed(ImGuiStyle* style = nullptr);
void StyleColorsClassicYellow(ImGuiStyle* style = nullptr);
void StyleColorsClassicCyan(ImGuiStyle* style = nullptr);
void StyleColorsClassicMagenta(ImGuiStyle* style = nullptr);
void StyleColorsClassicBlack(ImGuiStyle* style = nullptr);

// The theme function of an index; false (and nothing written) outside 0 to 13.
bool applyTheme(int themeIndex, ImGuiStyle* style = nullptr);

// A slot's colour in a style (the current GUI context's when null).
ImVec4 themeColor(ThemeSlot slot, const ImGuiStyle* style = nullptr);
// Sets one slot's colour in a style (the current GUI context's when null).
void setThemeColor(ThemeSlot slot, const ImVec4& color, ImGuiStyle* style = nullptr);
// Drops a style's plug-in colours; called when its GUI context goes.
void forgetThemeColors(const ImGuiStyle* style);

// The style of a new GUI context: every size from the default window rectangle, then the colour
// theme of windowsUISelectedColor after reloading the settings file. A theme index outside 0 to
// 13 falls back to theme 0, so that a damaged settings file never leaves the window invisible.
void applyStyleDefaults(ImGuiStyle& style);
