// The style of a new GUI context and the fourteen colour themes.

#include "window_fixture.h"

#include <imgui.h>

namespace {

// A bare GUI context to style, without a window.
class GuiStyle : public WindowHostTest {
protected:
    // The context is made after the base set-up and destroyed before the base tear-down.
    void SetUp() override {
        WindowHostTest::SetUp();
        context_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(context_);
    }
    void TearDown() override {
        // forgetThemeColors is handed a pointer into this context's style, so it must run before
        // the context is destroyed.
        forgetThemeColors(&ImGui::GetStyle());
        ImGui::DestroyContext(context_);
        WindowHostTest::TearDown();
    }
    ImGuiStyle& style() { return ImGui::GetStyle(); }

private:
    ImGuiContext* context_ = nullptr;
};

// Compares each of the four components within 1e-6 and tags any failure with what.
void expectColor(const ImVec4& actual, const ImVec4& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-6f) << what;
    EXPECT_NEAR(actual.w, expected.w, 1e-6f) << what;
}

// Sizes at a 1920 x 1080 screen and scale 1, the last column of the style table.
struct Sizes {
    // Every field is a float, in the order sizesOf fills them, which lets the test walk them as an
    // array of 15.
    float windowPaddingX, windowPaddingY, windowRounding, childBorder, framePaddingX, framePaddingY,
        frameRounding, itemSpacingX, itemSpacingY, indent, grabMin, tabRounding, curveTol,
        circleError, displayWindowPadding;
};
Sizes sizesOf(const ImGuiStyle& s) {
    return {s.WindowPadding.x,       s.WindowPadding.y,
            s.WindowRounding,        s.ChildBorderSize,
            s.FramePadding.x,        s.FramePadding.y,
            s.FrameRounding,         s.ItemSpacing.x,
            s.ItemSpacing.y,         s.IndentSpacing,
            s.GrabMinSize,           s.TabRounding,
            s.CurveTessellationTol,  s.CircleTessellationMaxError,
            s.DisplayWindowPadding.x};
}

TEST_F(GuiStyle, SizesScaleWithTheScreenAndTheInterfaceScale) {
    // Expected sizes at 1920 x 1080 and scale 1, in the field order of Sizes.
    const Sizes at1080 = {40, 20, 12, 1, 4, 3, 6, 8, 4, 21, 10, 4, 1.25f, 1.6f, 19};
    struct Case {
        int width, height;
        // factor is what the 1080 sizes are multiplied by. Doubling the height doubles them, and a
        // scale of 2 at that height brings them back, so windowPaddingX goes 40, then 80, then 40.
        float scale, factor;
    } cases[] = {{1920, 1080, 1.0f, 1.0f}, {3840, 2160, 1.0f, 2.0f}, {3840, 2160, 2.0f, 1.0f}};
    for (const Case& c : cases) {
        simhost::setScreenSize(c.width, c.height);
        screenMetrics.uiScale = c.scale;
        applyStyleDefaults(style());
        const Sizes got = sizesOf(style());
        const float* g = &got.windowPaddingX;
        const float* e = &at1080.windowPaddingX;
        for (std::size_t i = 0; i < sizeof(Sizes) / sizeof(float); ++i) {
            // The tolerance grows with factor, which keeps the check relative.
            EXPECT_NEAR(g[i], e[i] * c.factor, 1e-4f * c.factor)
                << "field " << i << " at " << c.width << " x " << c.height << " scale " << c.scale;
        }
    }
    // Fields that do not scale.
    EXPECT_EQ(style().Alpha, 1.0f);
    // These fixed fields are read from the style of the last case only.
    EXPECT_EQ(style().WindowBorderSize, 0.0f);
    EXPECT_EQ(style().WindowTitleAlign.y, 0.5f);
    EXPECT_EQ(style().ButtonTextAlign.x, 0.5f);
    EXPECT_EQ(style().ColorButtonPosition, ImGuiDir_Right);
    EXPECT_EQ(style().TouchExtraPadding.x, 0.0f);
}

TEST_F(GuiStyle, ThemesFollowTheFamilyTables) {
    // Each example is a theme index, a slot and the colour expected there. Components above 1,
    // such as 1.01 or 1.26, are expected as they stand, so the tables are not clamped.
    struct Example {
        int theme;
        ThemeSlot slot;
        ImVec4 color;
    } examples[] = {
        {0, ThemeSlot::FrameBg, {0.16f, 0.29f, 0.48f, 0.54f}},
        {1, ThemeSlot::FrameBg, {0.16f, 0.48f, 0.16f, 0.54f}},
        {3, ThemeSlot::FrameBg, {0.48f, 0.48f, 0.16f, 0.54f}},
        {6, ThemeSlot::FrameBg, {0.16f, 0.16f, 0.16f, 0.54f}},
        {7, ThemeSlot::Button, {0.35f, 0.4f, 1.01f, 0.62f}},
        {12, ThemeSlot::Button, {0.61f, 0.35f, 0.61f, 0.62f}},
        {9, ThemeSlot::Button, {0.61f, 0.35f, 0.35f, 0.62f}},
        {7, ThemeSlot::TitleBgCollapsed, {0.4f, 0.4f, 1.2f, 0.2f}},
        {7, ThemeSlot::DragDropTarget, {0.0f, 1.0f, 1.0f, 0.9f}},
        {1, ThemeSlot::DragDropTarget, {1.0f, 0.0f, 1.0f, 0.9f}},
        {8, ThemeSlot::DragDropTarget, {1.0f, 0.0f, 1.0f, 0.9f}},
        {3, ThemeSlot::DragDropTarget, {0.0f, 0.0f, 1.0f, 0.9f}},
        {10, ThemeSlot::DragDropTarget, {0.0f, 0.0f, 1.0f, 0.9f}},
        {0, ThemeSlot::DragDropTarget, {1.0f, 1.0f, 0.0f, 0.9f}},
        {2, ThemeSlot::ButtonRed, {0.98f, 0.0f, 0.0f, 0.4f}},
        {13, ThemeSlot::ButtonGreenActive, {0.0f, 0.8f, 0.0f, 1.0f}},
        {0, ThemeSlot::TooltipText, {0.75f, 0.75f, 0.75f, 1.0f}},
        {7, ThemeSlot::ButtonBright, {1.26f, 0.59f, 0.98f, 0.4f}},
        {1, ThemeSlot::ButtonBright, {1.26f, 0.98f, 1.26f, 0.4f}},
        {7, ThemeSlot::WindowBg, {0.0f, 0.0f, 0.0f, 0.85f}},
        {7, ThemeSlot::Border, {0.5f, 0.5f, 0.7f, 0.5f}},
    };
    for (const Example& e : examples) {
        // A slot's enum value is its index in the array that themeColors returns.
        expectColor(themeColors(e.theme)[static_cast<int>(e.slot)], e.color,
                    "theme " + std::to_string(e.theme) + " slot " +
                        std::to_string(static_cast<int>(e.slot)));
    }
}

