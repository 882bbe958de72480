// The Scenery tab of the Settings page: the lights section (its switch, the lights modes, lights
// fog, fog spotlights and the lights spots on the ground), the notice shown while the plug-in's
// lights texture is not installed, and the scenery shadows section.

#include "ui/settings_window/settings_tabs.h"

namespace {

using S = SettingsValues;
using P = ManualPendingFlags;

// Each hover text here is shared by an automatic and a manual slider that edit the same setting,
// so both show the same help; lightsSizeHover, for instance, serves Lights_Size_A and
// Lights_Size_M.
constexpr const char* lightsSizeHover =
    "Use this slider to control the size of lights, be advised this will affect the performance!";
constexpr const char* lightsStrengthHover = "Use this slider to control the strength of lights, be "
                                            "advised this will affect the performance!";
// Shared by Spots_Strength_A and Spots_Strength_M, which both edit
// slider_lights_spots_on_the_ground.
constexpr const char* spotsHover =
    "Use this slider to control the strength of the lights spots on the ground";

// Body of the not-installed notice, drawn at 1.2 scale under its 1.6-scale title in the block
// shown only while lightsFileInstalled is false; the leading newline puts a blank line between
// title and steps.
constexpr const char* lightsFileNotice =
    "\n"
    "     * Unfortunately, for some reason, our installer failed to install our lights file\n"
    "     - To use Cirelumo lights, our file must be installed!\n"
    "     - Browse to 'X-Plane 12/Resources/bitmaps/world/lites'.\n"
    "     - Find and backup the default X-Plane file called '1000_lights_close'.\n"
    "     - Now browse to Cirelumo plugin folder and find our lights file called "
    "'1000_lights_close'.\n"
    "     - Do not move, remove, or modify it! it must be there for validation!\n"
    "     - Now copy it and browse back to 'X-Plane 12/Resources/bitmaps/world/lites'.\n"
    "     - Paste our file here, Replace / Overwrite the old file if any.\n"
    "     - Once you've installed the File, click on 'I've done the installation' then Restart "
    "X-Plane and you are Ready to go!";

// Ranges: minimum, maximum, default, band low, band high.
constexpr SliderRange lightsRange{0.1f, 2.0f, 1.0f, 0.5f, 1.1f};
// Used by the fog spotlights strength, both spots sliders and the shadow range; unlike lightsRange
// it stops at 0.5, so those values never go below half.
constexpr SliderRange unitRange{0.5f, 2.0f, 1.0f, 0.9f, 1.1f};

// Drawn top to bottom by drawRowTable: each sectionHead closes at an endSection, each beginBlock
// at an endBlock and the columnSet at endColumns, so rows must stay inside their brackets. The two
// blocks are gated in opposite ways on lightsFileInstalled, so one of them shows at a time. Where
// an automatic and a manual slider share a setting, the auto checkbox picks which is shown, and
// only the manual one raises its pending flag (lightsFog or spotsOnGround) for the section applier
// to act on; both manual lights sliders raise the same flag.
constexpr Row sceneryRows[] = {
    sectionHead("Lights", &S::LightsSwitch, "##Lights",
                "Enable or Disable all functions of Cirelumo Lights"),
    // The lights columns need the plug-in's lights texture in place.
    beginBlock().shownWhile(&S::lightsFileInstalled),
    columnSet("LightsColumns"),

    headerCheckBox("Lights Mods", &S::onLightsMods, "Enable or disable Lights Mods"),
    modeList("     Lm %d", &S::selectedLightsMode, 1, 4,
             "Choose the light mode you prefer, for better results enable Auto Control Lights Fog")
        .shownWhile(&S::onLightsMods),

    column(1),
    columnHeader("Lights Fog"),
    subCheckBox("Auto Control Lights Fog", &S::onControlLightsFog,
                "This will simulate the illuminated fog by the Lights, be advised this will affect "
                "the performance!"),
    percentSlider("Lights_Size_A", &S::slider_lights_size, lightsRange, lightsSizeHover)
        .shownWhile(&S::onControlLightsFog),
    percentSlider("Lights_Strength_A", &S::slider_lights_strength, lightsRange, lightsStrengthHover)
        .shownWhile(&S::onControlLightsFog),
    percentSlider("Lights_Size_M", &S::slider_lights_size, lightsRange, lightsSizeHover)
        .shownUnless(&S::onControlLightsFog)
        .raising(&P::lightsFog),
    percentSlider("Lights_Strength_M", &S::slider_lights_strength, lightsRange, lightsStrengthHover)
        .shownUnless(&S::onControlLightsFog)
        .raising(&P::lightsFog),
    // In both modes; runs backwards: 0.01 at its left end, -1 at its right.
    percentSlider("Lights_Visibility_Distance", &S::slider_lights_visibility_distance,
                  {0.01f, -1.0f, 0.01f, -0.5f, 0.01f},
                  "Use this slider to control the Lights visibility distance, be advised this will "
                  "affect the performance!"),

    column(2),
    columnHeader("Fog Spotlights"),
    subCheckBox("Enable Fog Spotlights", &S::onControlFogSpotlights,
                "Enable fog spotlights, be advised this will extremely affect the performance!"),
    percentSlider("Fog_Spotlights_Strength", &S::slider_fog_spotlights, unitRange,
                  "Use this slider to control the strength of fog spotlights, be advised this will "
                  "affect the performance!")
        .shownWhile(&S::onControlFogSpotlights),
    newLine(),

    column(3),
    heading("Lights Spots On Ground"),
    subCheckBox("Auto Control Spots", &S::onControlLightsSpotsOnGround,
                "Turn on lights Spots control, this will control the strenght of the lights spots "
                "on the ground automatically depending on the view position"),
    percentSlider("Spots_Strength_A", &S::slider_lights_spots_on_the_ground, unitRange, spotsHover)
        .shownWhile(&S::onControlLightsSpotsOnGround),
    percentSlider("Spots_Strength_M", &S::slider_lights_spots_on_the_ground, unitRange, spotsHover)
        .shownUnless(&S::onControlLightsSpotsOnGround)
        .raising(&P::spotsOnGround),
    endColumns(),
    endBlock(),
    endSection(),

    // Whatever the lights switch says.
    beginBlock().shownUnless(&S::lightsFileInstalled),
    textRow("Cirelumo Lights File Not Installed!").scaled(1.6f),
    textRow(lightsFileNotice).scaled(1.2f),
    newLine(),
    flagButton("I've done the installation", &S::lightsFileInstalled),
    endBlock(),

    newLine(),
    newLine(),
    separator(),
    newLine(),
    newLine(),

    sectionHead("Scenery Shadows", &S::ShadowSwitch, "##Scenery Shadows",
                "Enable or Disable all functions of Cirelumo Scenery Shadows"),
    percentSlider("Scenery_Shadow_Visibility_Range", &S::slider_shadow_visibility_exterior,
                  unitRange,
                  "Use this slider to control the range of the objects shadow, be advised this may "
                  "affect the performance!"),
    endSection(),
};

} // namespace

// Builder for selectedTab 3. The page title is written on every call, before the rows, as
// uiState.pageTitle is one field that each tab overwrites with its own name.
void drawSceneryTab(const RowContext& context) {
    uiState.pageTitle = "Settings - Scenery - Lights and Shadow";
    drawRowTable(sceneryRows, context);
}
