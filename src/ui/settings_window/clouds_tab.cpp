// The Clouds tab of the Settings page: the clouds section's switch, the cloud forms, the standard
// and extreme enhancements, the enhancer of the simulator's own clouds with its forced cloud
// types, cloud density, the formation controls, cloud shadows and cloud brightness. No row of it
// waits on a manual-pending byte.

#include "ui/settings_window/settings_tabs.h"

namespace {

using S = SettingsValues;

// The user switched the enhancer off: once it has put the simulator's clouds back it asks for
// one weather regeneration, unless the warm-up's time nudge is due.
void askRegenerationAfterEnhancer(const RowContext& context) {
    // Does nothing unless both the services and their pending-byte pointer are given. A missing
    // nudge pointer counts as no nudge due.
    const SettingsWindowServices* services = context.services;
    if (!services || !services->enhanceRegenPending) {
        return;
    }
    // If the warm-up's nudge byte is set, nothing is asked this time. Otherwise the pending byte
    // is flipped: 0 becomes 1 and any nonzero value becomes 0.
    if (services->timeNudgeRequest && *services->timeNudgeRequest) {
        return;
    }
    *services->enhanceRegenPending = *services->enhanceRegenPending ? 0 : 1;
}

// The Clouds Forms switch drives both the form list, numbered 1 to 5, and every Formation Control
// slider. When it is off, the "Clouds Forms Disabled!" block takes their place, so exactly one of
// the two shows. The Force Clouds Types checkbox and the holdFlagOff row are split on
// onControlEnhanceWeather in the same way. whenSwitchedOff attaches askRegenerationAfterEnhancer
// to the Enhance Weather checkbox. After the separator, a second column set, "CloudsColumnUnder",
// holds shadows and brightness. Its third column holds only a scaled blank line and a separator.
constexpr Row cloudsRows[] = {
    sectionHead("Clouds", &S::CloudsSwitch, "##Clouds",
                "Enable or Disable all functions of Cirelumo Clouds"),
    columnSet("Clouds"),

    headerCheckBox("Clouds Forms", &S::onCloudsForms, "Enable or disable Clouds Forms"),
    modeList("     Cf %d", &S::selectedCloudsFormation, 1, 5,
             "Change the forms of the clouds, for better results enable Enhance Clouds")
        .shownWhile(&S::onCloudsForms),

    column(1),
    columnHeader("Clouds Enhancement"),
    subCheckBox("Standard Clouds Enhancement", &S::onControlStandardCloudsEnhancement,
                "This will Enhance the clouds automatically during time and weather changes"),
    subCheckBox("Extreme Clouds Enhancement (Beta!)", &S::onControlExtremeCloudsEnhancement,
                "This will Enhance the clouds with full power, be advised this will affect the "
                "performance!")
        .withIds("##Extreme Clouds Enhancement"),
    percentSlider("Clouds_Noise_Reducer", &S::Slider_clouds_noise_reducer,
                  {0.25f, 10.0f, 1.0f, 0.9f, 1.1f},
                  "This will reduce the noise on clouds, be advised this will affect the "
                  "performance!")
        .shownWhile(&S::onControlExtremeCloudsEnhancement),
    newLine(),
    // The enhancer of the simulator's own clouds runs only while live weather is off.
    beginBlock().shownWhileEquals(&S::LiveWeatherSwitch, 0),
    subCheckBox("Enhance Weather", &S::onControlEnhanceWeather,
                "Use this for better clouds coverage, size, and form, be advised this may cause "
                "problems with external weather sources, in case you face any issues please "
                "disable it.")
        .whenSwitchedOff(askRegenerationAfterEnhancer),
    subCheckBox("Force Clouds Types (Beta!)", &S::onControlForceCloudsTypesLW0,
                "As limitation on X-Plane, sometimes Clouds types will not be presented correctly "
                "if clouds layers overlapping each other, by enabling this, in next wx Clouds "
                "layers will be separated")
        .withIds("##Force Clouds Types")
        .shownWhile(&S::onControlEnhanceWeather),
    holdFlagOff(&S::onControlForceCloudsTypesLW0).shownUnless(&S::onControlEnhanceWeather),
    endBlock(),
    newLine(),

    column(2),
    headerCheckBox("Clouds Density", &S::onControlCloudsDensity,
                   "This will enable clouds density control")
        .withIds("##Control Clouds Density"),
    percentSlider("Clouds_Density", &S::slider_clouds_density, {1.0f, 10.0f, 1.0f, 0.9f, 1.1f},
                  "Use this slider to control the clouds density")
        .shownWhile(&S::onControlCloudsDensity),
    newLine(),

    column(3),
    heading("Formation Control"),
    percentSlider("Clouds_Height_Thickness", &S::slider_clouds_scale,
                  {0.75f, 1.15f, 1.0f, 0.9f, 1.1f},
                  "Use this slider to control the clouds thickness and height")
        .shownWhile(&S::onCloudsForms),
    percentSlider("Cloudiness", &S::slider_clouds_cloudiness, {-0.5f, 4.0f, 0.0f, -0.1f, 0.1f},
                  "Use this slider to control the amount of clouds")
        .shownWhile(&S::onCloudsForms),
    percentSlider("Clouds_Formation_Changer", &S::slider_clouds_formation_changer,
                  {0.5f, 2.0f, 1.0f, 0.9f, 1.1f},
                  "Use this slider to change the formation of the clouds")
        .shownWhile(&S::onCloudsForms),
    percentSlider("Cirrus_Clouds_Formation", &S::slider_cirrus_clouds_formation,
                  {0.25f, 4.0f, 1.0f, 0.9f, 1.1f},
                  "Use this slider to control the Cirrus clouds formation")
        .shownWhile(&S::onCloudsForms),
    beginBlock().shownUnless(&S::onCloudsForms),
    textRow("     "),
    sameLine(),
    textRow("Clouds Forms Disabled!"),
    endBlock(),
    endColumns(),
    newLine(),
    separator(),
    newLine(),

    columnSet("CloudsColumnUnder"),
    column(1),
    headerCheckBox("Clouds Shadow", &S::onControlCloudsShadow,
                   "This will enable clouds shadow on ground quality control")
        .withIds("##Control Clouds Shadow")
        .withLargeCheckBox(),
    percentSlider("Shadow_On_Ground_Quality", &S::slider_Shadow_On_Ground_Quality,
                  {1.0f, 4.0f, 1.0f, 0.9f, 1.1f},
                  "Use this slider to control the quality of clouds shadow on ground, be advised "
                  "this will extremely affect the performance!")
        .shownWhile(&S::onControlCloudsShadow),
    percentSlider("On_Clouds_Shadow_Quality", &S::slider_on_clouds_shadow_quality,
                  {0.1f, 1.0f, 0.4f, 0.325f, 0.55f},
                  "Control the quality of the shadow of clouds on clouds, be advised this will "
                  "extremely affect the performance!")
        .withIds("##on_clouds_shadow_quality", "##Default_on_clouds_shadow_quality")
        .shownWhile(&S::onControlCloudsShadow),

    column(2),
    headerCheckBox("Clouds Brightness", &S::onControlCloudsBrightness,
                   "This will enable clouds brightness control")
        .withIds("##Control Clouds Brightness")
        .withLargeCheckBox(),
    percentSlider("Sun_Light_Strength", &S::slider_clouds_direct, {0.5f, 1.5f, 1.0f, 0.9f, 1.1f},
                  "Use this slider to control the strength of sun direct light on clouds, you can "
                  "notice the changes at day time only")
        .shownWhile(&S::onControlCloudsBrightness),
    percentSlider("Ambient_Light_Strength", &S::slider_clouds_ambient,
                  {0.5f, 1.5f, 1.0f, 0.9f, 1.1f},
                  "Use this slider to control the strength of ambients light on clouds, you can "
                  "notice the changes at day time only")
        .shownWhile(&S::onControlCloudsBrightness),
    percentSlider("SunLight_Spot_On_Clouds_Strength", &S::slider_sunlight_spot_on_clouds,
                  {0.1f, 0.9f, 0.6f, 0.5f, 0.7f},
                  "Use this slider to control the strength of sunlight spot on clouds, you can "
                  "notice the changes at day time only")
        .shownWhile(&S::onControlCloudsBrightness),

    column(3),
    textRow(" ").scaled(1.1f),
    separator(),
    endColumns(),
    endSection(),
};

} // namespace

// Sets the uiState.pageTitle that drawPageTitle in the chrome paints, then hands the table and the
// caller's context to drawRowTable.
void drawCloudsTab(const RowContext& context) {
    uiState.pageTitle = "Settings - Clouds";
    drawRowTable(cloudsRows, context);
}