TEST_F(GuiStyle, EveryThemeKeepsTheTablesEqualities) {
    // Pairs of slots that every theme must give the same colour.
    const std::pair<ThemeSlot, ThemeSlot> equal[] = {
        {ThemeSlot::Separator, ThemeSlot::Border},
        {ThemeSlot::Tab, ThemeSlot::Button},
        {ThemeSlot::TabUnfocused, ThemeSlot::Button},
        {ThemeSlot::TabHovered, ThemeSlot::ButtonHovered},
        {ThemeSlot::TabActive, ThemeSlot::ButtonActive},
        {ThemeSlot::TabUnfocusedActive, ThemeSlot::ButtonActive},
        {ThemeSlot::PlotLinesHovered, ThemeSlot::Button},
        {ThemeSlot::PlotHistogram, ThemeSlot::ButtonHovered},
        {ThemeSlot::PlotHistogramHovered, ThemeSlot::ButtonActive},
    };
    // Every index from 0 to themeCount minus one is checked, not only the themes in the examples.
    for (int theme = 0; theme < themeCount; ++theme) {
        const ThemeColorSlots colors = themeColors(theme);
        for (const auto& [a, b] : equal) {
            expectColor(colors[static_cast<int>(a)], colors[static_cast<int>(b)],
                        "theme " + std::to_string(theme));
        }
        // Black: every hue-bearing colour is grey.
        if (theme == 6 || theme == 13) {
            // Exact equality is required: grey means the three colour components match, whatever
            // the alpha.
            for (ThemeSlot s : {ThemeSlot::FrameBg, ThemeSlot::Button, ThemeSlot::Header}) {
                const ImVec4 c = colors[static_cast<int>(s)];
                EXPECT_EQ(c.x, c.y);
                EXPECT_EQ(c.y, c.z);
            }
        }
    }
}

TEST_F(GuiStyle, AThemeFunctionWritesLibraryAndPluginColoursIntoItsStyle) {
    // The library colours land in the style passed in, while ButtonYellow is read back through
    // themeColor.
    StyleColorsClassicRed(&style());
    expectColor(style().Colors[ImGuiCol_Button], {0.61f, 0.35f, 0.35f, 0.62f}, "Button");
    expectColor(themeColor(ThemeSlot::ButtonYellow), {0.61f, 0.61f, 0.0f, 0.62f}, "ButtonYellow");
    // Without a style argument the current context's style is written.
    StyleColorsDarkGreen();
    expectColor(style().Colors[ImGuiCol_FrameBg], {0.16f, 0.48f, 0.16f, 0.54f}, "FrameBg");
    // 14 and -1 lie outside the theme indices 0 to 13. applyTheme returns false for them and
    // leaves the colours DarkGreen set.
    EXPECT_FALSE(applyTheme(14));
    EXPECT_FALSE(applyTheme(-1));
    expectColor(style().Colors[ImGuiCol_FrameBg], {0.16f, 0.48f, 0.16f, 0.54f}, "unchanged");
}

TEST_F(GuiStyle, ANewStyleTakesTheThemeStoredInTheSettingsFile) {
    settingsValues.windowsUISelectedColor = 9;
    saveSettingsFile();
    // The file holds 9 and memory holds 2, so only applyStyleDefaults reloading the file makes the
    // check below see 9.
    settingsValues.windowsUISelectedColor = 2; // changed in memory only
    applyStyleDefaults(style());
    EXPECT_EQ(settingsValues.windowsUISelectedColor, 9);
    // This is theme 9's Button colour, the same as in the example table.
    expectColor(style().Colors[ImGuiCol_Button], {0.61f, 0.35f, 0.35f, 0.62f}, "ClassicRed");
}

TEST_F(GuiStyle, AThemeIndexOutOfRangeFallsBackToTheFirstTheme) {
    settingsValues.windowsUISelectedColor = 42;
    saveSettingsFile();
    // 42 is past the last theme, so theme 0 applies, with the same FrameBg as theme 0's example.
    applyStyleDefaults(style());
    expectColor(style().Colors[ImGuiCol_FrameBg], {0.16f, 0.29f, 0.48f, 0.54f}, "DarkBlue");
    expectColor(themeColor(ThemeSlot::Text), {1, 1, 1, 1}, "Text");
}

} // namespace
