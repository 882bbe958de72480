// The style of a new GUI context. Every size is a fraction of the default window rectangle's left
// (L) and bottom (B) edges, so the window scales with the screen and the interface scale; the
// values in the comments are those of a 1920 x 1080 screen at scale 1 (L = 432, B = 270).

#include "ui/host/gui_style.h"
#include "ui/host/window_rect.h"

#include "settings/settings.h"

// Builds the style in three passes, and their order matters. It first clears the vector fields and
// all 66 colours, then sets every size from the default rectangle, then writes the saved theme's
// colours over the cleared ones.
void applyStyleDefaults(ImGuiStyle& style) {
    const ImVec2 zero(0.0f, 0.0f);
    // All twelve pairs are assigned again below, so this pass only fixes their value if one of
    // those assignments is removed.
    for (ImVec2* pair :
         {&style.WindowPadding, &style.WindowMinSize, &style.WindowTitleAlign, &style.FramePadding,
          &style.ItemSpacing, &style.ItemInnerSpacing, &style.CellPadding, &style.TouchExtraPadding,
          &style.ButtonTextAlign, &style.SelectableTextAlign, &style.DisplayWindowPadding,
          &style.DisplaySafeAreaPadding}) {
        *pair = zero;
    }
    // Every slot starts transparent black, the plug-in's thirteen included, and stays that way
    // wherever no theme writes.
    for (int s = 0; s < themeSlotCount; ++s) {
        setThemeColor(static_cast<ThemeSlot>(s), ImVec4(0, 0, 0, 0), &style);
    }

    // Only the left and bottom edges feed the sizes; top and right are computed but not used here.
    int left = 0, top = 0, right = 0, bottom = 0;
    computeWindowRect(left, top, right, bottom);
    const float L = static_cast<float>(left);
    const float B = static_cast<float>(bottom);

    style.Alpha = 1.0f;
    style.WindowPadding = ImVec2(L / 10.8f, B / 13.5f);                  // (40, 20)
    // Each size is split over both edges: 270 / 45 = 6 plus 432 / 72 = 6 gives 12.
    style.WindowRounding = B / 45.0f + L / 72.0f;                        // 12
    style.WindowBorderSize = 0.0f;                                       // 0
    style.WindowMinSize = ImVec2(L / 13.5f, B / 8.4375f);                // (32, 32)
    // An alignment is a fraction of the free space, yet it also follows B: 270 / 540 = 0.5 centres
    // the title, while B = 540 would give 1.0.
    style.WindowTitleAlign = ImVec2(0.0f, B / 540.0f);                   // (0, 0.5)
    style.WindowMenuButtonPosition = ImGuiDir_Left;                      // left
    style.ChildRounding = B / 45.0f + L / 72.0f;                         // 12
    style.ChildBorderSize = L / 864.0f + B / 540.0f;                     // 1
    style.PopupRounding = B / 45.0f + L / 72.0f;                         // 12
    style.PopupBorderSize = L / 864.0f + B / 540.0f;                     // 1
    style.FramePadding = ImVec2(L / 108.0f, B / 90.0f);                  // (4, 3)
    style.FrameRounding = L / 144.0f + B / 90.0f;                        // 6
    style.FrameBorderSize = L / 864.0f + B / 540.0f;                     // 1
    style.ItemSpacing = ImVec2(L / 54.0f, B / 67.5f);                    // (8, 4)
    style.ItemInnerSpacing = ImVec2(L / 108.0f, B / 67.5f);              // (4, 4)
    style.CellPadding = ImVec2(L / 108.0f, B / 135.0f);                  // (4, 2)
    style.TouchExtraPadding = ImVec2(0.0f, 0.0f);                        // (0, 0)
    // 432 / 41.142857 = 10.5 and 270 / 25.714285 = 10.5, which sum to 21.
    style.IndentSpacing = L / 41.142857f + B / 25.714285f;               // 21
    style.ColumnsMinSpacing = L / 144.0f + B / 90.0f;                    // 6
    style.ScrollbarSize = B / 45.0f + L / 72.0f;                         // 12
    style.ScrollbarRounding = B / 45.0f + L / 72.0f;                     // 12
    style.GrabMinSize = L / 86.4f + B / 54.0f;                           // 10
    style.GrabRounding = L / 144.0f + B / 90.0f;                         // 6
    style.LogSliderDeadzone = L / 216.0f + B / 135.0f;                   // 4
    style.TabRounding = L / 216.0f + B / 135.0f;                         // 4
    style.TabBorderSize = 0.0f;                                          // 0
    style.TabMinWidthForCloseButton = 0.0f;                              // 0
    style.ColorButtonPosition = ImGuiDir_Right;                          // right
    // 432 / 864 = 0.5 horizontally and 270 / 540 = 0.5 vertically, which centres button labels at
    // the reference screen.
    style.ButtonTextAlign = ImVec2(L / 864.0f, B / 540.0f);              // (0.5, 0.5)
    style.SelectableTextAlign = ImVec2(0.0f, 0.0f);                      // (0, 0)
    // Both quotients are 19.0: 432 / 22.736841 and 270 / 14.210526.
    style.DisplayWindowPadding = ImVec2(L / 22.736841f, B / 14.210526f); // (19, 19)
    style.DisplaySafeAreaPadding = ImVec2(L / 144.0f, B / 90.0f);        // (3, 3)
    style.MouseCursorScale = 1.0f;
    style.AntiAliasedLines = true;
    style.AntiAliasedLinesUseTex = true;
    style.AntiAliasedFill = true;
    // 432 / 691.2 = 0.625 plus 270 / 432 = 0.625 gives the tolerance of 1.25.
    style.CurveTessellationTol = L / 691.2f + B / 432.0f;       // 1.25
    style.CircleTessellationMaxError = B / 337.5f + L / 540.0f; // 1.6

    // The stored theme choice, whatever the record holds now.
    loadSettingsFile();
    // applyTheme writes nothing for an index outside 0 to 13, so without this fallback the colours
    // cleared above would stay transparent; theme 0 is in range and is always applied.
    if (!applyTheme(settingsValues.windowsUISelectedColor, &style)) {
        applyTheme(0, &style);
    }
}
