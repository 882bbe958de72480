// The Water tab of the Settings page: the water section's switch, the water modes, waves foam,
// water deep, water waves and sun gloss. Each group shows its auto rows ("_A") or its manual rows
// ("_M"), which raise the group's manual-pending byte.

#include "ui/settings_window/settings_tabs.h"

namespace {

using S = SettingsValues;
using P = ManualPendingFlags;

// Each hover text is shared by the auto and manual slider of one group, so both rows of a pair
// show the same help.
constexpr const char* foamStrengthHover = "Use this slider to control the waves foam strength";
constexpr const char* foamScaleHover = "Use this slider to control the waves foam scale";
constexpr const char* deepHover =
    "Use this slider to control the blueness of water color, you can notice the changes if the "
    "view is at high altitude and visibilty is more than 10SM";
constexpr const char* wavesStrengthHover = "Use this slider to control the water waves strength";
constexpr const char* wavesScaleHover = "Use this slider to control the water waves scale";
constexpr const char* glossHover = "Use this slider to control the strength of sun gloss on water";

// Ranges: minimum, maximum, default, band low, band high.
constexpr SliderRange unitRange{0.5f, 2.0f, 1.0f, 0.9f, 1.1f};
// Only the two Waves Foam Strength sliders use this range. It allows 0.85 to 1.15 around a default
// of 1.0, which is narrower than unitRange's 0.5 to 2.0, while the 0.9 to 1.1 band is the same as
// the other ranges.
constexpr SliderRange foamStrengthRange{0.85f, 1.15f, 1.0f, 0.9f, 1.1f};
// Only the two Water Waves Scale sliders use this range. It spans 0.1 to 10.0, a hundredfold, with
// a default of 1.0.
constexpr SliderRange wavesScaleRange{0.1f, 10.0f, 1.0f, 0.9f, 1.1f};

// The rows are drawn in this order. Each auto and manual pair binds the same SettingsValues field,
// so both sliders of a pair edit one stored value. The "_A" row is shownWhile the group's checkbox
// and the "_M" row is shownUnless the same checkbox. Only the manual rows and the mode list call
// raising, each on its own ManualPendingFlags member. The first column set is closed by endColumns
// before Sun on Water opens a second set, "WaterColumnUnder", whose columns 2 and 3 hold only a
// blank scaled text row and a separator.
constexpr Row waterRows[] = {
    sectionHead("Water", &S::WaterSwitch, "##Water",
                "Enable or Disable all functions of Cirelumo Water"),
    columnSet("Water"),

    headerCheckBox("Water Mods", &S::onWaterMods, "Enable or disable Water Mods"),
    modeList("     Wm %d", &S::selectedWaterMode, 1, 4,
             "Choose the water mode you prefer, for better results enable Auto Control Sun Gloss "
             "and Auto Control Water Waves")
        .shownWhile(&S::onWaterMods)
        .raising(&P::waterMode),

    column(1),
    columnHeader("Waves Foam"),
    subCheckBox("Auto Control Waves Foam", &S::onControlWaterFoam,
                "This will control the waves foam strength automatically during weather changes "
                "and view position"),
    percentSlider("Waves_Foam_Strength_A", &S::slider_wr_fm_bs, foamStrengthRange,
                  foamStrengthHover)
        .shownWhile(&S::onControlWaterFoam),
    percentSlider("Waves_Foam_Scale_A", &S::slider_wr_fm_sle, unitRange, foamScaleHover)
        .shownWhile(&S::onControlWaterFoam),
    percentSlider("Waves_Foam_Strength_M", &S::slider_wr_fm_bs, foamStrengthRange,
                  foamStrengthHover)
        .shownUnless(&S::onControlWaterFoam)
        .raising(&P::waterFoam),
    percentSlider("Waves_Foam_Scale_M", &S::slider_wr_fm_sle, unitRange, foamScaleHover)
        .shownUnless(&S::onControlWaterFoam)
        .raising(&P::waterFoam),
    newLine(),

    column(2),
    columnHeader("Water Deep"),
    subCheckBox("Auto Control Water Deep", &S::onControlWaterDeep,
                "This will control the strength of blue color on water automatically depending on "
                "view position"),
    percentSlider("Water_Deep_Strength_A", &S::slider_wr_dp_rat, unitRange, deepHover)
        .shownWhile(&S::onControlWaterDeep),
    percentSlider("Water_Deep_Strength_M", &S::slider_wr_dp_rat, unitRange, deepHover)
        .shownUnless(&S::onControlWaterDeep)
        .raising(&P::waterDeep),
    newLine(),

    column(3),
    heading("Water Waves"),
    subCheckBox("Auto Control Water Waves", &S::onControlWaterWaves,
                "This will control the strength and scale of the water waves automatically during "
                "time , weather changes and view position"),
    percentSlider("Water_Waves_Strength_A", &S::slider_wr_spe_fet_mu, unitRange, wavesStrengthHover)
        .shownWhile(&S::onControlWaterWaves),
    percentSlider("Water_Waves_Scale_A", &S::slider_wr_spe_fet, wavesScaleRange, wavesScaleHover)
        .shownWhile(&S::onControlWaterWaves),
    percentSlider("Water_Waves_Strength_M", &S::slider_wr_spe_fet_mu, unitRange, wavesStrengthHover)
        .shownUnless(&S::onControlWaterWaves)
        .raising(&P::waterWaves),
    percentSlider("Water_Waves_Scale_M", &S::slider_wr_spe_fet, wavesScaleRange, wavesScaleHover)
        .shownUnless(&S::onControlWaterWaves)
        .raising(&P::waterWaves),
    endColumns(),
    newLine(),
    separator(),
    newLine(),

    columnSet("WaterColumnUnder"),
    column(1),
    columnHeader("Sun on Water"),
    subCheckBox("Auto Control Sun Gloss", &S::onControlWaterGloss,
                "This will control the strength of sun gloss on water automatically during time "
                "and view position"),
    percentSlider("Sun_on_Water_Strength_A", &S::slider_wr_glo, unitRange, glossHover)
        .shownWhile(&S::onControlWaterGloss),
    percentSlider("Sun_on_Water_Strength_M", &S::slider_wr_glo, unitRange, glossHover)
        .shownUnless(&S::onControlWaterGloss)
        .raising(&P::waterGloss),
    column(2),
    column(3),
    textRow(" ").scaled(1.1f),
    separator(),
    endColumns(),
    endSection(),
};

} // namespace

// Draws the Water tab by setting the page title and handing the row table, with the caller's
// context, to the shared row drawer.
void drawWaterTab(const RowContext& context) {
    // The title is set on every call, before any row is drawn.
    uiState.pageTitle = "Settings - Water";
    drawRowTable(waterRows, context);
}
