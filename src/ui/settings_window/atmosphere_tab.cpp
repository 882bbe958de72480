// The Atmosphere tab of the Settings page: the atmosphere section's switch, the ozone colour
// presets, the sky scattering factors, visibility and horizon height, the in-cockpit ambient and
// the aerosol strength. Each group with automatic control shows its auto rows ("_A") or its
// manual rows ("_M"); both edit the same setting, with ranges of their own.

#include "ui/settings_window/settings_tabs.h"

namespace {

using S = SettingsValues;
using P = ManualPendingFlags;

// Each hover string is shared by an auto row and its manual twin, so both views of a setting
// explain it the same way.
constexpr const char* sunLightingHover =
    "Use this slider to control the strength of the sun lighting objects";
constexpr const char* ambientLightingHover =
    "Use this slider to control the strength of the ambient lighting objects";
constexpr const char* horizonScatteringHover =
    "Use this slider to control the strength of the Horizon Scattering, you can notice the "
    "changes during sunset time";
constexpr const char* zenithScatteringHover =
    "Use this slider to control the strength of the Zenith Scattering, you can notice the changes "
    "during sunset time";
constexpr const char* scatteringBrightnessHover =
    "Use this slider to control the strength of the Scattering brightnesss, you can notice the "
    "changes if visibility is less than 10SM";
constexpr const char* horizonBrightnessHover =
    "Use this slider to control the strength of the horizon brightnesss, you can notice the "
    "changes if visibility is less than 10SM";
constexpr const char* colorTemperatureHover =
    "Use this slider to control the temperature of the color of atmosphere";
constexpr const char* ozoneRedHover =
    "Use this slider to control the strength of the red color on horizon,  you can notice the "
    "changes if visibility is less than 10SM and during sunset time";
constexpr const char* ozoneGreenHover =
    "Use this slider to control the strength of the green color on horizon,  you can notice the "
    "changes if visibility is less than 10SM and during sunset time";
constexpr const char* ozoneBlueHover =
    "Use this slider to control the strength of the blue color on horizon,  you can notice the "
    "changes if visibility is less than 10SM and during sunset time";
constexpr const char* sunsetColorHover =
    "Use this slider to control the strength of the sunset color on horizon, you can notice the "
    "changes during sunset time";
constexpr const char* visibilityRangeHover =
    "Use this slider to control the range of the visibility";
constexpr const char* horizonHeightHover =
    "Use this slider to control the height of the horizon, you can notice the changes if "
    "visibility is less than 10SM";
constexpr const char* aerosolHover = "Use this slider to control the strength of the aerosal";

// Ranges: minimum, maximum, default, band low, band high.
constexpr SliderRange unitRange{0.5f, 2.0f, 1.0f, 0.9f, 1.1f};
// Unlike the other ranges, its default of 0.1 sits on the band's high edge rather than between the
// band's two ends.
constexpr SliderRange brightnessRange{-0.2f, 1.0f, 0.1f, -0.1f, 0.1f};
constexpr SliderRange horizonBrightnessRange{0.5f, 10.0f, 1.0f, 0.9f, 1.1f};
// Used only by the manual ozone rows. The auto ozone rows use unitRange, so the same ozone setting
// spans 0.5 to 2 in one view and 0 to 100 in the other.
constexpr SliderRange manualOzoneRange{0.0f, 100.0f, 0.0f, -0.1f, 0.1f};
// Shared by visibility range and horizon height in both their auto and manual rows, so switching
// modes keeps the same bounds for these two.
constexpr SliderRange visibilityRange{0.1f, 10.0f, 1.0f, 0.9f, 1.1f};
// Shared by the auto and manual aerosol rows, like visibilityRange.
constexpr SliderRange aerosolRange{0.075f, 10.0f, 1.0f, 0.9f, 1.1f};

// Builds a percent slider that drawRowTable shows only while onControlScattering is set. Auto rows
// carry no pending flag.
constexpr Row autoScattering(const char* text, float S::*setting, SliderRange range,
                             const char* hover) {
    return percentSlider(text, setting, range, hover).shownWhile(&S::onControlScattering);
}
// The manual twin is shown only while onControlScattering is clear and carries the scattering
// pending flag. Each auto row and its twin point at the same member, so exactly one slider per
// setting is on screen. The ranges can still differ: sun lighting spans 0.25 to 4 (default 2) in
// auto and 0.5 to 2 (default 1) in manual.
constexpr Row manualScattering(const char* text, float S::*setting, SliderRange range,
                               const char* hover) {
    return percentSlider(text, setting, range, hover)
        .shownUnless(&S::onControlScattering)
        .raising(&P::scattering);
}

// drawRowTable reads the table from top to bottom. sectionHead opens the section under
// AtmosphereSwitch, columnSet starts the layout, each column(n) moves to the next column, and
// endColumns then endSection close them in reverse order. The ozone presets come before column(1).
// The preset list appears only while onOzoneColors is set and carries the ozoneColors pending
// flag. modeList numbers its entries 1 to 8 through the "%d" in its label. The visibility and
// aerosol pairs follow the same shownWhile/shownUnless split as scattering, each with its own
// pending flag.
constexpr Row atmosphereRows[] = {
    sectionHead("Atmosphere", &S::AtmosphereSwitch, "##Atmosphere",
                "Enable or Disable all functions of Cirelumo Atmosphere"),
    columnSet("Atmosphere"),

    headerCheckBox("Ozone Colors", &S::onOzoneColors, "Enable or disable Ozone Colors"),
    modeList("     Oc %d", &S::selectedOzoneColor, 1, 8,
             "Choose the horizon color you prefer, for better results enable Auto Control "
             "Scattering")
        .shownWhile(&S::onOzoneColors)
        .raising(&P::ozoneColors),

    column(1),
    columnHeader("Sky Scattering"),
    subCheckBox("Auto Control Scattering", &S::onControlScattering,
                "This will control the sky colors automatically during time and weather changes"),
    autoScattering("Sun_Lighting_Strength_A", &S::slider_sun_lighting_strength,
                   {0.25f, 4.0f, 2.0f, 1.9f, 2.1f}, sunLightingHover),
    autoScattering("Ambient_Lighting_Strength_A", &S::slider_ambient_lighting_strength, unitRange,
                   ambientLightingHover),
    autoScattering("Horizon_Scattering_Strength_A", &S::slider_scattering_horizon_rat, unitRange,
                   horizonScatteringHover),
    autoScattering("Zenith_Scattering_Strength_A", &S::slider_scattering_zenith_rat, unitRange,
                   zenithScatteringHover),
    autoScattering("Scattering_Brightness_A", &S::slider_scattering_brightness, brightnessRange,
                   scatteringBrightnessHover),
    autoScattering("Horizon_Brightness_A", &S::slider_horizon_brightness, horizonBrightnessRange,
                   horizonBrightnessHover),
    autoScattering("Color_Temperature_A", &S::slider_color_temperature, unitRange,
                   colorTemperatureHover),
    autoScattering("Ozone_Red_A", &S::slider_ozone_r, unitRange, ozoneRedHover),
    autoScattering("Ozone_Green_A", &S::slider_ozone_g, unitRange, ozoneGreenHover),
    autoScattering("Ozone_Blue_A", &S::slider_ozone_b, unitRange, ozoneBlueHover),
    autoScattering("Sunset_Color_Strength_A", &S::slider_sunset_color_strength, unitRange,
                   sunsetColorHover),
    manualScattering("Sun_Lighting_Strength_M", &S::slider_sun_lighting_strength, unitRange,
                     sunLightingHover),
    manualScattering("Ambient_Lighting_Strength_M", &S::slider_ambient_lighting_strength, unitRange,
                     ambientLightingHover),
    manualScattering("Horizon_Scattering_Strength_M", &S::slider_scattering_horizon_rat, unitRange,
                     horizonScatteringHover),
    manualScattering("Zenith_Scattering_Strength_M", &S::slider_scattering_zenith_rat, unitRange,
                     zenithScatteringHover),
    manualScattering("Scattering_Brightness_M", &S::slider_scattering_brightness, brightnessRange,
                     scatteringBrightnessHover),
    manualScattering("Horizon_Brightness_M", &S::slider_horizon_brightness, horizonBrightnessRange,
                     horizonBrightnessHover),
    manualScattering("Color_Temperature_M", &S::slider_color_temperature, unitRange,
                     colorTemperatureHover),
    manualScattering("Ozone_Red_M", &S::slider_ozone_r, manualOzoneRange, ozoneRedHover),
    manualScattering("Ozone_Green_M", &S::slider_ozone_g, manualOzoneRange, ozoneGreenHover),
    manualScattering("Ozone_Blue_M", &S::slider_ozone_b, manualOzoneRange, ozoneBlueHover),
    manualScattering("Sunset_Color_Strength_M", &S::slider_sunset_color_strength, unitRange,
                     sunsetColorHover),
    newLine(),

    column(2),
    columnHeader("Visibility"),
    subCheckBox("Auto Control Visibility", &S::onControlVisibility,
                "This will control the visiblity range automatically during weather changes"),
    percentSlider("Visibility_Range_A", &S::slider_visibility_range, visibilityRange,
                  visibilityRangeHover)
        .shownWhile(&S::onControlVisibility),
    percentSlider("Horizon_Height_A", &S::slider_horizon_height, visibilityRange,
                  horizonHeightHover)
        .shownWhile(&S::onControlVisibility),
    percentSlider("Visibility_Range_M", &S::slider_visibility_range, visibilityRange,
                  visibilityRangeHover)
        .shownUnless(&S::onControlVisibility)
        .raising(&P::visibility),
    percentSlider("Horizon_Height_M", &S::slider_horizon_height, visibilityRange,
                  horizonHeightHover)
        .shownUnless(&S::onControlVisibility)
        .raising(&P::visibility),
    newLine(),
    columnHeader("In Cockpit"),
    // Runs backwards: 1 at its left end, 0.1 at its right.
    percentSlider("In_Cockpit_Ambient", &S::slider_incockpit_ambient,
                  {1.0f, 0.1f, 0.75f, 0.65f, 0.85f},
                  "In case you find the cockpit is too bright during the daytime, use this slider "
                  "to control the ambient lighting in the cockpit"),
    newLine(),

    column(3),
    heading("Aerosol"),
    subCheckBox("Auto Control Aerosol", &S::onControlAerosol,
                "This will control the aerosol density automatically during time and weather "
                "changes"),
    percentSlider("Aerosol_Strength_A", &S::slider_aerosol_strength, aerosolRange, aerosolHover)
        .shownWhile(&S::onControlAerosol),
    percentSlider("Aerosol_Strength_M", &S::slider_aerosol_strength, aerosolRange, aerosolHover)
        .shownUnless(&S::onControlAerosol)
        .raising(&P::aerosol),
    newLine(),
    endColumns(),
    endSection(),
};

} // namespace

// Sets the uiState.pageTitle that drawPageTitle in the chrome paints, then hands the whole table
// and the caller's context to drawRowTable.
void drawAtmosphereTab(const RowContext& context) {
    uiState.pageTitle = "Settings - Atmosphere";
    drawRowTable(atmosphereRows, context);
}
