// The Atmosphere, Clouds, Water and Scenery tabs laid out in a window of the simulated simulator
// on settings and services of their own: the readouts of the rows whose ranges are unusual, and
// the Enhance Weather box's request of a weather regeneration.

#include "rows_window.h"

#include "ui/settings_window/settings_tabs.h"

#include <string>

namespace {

using S = SettingsValues;
using CloudsTab = RowWidgets;
using TabReadouts = RowWidgets;

} // namespace

TEST_F(TabReadouts, RowsShowTheirShareOfTheirOwnRange) {
    struct Case {
        void (*tab)(const RowContext& context);
        const char* slider;
        float S::*setting;
        float value;
        std::uint8_t S::*autoControl; // cleared for a manual row (null: none)
        const char* percent;
        bool green;
    };
    const Case cases[] = {
        // Runs backwards: (1 - 0.75) / 0.9.
        {drawAtmosphereTab, "##In_Cockpit_Ambient", &S::slider_incockpit_ambient, 0.75f, nullptr,
         "27", true},
        {drawAtmosphereTab, "##Scattering_Brightness_A", &S::slider_scattering_brightness, 0.1f,
         nullptr, "25", true},
        {drawAtmosphereTab, "##Sun_Lighting_Strength_A", &S::slider_sun_lighting_strength, 1.9f,
         nullptr, "44", true},
        {drawAtmosphereTab, "##Sun_Lighting_Strength_M", &S::slider_sun_lighting_strength, 1.9f,
         &S::onControlScattering, "93", false},
        {drawAtmosphereTab, "##Ozone_Red_M", &S::slider_ozone_r, 1.0f, &S::onControlScattering, "1",
         false},
        {drawAtmosphereTab, "##Ozone_Blue_M", &S::slider_ozone_b, 0.0f, &S::onControlScattering,
         "1", true},
        {drawCloudsTab, "##Cloudiness", &S::slider_clouds_cloudiness, 0.0f, nullptr, "11", true},
        {drawCloudsTab, "##on_clouds_shadow_quality", &S::slider_on_clouds_shadow_quality, 0.325f,
         nullptr, "25", true},
        {drawWaterTab, "##Waves_Foam_Strength_M", &S::slider_wr_fm_bs, 1.15f,
         &S::onControlWaterFoam, "100", false},
        // Runs backwards, 0.01 to -1.
        {drawSceneryTab, "##Lights_Visibility_Distance", &S::slider_lights_visibility_distance,
         0.01f, nullptr, "1", true},
        {drawSceneryTab, "##Lights_Visibility_Distance", &S::slider_lights_visibility_distance,
         -1.0f, nullptr, "100", false},
        // Beyond the left end, where the slider stands inside the band: the value is not.
        {drawSceneryTab, "##Lights_Visibility_Distance", &S::slider_lights_visibility_distance,
         0.5f, nullptr, "1", false},
        {drawSceneryTab, "##Lights_Size_A", &S::slider_lights_size, 0.5f, nullptr, "21", true},
        {drawSceneryTab, "##Lights_Strength_M", &S::slider_lights_strength, 0.49f,
         &S::onControlLightsFog, "20", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slider) + " at " + std::to_string(c.value));
        window().settings = SettingsValues{};
        window().settings.lightsFileInstalled = 1;
        window().settings.*c.setting = c.value;
        if (c.autoControl) {
            window().settings.*c.autoControl = 0;
        }
        showTab(c.tab);
        EXPECT_EQ(percentAfter(c.slider), c.percent);
        const std::string defaultButton =
            "##Default_" + std::string(c.slider).substr(std::string("##").size());
        const std::uint32_t face = faceOf(c.slider == std::string("##on_clouds_shadow_quality")
                                              ? "##Default_on_clouds_shadow_quality"
                                              : defaultButton);
        EXPECT_EQ(((face >> 16) & 0xFF) > 0x60, !c.green) << std::hex << face;
    }
}

TEST_F(CloudsTab, SwitchingEnhanceWeatherOffAsksForOneRegenerationUnlessANudgeIsDue) {
    std::uint8_t regenPending = 0;
    std::uint8_t nudge = 0;
    window().services.enhanceRegenPending = &regenPending;
    window().services.timeNudgeRequest = &nudge;
    window().settings.onControlEnhanceWeather = 1;
    showTab(drawCloudsTab);
    EXPECT_TRUE(drawn::shown("##Force Clouds Types"));

    ASSERT_TRUE(click("##Enhance Weather")); // off
    EXPECT_EQ(window().settings.onControlEnhanceWeather, 0);
    EXPECT_EQ(regenPending, 1);
    simhost::runFrame();
    EXPECT_FALSE(drawn::shown("##Force Clouds Types"));

    ASSERT_TRUE(click("##Enhance Weather")); // on: no request
    EXPECT_EQ(regenPending, 1);
    ASSERT_TRUE(click("##Enhance Weather")); // off again before the first was served: cancelled
    EXPECT_EQ(regenPending, 0);

    nudge = 1;
    ASSERT_TRUE(click("##Enhance Weather"));
    ASSERT_TRUE(click("##Enhance Weather"));
    EXPECT_EQ(window().settings.onControlEnhanceWeather, 0);
    EXPECT_EQ(regenPending, 0);

    // Without the enhancer's byte the box still works.
    window().services = SettingsWindowServices{};
    ASSERT_TRUE(click("##Enhance Weather"));
    ASSERT_TRUE(click("##Enhance Weather"));
    EXPECT_EQ(window().settings.onControlEnhanceWeather, 0);
}

TEST_F(CloudsTab, TheEnhancerBoxesShowOnlyWhileLiveWeatherIsOff) {
    struct Case {
        std::int32_t liveWeather;
        std::uint8_t enhance;
        bool enhanceShown;
        bool forceShown;
    };
    for (const Case c : {Case{0, 1, true, true}, Case{0, 0, true, false}, Case{1, 1, false, false},
                         Case{2, 1, false, false}}) {
        SCOPED_TRACE("live weather " + std::to_string(c.liveWeather) + ", enhance " +
                     std::to_string(c.enhance));
        window().settings.LiveWeatherSwitch = c.liveWeather;
        window().settings.onControlEnhanceWeather = c.enhance;
        window().settings.onControlForceCloudsTypesLW0 = 1;
        showTab(drawCloudsTab);
        EXPECT_EQ(drawn::shown("##Enhance Weather"), c.enhanceShown);
        EXPECT_EQ(drawn::shown("##Force Clouds Types"), c.forceShown);
        // Held off while its box is hidden by the enhancer being off; with live weather on it is
        // the engine's to clear.
        const bool heldOff = c.liveWeather == 0 && c.enhance == 0;
        EXPECT_EQ(window().settings.onControlForceCloudsTypesLW0, heldOff ? 0 : 1);
    }
}
