// The Atmosphere, Clouds, Water and Scenery tabs in flights of the real plug-in: every slider row
// dragged where it is drawn changes its setting, raises its group's manual-pending byte where it
// has one, and its section applier then brings the row's simulator control to the new target;
// section switches, mode lists and auto-control boxes; settings out of range from a hand-edited
// file; the lights texture's notice.

#include "settings_window_flight.h"

#include "assets/assets.h"
#include "engine/engine.h"
#include "simdata/simdata.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Flight = SettingsWindowFlight;
using S = SettingsValues;
using P = ManualPendingFlags;
using Id = DatarefId;

// The tab buttons' labels, padding spaces included, as the settings window records them;
// tabButtons[tab] is the button for a Tab value.
const char* const tabButtons[] = {" Atmosphere ", " Clouds ", " Water ", " Scenery "};
// The values index tabButtons, so the two must stay in the same order.
enum Tab { Atmosphere, Clouds, Water, Scenery };

// Reads the simulated host's current value of a managed control through the control's dataref
// name.
double controlValue(Id id) {
    return simhost::getValue(managedDataref(id).name);
}

// Where a row's control is headed: the applier's own automatic or manual target of a group, or,
// for the features that step toward a target of their own, that target from the setting.
struct Target {
    // None marks a row whose setting no applier reads; the tests skip the control check for it,
    // and operator() then yields NaN.
    enum Kind { None, Automatic, Manual, Formula } kind = None;
    float (*formula)(float setting) = nullptr;

    // Automatic and Manual ignore the setting and read the applier's current working target for
    // the control, so they give the new target only after the applier has run with the new
    // setting. Formula ignores the id and computes from the setting alone.
    float operator()(Id id, float setting) const {
        switch (kind) {
        case Automatic:
            return workingValues(id).autoTarget;
        case Manual:
            return workingValues(id).manualTarget;
        case Formula:
            return formula(setting);
        case None:
            break;
        }
        // NaN compares unequal to everything, which is why the tests look at kind before comparing
        // a target.
        return NAN;
    }
};
// Aggregate initialization leaves formula null; only a Formula target calls it.
constexpr Target automatic{Target::Automatic};
constexpr Target manual{Target::Manual};
// The lambdas in sliderCases capture nothing, so they convert to this plain function pointer.
constexpr Target formula(float (*f)(float)) {
    return Target{Target::Formula, f};
}

// One slider row: the tab it is on, the flag that must hold a value for it to be drawn (the
// group's auto control cleared for a manual row, a feature switched on), the byte it raises, and
// the simulator control its section applier moves with the setting (none for a setting no
// applier reads).
struct SliderCase {
    Tab tab = Atmosphere;
    const char* row = nullptr;
    float S::*setting = nullptr;
    // Null means the test leaves every flag as the earlier cases left it.
    std::uint8_t S::*precondition = nullptr;
    std::uint8_t preconditionValue = 0;
    // Null when the row raises no byte; the test then expects none of the watched bytes to rise.
    std::uint8_t P::*pending = nullptr;
    // Ignored while target.kind is None, so the default control is never compared.
    Id control = Id::latitude;
    Target target;
    float sunPitch = 45.0f;         // some controls follow their setting only with the sun low
    const char* sliderId = nullptr; // when not "##" followed by the row's name

    // Each builder copies the case and changes only its own fields, so they chain in any order, as
    // in row(...).when(...).raises(...).drives(...).
    SliderCase when(std::uint8_t S::*flag, std::uint8_t value) const {
        SliderCase c = *this;
        c.precondition = flag;
        c.preconditionValue = value;
        return c;
    }
    SliderCase raises(std::uint8_t P::*byte) const {
        SliderCase c = *this;
        c.pending = byte;
        return c;
    }
    SliderCase drives(Id id, Target to) const {
        SliderCase c = *this;
        c.control = id;
        c.target = to;
        return c;
    }
    SliderCase withId(const char* id) const {
        SliderCase c = *this;
        c.sliderId = id;
        return c;
    }
    SliderCase withSunAt(float pitch) const {
        SliderCase c = *this;
        c.sunPitch = pitch;
        return c;
    }
};

// Starts a case with no precondition, no byte and no target; the builders add the rest.
SliderCase row(Tab tab, const char* label, float S::*setting) {
    SliderCase c;
    c.tab = tab;
    c.row = label;
    c.setting = setting;
    return c;
}

// An automatic row and its manual twin on the same setting and control.
SliderCase autoRow(Tab tab, const char* label, float S::*setting, Id id) {
    // The automatic row needs no precondition here: the test runs it with the group's auto control
    // as loaded.
    return row(tab, label, setting).drives(id, automatic);
}
SliderCase manualRow(Tab tab, const char* label, float S::*setting, std::uint8_t S::*autoControl,
                     std::uint8_t P::*byte, Id id) {
    // The manual row is drawn only with the group's auto control at 0, so the case sets that flag
    // to 0 for its run and the test restores it after.
    return row(tab, label, setting).when(autoControl, 0).raises(byte).drives(id, manual);
}

// sc and scattering shorten the many Atmosphere manual rows that share the scattering group's flag
// and byte.
std::vector<SliderCase> sliderCases() {
    const auto sc = &S::onControlScattering;
    const auto scattering = &P::scattering;
    // Rows on the same setting, such as an automatic row and its manual twin, each start from the
    // factory value in the test, so order between them does not matter.
    return {
        // Atmosphere: scattering.
        autoRow(Atmosphere, "Sun_Lighting_Strength_A", &S::slider_sun_lighting_strength,
                Id::lighting_E_sun_lx),
        autoRow(Atmosphere, "Ambient_Lighting_Strength_A", &S::slider_ambient_lighting_strength,
                Id::photometric_K),
        autoRow(Atmosphere, "Horizon_Scattering_Strength_A", &S::slider_scattering_horizon_rat,
                Id::scattering_multi_rat),
        autoRow(Atmosphere, "Zenith_Scattering_Strength_A", &S::slider_scattering_zenith_rat,
                Id::scattering_single_rat),
        autoRow(Atmosphere, "Scattering_Brightness_A", &S::slider_scattering_brightness,
                Id::scattering_earth_albedo),
        autoRow(Atmosphere, "Horizon_Brightness_A", &S::slider_horizon_brightness,
                Id::atmo_ozone_r),
        row(Atmosphere, "Color_Temperature_A", &S::slider_color_temperature),
        autoRow(Atmosphere, "Ozone_Red_A", &S::slider_ozone_r, Id::atmo_ozone_r),
        autoRow(Atmosphere, "Ozone_Green_A", &S::slider_ozone_g, Id::atmo_ozone_g),
        autoRow(Atmosphere, "Ozone_Blue_A", &S::slider_ozone_b, Id::atmo_ozone_b),
        autoRow(Atmosphere, "Sunset_Color_Strength_A", &S::slider_sunset_color_strength,
                Id::atmo_ozone_center)
            .withSunAt(5.0f),
        manualRow(Atmosphere, "Sun_Lighting_Strength_M", &S::slider_sun_lighting_strength, sc,
                  scattering, Id::lighting_E_sun_lx),
        manualRow(Atmosphere, "Ambient_Lighting_Strength_M", &S::slider_ambient_lighting_strength,
                  sc, scattering, Id::photometric_K),
        manualRow(Atmosphere, "Horizon_Scattering_Strength_M", &S::slider_scattering_horizon_rat,
                  sc, scattering, Id::scattering_multi_rat),
        manualRow(Atmosphere, "Zenith_Scattering_Strength_M", &S::slider_scattering_zenith_rat, sc,
                  scattering, Id::scattering_single_rat),
        manualRow(Atmosphere, "Scattering_Brightness_M", &S::slider_scattering_brightness, sc,
                  scattering, Id::scattering_earth_albedo),
        manualRow(Atmosphere, "Horizon_Brightness_M", &S::slider_horizon_brightness, sc, scattering,
                  Id::atmo_ozone_r),
        row(Atmosphere, "Color_Temperature_M", &S::slider_color_temperature)
            .when(sc, 0)
            .raises(scattering),
        manualRow(Atmosphere, "Ozone_Red_M", &S::slider_ozone_r, sc, scattering, Id::atmo_ozone_r),
        manualRow(Atmosphere, "Ozone_Green_M", &S::slider_ozone_g, sc, scattering,
                  Id::atmo_ozone_g),
        manualRow(Atmosphere, "Ozone_Blue_M", &S::slider_ozone_b, sc, scattering, Id::atmo_ozone_b),
        manualRow(Atmosphere, "Sunset_Color_Strength_M", &S::slider_sunset_color_strength, sc,
                  scattering, Id::atmo_ozone_center),
        // Atmosphere: visibility, in cockpit, aerosol.
        autoRow(Atmosphere, "Visibility_Range_A", &S::slider_visibility_range,
                Id::skyc_max_dsf_vis_ever),
        autoRow(Atmosphere, "Horizon_Height_A", &S::slider_horizon_height, Id::atmo_ozone_width),
        manualRow(Atmosphere, "Visibility_Range_M", &S::slider_visibility_range,
                  &S::onControlVisibility, &P::visibility, Id::skyc_max_dsf_vis_ever),
        // No visibility control takes the horizon height; the scattering group's does.
        row(Atmosphere, "Horizon_Height_M", &S::slider_horizon_height)
            .when(&S::onControlVisibility, 0)
            .raises(&P::visibility)
            .drives(Id::atmo_ozone_width, automatic),
        autoRow(Atmosphere, "In_Cockpit_Ambient", &S::slider_incockpit_ambient,
                Id::photometric_ev100_min),
        autoRow(Atmosphere, "Aerosol_Strength_A", &S::slider_aerosol_strength,
                Id::scattering_mie_rat),
        manualRow(Atmosphere, "Aerosol_Strength_M", &S::slider_aerosol_strength,
                  &S::onControlAerosol, &P::aerosol, Id::scattering_mie_rat),

        // Clouds: features that step toward targets of their own.
        row(Clouds, "Clouds_Noise_Reducer", &S::Slider_clouds_noise_reducer)
            .when(&S::onControlExtremeCloudsEnhancement, 1)
            .drives(Id::new_clouds_march_step_len_start,
                    formula([](float v) { return 15.0f / v; })),
        row(Clouds, "Clouds_Density", &S::slider_clouds_density)
            .drives(Id::new_clouds_density, formula([](float v) { return 128.0f / v; })),
        row(Clouds, "Clouds_Height_Thickness", &S::slider_clouds_scale)
            .drives(Id::new_clouds_scale,
                    formula([](float v) { return v * baselineSnapshot.new_clouds_scale; })),
        row(Clouds, "Cloudiness", &S::slider_clouds_cloudiness)
            .drives(Id::new_clouds_high_freq_amp, formula([](float v) { return 0.5f - v; })),
        // Cloud form 1 has the factor 1.
        row(Clouds, "Clouds_Formation_Changer", &S::slider_clouds_formation_changer)
            .drives(Id::new_clouds_low_freq_rat, formula([](float v) { return 1.0f * 4.0f * v; })),
        row(Clouds, "Cirrus_Clouds_Formation", &S::slider_cirrus_clouds_formation)
            .drives(Id::clouds_cirrus_scale,
                    formula([](float v) { return baselineSnapshot.clouds_cirrus_scale * v; })),
        row(Clouds, "Shadow_On_Ground_Quality", &S::slider_Shadow_On_Ground_Quality)
            .drives(Id::new_clouds_shadow_map_width, formula([](float v) { return v * 1024.0f; })),
        row(Clouds, "On_Clouds_Shadow_Quality", &S::slider_on_clouds_shadow_quality)
            .withId("##on_clouds_shadow_quality")
            .drives(Id::cloud_shadow_length, formula([](float q) {
                        // The bands are closed below: a quality of 0.8 gives 20000, 0.7 fails the
                        // first two tests and gives 15625, and anything under 0.2 gives 2500.
                        return q >= 0.8f   ? 20000.0f
                               : q >= 0.6f ? 15625.0f
                               : q >= 0.4f ? 11250.0f
                               : q >= 0.2f ? 6875.0f
                                           : 2500.0f;
                    })),
        row(Clouds, "Sun_Light_Strength", &S::slider_clouds_direct)
            .drives(Id::new_clouds_direct, formula([](float v) { return v; })),
        row(Clouds, "Ambient_Light_Strength", &S::slider_clouds_ambient),
        row(Clouds, "SunLight_Spot_On_Clouds_Strength", &S::slider_sunlight_spot_on_clouds),

        // Water.
        autoRow(Water, "Waves_Foam_Strength_A", &S::slider_wr_fm_bs, Id::water_foam_bias),
        autoRow(Water, "Waves_Foam_Scale_A", &S::slider_wr_fm_sle, Id::water_foam_scale),
        manualRow(Water, "Waves_Foam_Strength_M", &S::slider_wr_fm_bs, &S::onControlWaterFoam,
                  &P::waterFoam, Id::water_foam_bias),
        manualRow(Water, "Waves_Foam_Scale_M", &S::slider_wr_fm_sle, &S::onControlWaterFoam,
                  &P::waterFoam, Id::water_foam_scale),
        autoRow(Water, "Water_Deep_Strength_A", &S::slider_wr_dp_rat, Id::water_deep_ratio),
        manualRow(Water, "Water_Deep_Strength_M", &S::slider_wr_dp_rat, &S::onControlWaterDeep,
                  &P::waterDeep, Id::water_deep_ratio),
        autoRow(Water, "Water_Waves_Strength_A", &S::slider_wr_spe_fet_mu,
                Id::water_spectrum_fetch_multiplier),
        autoRow(Water, "Water_Waves_Scale_A", &S::slider_wr_spe_fet, Id::water_spectrum_fetch_lo_m),
        manualRow(Water, "Water_Waves_Strength_M", &S::slider_wr_spe_fet_mu,
                  &S::onControlWaterWaves, &P::waterWaves, Id::water_spectrum_fetch_multiplier),
        manualRow(Water, "Water_Waves_Scale_M", &S::slider_wr_spe_fet, &S::onControlWaterWaves,
                  &P::waterWaves, Id::water_spectrum_fetch_lo_m),
        autoRow(Water, "Sun_on_Water_Strength_A", &S::slider_wr_glo, Id::water_gloss),
        manualRow(Water, "Sun_on_Water_Strength_M", &S::slider_wr_glo, &S::onControlWaterGloss,
                  &P::waterGloss, Id::water_gloss),

        // Scenery: lights and shadows.
        autoRow(Scenery, "Lights_Size_A", &S::slider_lights_size, Id::lights_photobb_size1),
        autoRow(Scenery, "Lights_Strength_A", &S::slider_lights_strength,
                Id::lights_photobb_attenuation2),
        manualRow(Scenery, "Lights_Size_M", &S::slider_lights_size, &S::onControlLightsFog,
                  &P::lightsFog, Id::lights_photobb_size1),
        manualRow(Scenery, "Lights_Strength_M", &S::slider_lights_strength, &S::onControlLightsFog,
                  &P::lightsFog, Id::lights_photobb_attenuation2),
        row(Scenery, "Lights_Visibility_Distance", &S::slider_lights_visibility_distance)
            .drives(Id::lights_low_light_cutoff_end, formula([](float v) { return v; })),
        // Under manual lights fog it raises nothing and drives nothing.
        row(Scenery, "Lights_Visibility_Distance", &S::slider_lights_visibility_distance)
            .when(&S::onControlLightsFog, 0),
        row(Scenery, "Fog_Spotlights_Strength", &S::slider_fog_spotlights)
            .when(&S::onControlFogSpotlights, 1)
            .drives(Id::lights_spill_cutoff_level, formula([](float v) {
                        // The target is the baseline spill cutoff divided by the setting, so
                        // halving the setting doubles the target.
                        return baselineSnapshot.lights_spill_cutoff_level / v;
                    })),
        autoRow(Scenery, "Spots_Strength_A", &S::slider_lights_spots_on_the_ground,
                Id::photometric_ev100_max)
            .withSunAt(-20.0f),
        manualRow(Scenery, "Spots_Strength_M", &S::slider_lights_spots_on_the_ground,
                  &S::onControlLightsSpotsOnGround, &P::spotsOnGround, Id::photometric_ev100_max)
            .withSunAt(-20.0f),
        autoRow(Scenery, "Scenery_Shadow_Visibility_Range", &S::slider_shadow_visibility_exterior,
                Id::shadow_csm_far_limit_exterior),
    };
}

// The manual-pending bytes that went from 0 to 1 in any frame since the watch began.
class PendingWatch {
public:
    // The hook runs at the end of each frame and captures this, so the watch is declared in the
    // test body and read only while it lives.
    PendingWatch() {
        simhost::addFrameHook(simhost::FramePhase::End, [this] { look(); });
    }
    // Clears the latches and takes the current bytes as the baseline, so a byte already at 1
    // counts only after it falls to 0 and rises again in a later frame.
    void start() {
        raised_ = {};
        last_ = bytes();
    }
    // Latched: stays true even after the byte falls back to 0 before the check.
    bool raised(std::uint8_t P::*byte) const { return raised_[index(byte)] != 0; }
    // True if any of the eleven bytes rose since start().
    bool anyRaised() const {
        for (std::uint8_t r : raised_) {
            if (r) {
                return true;
            }
        }
        return false;
    }

private:
    // The eleven bytes the watch follows; bytes(), raised_ and last_ share this order and size.
    static constexpr std::array<std::uint8_t P::*, 11> all{
        &P::scattering,    &P::visibility,  &P::aerosol,    &P::waterFoam,
        &P::waterDeep,     &P::waterGloss,  &P::waterWaves, &P::lightsFog,
        &P::spotsOnGround, &P::ozoneColors, &P::waterMode};
    // Linear search for the byte's position in all.
    static std::size_t index(std::uint8_t P::*byte) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i] == byte) {
                return i;
            }
        }
        return all.size();
    }
    static std::array<std::uint8_t, 11> bytes() {
        std::array<std::uint8_t, 11> now{};
        for (std::size_t i = 0; i < all.size(); ++i) {
            // Reads through the member pointer from the engine's own pending bytes, not the
            // window's.
            now[i] = engineState.manualPending.*all[i];
        }
        return now;
    }
    // Compares each frame only with the previous one: a change from 0 to nonzero sets the latch,
    // and last_ then moves on. For a byte reading 0, 1, 1, 0 over four frames the latch is set
    // once, at the second frame, and stays set.
    void look() {
        const auto now = bytes();
        for (std::size_t i = 0; i < now.size(); ++i) {
            raised_[i] |= last_[i] == 0 && now[i] != 0 ? 1 : 0;
        }
        last_ = now;
    }
    std::array<std::uint8_t, 11> raised_{};
    std::array<std::uint8_t, 11> last_{};
};

// The sun held at a pitch of the test's choosing (the host derives it from the time each frame).
class SunPitch {
public:
    // Set at the start of each frame, so the forced pitch is in place before the frame's work
    // reads it.
    SunPitch() {
        simhost::addFrameHook(simhost::FramePhase::Start, [this] {
            simhost::setValue("sim/graphics/scenery/sun_pitch_degrees", pitch);
        });
    }
    // Changed between cases; it takes effect from the next frame.
    float pitch = 45.0f;
};

// The plug-in's lights texture confirmed as installed, and the lights section on.
void lightsInstalledAndOn() {
    // Both are written straight into the shared settings; without the confirmation the Scenery tab
    // shows the notice in place of the lights rows.
    settingsValues.lightsFileInstalled = 1;
    settingsValues.LightsSwitch = 1;
}

// Clicks the tab button, then runs one frame so the following records come from the chosen tab.
void showTab(Tab tab) {
    ASSERT_TRUE(drawn::click(tabButtons[tab]));
    simhost::runFrame();
}

} // namespace

// All cases run in turn on one running plug-in, so each starts from the state the previous one
// left, apart from its precondition flag, which is written back at its end.
TEST_F(Flight, EveryRowMovesItsSettingAndItsControlFollows) {
    startOnSettingsPage();
    lightsInstalledAndOn();
    // Both objects install frame hooks that act for every case below.
    PendingWatch pending;
    SunPitch sun;
    for (const SliderCase& c : sliderCases()) {
        // Cases sharing a row name differ by their precondition, so the trace tells them apart.
        SCOPED_TRACE(std::string(c.row) + (c.precondition ? " (with a precondition)" : ""));
        std::uint8_t before = 0;
        if (c.precondition) {
            // The flag's earlier value is kept and written back when the case ends.
            before = settingsValues.*c.precondition;
            settingsValues.*c.precondition = c.preconditionValue;
        }
        // From the factory value, so that a row and its twin on the same setting each move it.
        settingsValues.*c.setting = SettingsValues{}.*c.setting;
        // The sunset rows follow their settings only with the sun at 5 degrees and the spots rows
        // only at -20; every other case holds 45.
        sun.pitch = c.sunPitch;
        showTab(c.tab);
        // The applier takes the new state up: restores, settles, lowers its bytes.
        simhost::runSeconds(3.0);
        // The slider id defaults to "##" plus the row name, e.g. "##Ozone_Red_A" for the row
        // "Ozone_Red_A".
        const std::string slider = c.sliderId ? c.sliderId : std::string("##") + c.row;
        ASSERT_TRUE(drawn::shown(slider));
        // A byte still at 1 here means the applier has not settled; it must be at 0 for the watch
        // to see it rise.
        if (c.pending) {
            ASSERT_EQ(engineState.manualPending.*c.pending, 0);
        }
        const float settingBefore = settingsValues.*c.setting;
        // Taken before the drag, so a target that does not follow the setting shows up as
        // unchanged below.
        const float targetBefore = c.target(c.control, settingBefore);

        pending.start();
        // Drags 40 pixels to the right from the factory value; the setting must differ afterwards.
        ASSERT_TRUE(drawn::drag(slider, 40));
        const float setting = settingsValues.*c.setting;
        EXPECT_NE(setting, settingBefore);
        if (c.pending) {
            EXPECT_TRUE(pending.raised(c.pending));
        } else {
            // A row with no byte of its own must raise none of the eleven.
            EXPECT_FALSE(pending.anyRaised());
        }

        if (c.target.kind != Target::None) {
            // Four seconds of flight for the controls that step toward their targets.
            simhost::runSeconds(4.0);
            const float target = c.target(c.control, setting);
            EXPECT_NE(target, targetBefore)
                << "the setting does not reach " << managedDataref(c.control).name;
            // The tolerance is relative with a small floor: for a target of 20000 it is about
            // 0.200001, for a target of 0 it is 1e-6.
            EXPECT_NEAR(controlValue(c.control), target, std::fabs(target) * 1e-5 + 1e-6)
                << managedDataref(c.control).name;
        }
        if (c.precondition) {
            settingsValues.*c.precondition = before;
        }
    }
}

// Each case turns its section off and on with its switch, checking the stored setting, the
// switch's drawn value, the row below it and the chosen control.
TEST_F(Flight, SectionSwitchesTurnTheirSectionOffAndOn) {
    struct Case {
        Tab tab;
        const char* sectionSwitch;
        std::int32_t S::*setting;
        const char* rowBelow;
        Id control; // one the section holds away from the simulator's own value while on
    };
    const Case cases[] = {
        {Atmosphere, "##Atmosphere", &S::AtmosphereSwitch, "##Sun_Lighting_Strength_A",
         Id::lighting_E_sun_lx},
        {Clouds, "##Clouds", &S::CloudsSwitch, "##Clouds_Density", Id::new_clouds_density},
        {Water, "##Water", &S::WaterSwitch, "##Water_Deep_Strength_A", Id::water_gloss},
        {Scenery, "##Lights", &S::LightsSwitch, "##Lights_Size_A", Id::lights_photobb_celly2},
        {Scenery, "##Scenery Shadows", &S::ShadowSwitch, "##Scenery_Shadow_Visibility_Range",
         Id::shadow_csm_far_limit_interior},
    };
    startOnSettingsPage();
    lightsInstalledAndOn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sectionSwitch);
        showTab(c.tab);
        simhost::runSeconds(3.0);
        // enhanced is what the section holds after settling and own is the simulator's baseline
        // value; they must differ for the checks below to tell the two states apart.
        const double enhanced = controlValue(c.control);
        const double own = baselineControlValue(c.control);
        ASSERT_NE(enhanced, own);

        // Dragging 40 pixels left turns the switch off; its recorded value becomes the text "0".
        ASSERT_TRUE(drawn::drag(c.sectionSwitch, -40));
        EXPECT_EQ(settingsValues.*c.setting, 0);
        EXPECT_EQ(drawn::find(c.sectionSwitch)->value, "0");
        EXPECT_FALSE(drawn::shown(c.rowBelow));
        // The lights' switch hides the lights alone: the shadows section follows directly.
        EXPECT_TRUE(drawn::shown("##Scenery Shadows") || c.tab != Scenery);
        // One frame after switching off is enough for the control to hold the simulator's own
        // value.
        simhost::runFrame();
        EXPECT_EQ(controlValue(c.control), own);

        // Dragging 40 pixels right turns the switch on again.
        ASSERT_TRUE(drawn::drag(c.sectionSwitch, 40));
        EXPECT_EQ(settingsValues.*c.setting, 1);
        EXPECT_TRUE(drawn::shown(c.rowBelow));
        // Turning on again needs the settling time before the control returns exactly to the
        // enhanced value.
        simhost::runSeconds(3.0);
        EXPECT_EQ(controlValue(c.control), enhanced);
    }
}

// Each case clicks one list item and expects its index stored, the item marked selected, its byte
// or none raised, and the control at the new target after settling.
TEST_F(Flight, ModeListsChooseTheirModeAndTheirControlsFollow) {
    struct Case {
        Tab tab;
        const char* item;
        std::int32_t S::*setting;
        int index;
        std::uint8_t P::*pending; // null: the list raises none
        Id control;
        Target target;
    };
    // The item labels carry the list's indentation; "     Oc 4" is the ozone colour item that
    // stores 4.
    const Case cases[] = {
        {Atmosphere, "     Oc 4", &S::selectedOzoneColor, 4, &P::ozoneColors, Id::atmo_ozone_r,
         automatic},
        {Clouds, "     Cf 3", &S::selectedCloudsFormation, 3, nullptr, Id::new_clouds_low_freq_rat,
         formula([](float form) {
             // Forms are 1-based: form 3 picks 1.66, so with a changer of 2 the target is 1.66 * 4
             // * 2 = 13.28.
             const float factors[] = {1.0f, 1.33f, 1.66f, 2.0f};
             return factors[static_cast<int>(form) - 1] * 4.0f *
                    settingsValues.slider_clouds_formation_changer;
         })},
        {Water, "     Wm 2", &S::selectedWaterMode, 2, &P::waterMode,
         Id::water_spectrum_fetch_multiplier, automatic},
        {Scenery, "     Lm 3", &S::selectedLightsMode, 3, nullptr, Id::lights_photobb_celly2,
         formula([](float mode) { return mode == 1.0f   ? 2.0f
                                         : mode == 2.0f ? 4.0f
                                                        : 8.0f; })},
    };
    startOnSettingsPage();
    lightsInstalledAndOn();
    PendingWatch pending;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        showTab(c.tab);
        simhost::runSeconds(3.0);
        // The current mode, cast to float as the formulas take it; the lights formula maps mode 1
        // to 2, mode 2 to 4 and any other mode to 8.
        const float targetBefore =
            c.target(c.control, static_cast<float>(settingsValues.*c.setting));
        pending.start();
        ASSERT_TRUE(drawn::click(c.item));
        EXPECT_EQ(settingsValues.*c.setting, c.index);
        // "1" marks the item as the selected one.
        EXPECT_EQ(drawn::find(c.item)->value, "1");
        if (c.pending) {
            EXPECT_TRUE(pending.raised(c.pending));
        } else {
            EXPECT_FALSE(pending.anyRaised());
        }
        // Four seconds for the stepping controls, as in the slider test.
        simhost::runSeconds(4.0);
        const float target = c.target(c.control, static_cast<float>(c.index));
        EXPECT_NE(target, targetBefore);
        EXPECT_NEAR(controlValue(c.control), target, std::fabs(target) * 1e-5 + 1e-6);
    }
}

// For each box: set it, show its tab and check the rows, click it off and check, click it on and
// check again, then restore the flag.
TEST_F(Flight, CheckBoxesChooseWhichRowsAreDrawn) {
    struct Case {
        Tab tab;
        const char* box;
        std::uint8_t S::*setting;
        std::vector<const char*> whileSet;
        std::vector<const char*> whileClear;
    };
    // Boxes with empty lists still have to toggle their setting and their drawn value.
    const Case cases[] = {
        {Atmosphere, "##Ozone Colors", &S::onOzoneColors, {"     Oc 1", "     Oc 7"}, {}},
        {Atmosphere,
         "##Auto Control Scattering",
         &S::onControlScattering,
         {"##Sun_Lighting_Strength_A", "##Ozone_Red_A", "##Sunset_Color_Strength_A"},
         {"##Sun_Lighting_Strength_M", "##Ozone_Red_M", "##Sunset_Color_Strength_M"}},
        {Atmosphere,
         "##Auto Control Visibility",
         &S::onControlVisibility,
         {"##Visibility_Range_A", "##Horizon_Height_A", "##In_Cockpit_Ambient"},
         {"##Visibility_Range_M", "##Horizon_Height_M", "##In_Cockpit_Ambient"}},
        {Atmosphere,
         "##Auto Control Aerosol",
         &S::onControlAerosol,
         {"##Aerosol_Strength_A"},
         {"##Aerosol_Strength_M"}},
        {Clouds,
         "##Clouds Forms",
         &S::onCloudsForms,
         {"     Cf 1", "     Cf 4", "##Cloudiness", "##Cirrus_Clouds_Formation"},
         {"Clouds Forms Disabled!"}},
        {Clouds, "##Standard Clouds Enhancement", &S::onControlStandardCloudsEnhancement, {}, {}},
        {Clouds,
         "##Extreme Clouds Enhancement",
         &S::onControlExtremeCloudsEnhancement,
         {"##Clouds_Noise_Reducer"},
         {}},
        {Clouds, "##Enhance Weather", &S::onControlEnhanceWeather, {"##Force Clouds Types"}, {}},
        {Clouds, "##Control Clouds Density", &S::onControlCloudsDensity, {"##Clouds_Density"}, {}},
        {Clouds,
         "##Control Clouds Shadow",
         &S::onControlCloudsShadow,
         {"##Shadow_On_Ground_Quality", "##on_clouds_shadow_quality"},
         {}},
        {Clouds,
         "##Control Clouds Brightness",
         &S::onControlCloudsBrightness,
         {"##Sun_Light_Strength", "##Ambient_Light_Strength", "##SunLight_Spot_On_Clouds_Strength"},
         {}},
        {Water, "##Water Mods", &S::onWaterMods, {"     Wm 1", "     Wm 3"}, {}},
        {Water,
         "##Auto Control Waves Foam",
         &S::onControlWaterFoam,
         {"##Waves_Foam_Strength_A", "##Waves_Foam_Scale_A"},
         {"##Waves_Foam_Strength_M", "##Waves_Foam_Scale_M"}},
        {Water,
         "##Auto Control Water Deep",
         &S::onControlWaterDeep,
         {"##Water_Deep_Strength_A"},
         {"##Water_Deep_Strength_M"}},
        {Water,
         "##Auto Control Water Waves",
         &S::onControlWaterWaves,
         {"##Water_Waves_Strength_A", "##Water_Waves_Scale_A"},
         {"##Water_Waves_Strength_M", "##Water_Waves_Scale_M"}},
        {Water,
         "##Auto Control Sun Gloss",
         &S::onControlWaterGloss,
         {"##Sun_on_Water_Strength_A"},
         {"##Sun_on_Water_Strength_M"}},
        {Scenery, "##Lights Mods", &S::onLightsMods, {"     Lm 1", "     Lm 3"}, {}},
        {Scenery,
         "##Auto Control Lights Fog",
         &S::onControlLightsFog,
         {"##Lights_Size_A", "##Lights_Strength_A", "##Lights_Visibility_Distance"},
         {"##Lights_Size_M", "##Lights_Strength_M", "##Lights_Visibility_Distance"}},
        {Scenery,
         "##Enable Fog Spotlights",
         &S::onControlFogSpotlights,
         {"##Fog_Spotlights_Strength"},
         {}},
        {Scenery,
         "##Auto Control Spots",
         &S::onControlLightsSpotsOnGround,
         {"##Spots_Strength_A"},
         {"##Spots_Strength_M"}},
    };
    startOnSettingsPage();
    lightsInstalledAndOn();
    // Checks that every label on the side that should be drawn is drawn, and that every label on
    // the other side is absent unless it is on both sides.
    const auto expectRows = [](const Case& c, bool set) {
        std::vector<std::string> shown, hidden;
        for (const char* label : set ? c.whileSet : c.whileClear) {
            EXPECT_TRUE(drawn::shown(label)) << label << (set ? " while set" : " while clear");
        }
        for (const char* label : set ? c.whileClear : c.whileSet) {
            // In_Cockpit_Ambient and Lights_Visibility_Distance are on both sides, so they are
            // exempt from the hidden check; labels are matched by their text, not by pointer.
            const bool inBoth =
                std::find_if(c.whileSet.begin(), c.whileSet.end(),
                             [&](const char* other) { return std::strcmp(other, label) == 0; }) !=
                    c.whileSet.end() &&
                std::find_if(c.whileClear.begin(), c.whileClear.end(), [&](const char* other) {
                    return std::strcmp(other, label) == 0;
                }) != c.whileClear.end();
            EXPECT_TRUE(inBoth || !drawn::shown(label))
                << label << (set ? " while set" : " while clear");
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        const std::uint8_t before = settingsValues.*c.setting;
        // Set to 1 directly before the tab is shown, so every case starts with its box ticked.
        settingsValues.*c.setting = 1;
        showTab(c.tab);
        expectRows(c, true);
        ASSERT_TRUE(drawn::click(c.box));
        EXPECT_EQ(settingsValues.*c.setting, 0);
        EXPECT_EQ(drawn::find(c.box)->value, "0");
        // One frame after the click so the rows are drawn under the new value.
        simhost::runFrame();
        expectRows(c, false);
        ASSERT_TRUE(drawn::click(c.box));
        EXPECT_EQ(settingsValues.*c.setting, 1);
        simhost::runFrame();
        expectRows(c, true);
        settingsValues.*c.setting = before;
    }
}

namespace {

// The percentage shown after a slider: the text item that follows its default button.
std::string percentAfter(const std::string& slider) {
    // Scans for the slider's label and returns the first text item recorded after it; an absent
    // slider, or one with no text after it, gives the empty string.
    const auto& controls = drawnControls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].label == slider) {
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                if (controls[j].kind == DrawnKind::Text) {
                    return controls[j].label;
                }
            }
        }
    }
    return "";
}

} // namespace

// The settings file is written with values outside the rows' ranges before the start; they must
// load, show and save unchanged, and be held to range only once dragged.
TEST_F(Flight, SettingsOutOfRangeFromAHandEditedFileAreShownAsStoredAndKeptUntilMoved) {
    struct Case {
        Tab tab;
        const char* slider;
        float S::*setting;
        const char* key;
        float stored;
        const char* percent;
        float low, high; // the row's range
    };
    const Case cases[] = {
        // (50 - 0.5) / 1.5: the percentage tells the stored value, past 100.
        {Atmosphere, "##Ozone_Red_A", &S::slider_ozone_r, "slider_ozone_r", 50.0f, "3300", 0.5f,
         2.0f},
        {Atmosphere, "##In_Cockpit_Ambient", &S::slider_incockpit_ambient,
         "slider_incockpit_ambient", 3.0f, "1", 0.1f, 1.0f},
        {Clouds, "##Clouds_Density", &S::slider_clouds_density, "slider_clouds_density", 0.0f, "1",
         1.0f, 10.0f},
        {Water, "##Sun_on_Water_Strength_A", &S::slider_wr_glo, "slider_wr_glo", -7.0f, "1", 0.5f,
         2.0f},
        {Water, "##Water_Waves_Scale_A", &S::slider_wr_spe_fet, "slider_wr_spe_fet", 25.0f, "251",
         0.1f, 10.0f},
    };
    // Only these five keys are written; every other setting keeps its default.
    nlohmann::json file = nlohmann::json::object();
    for (const Case& c : cases) {
        file[c.key] = c.stored;
    }
    // Written before startOnSettingsPage starts the plug-in, so the plug-in reads it at start.
    writeTextFile(root().pluginFile("Settings.json"), file.dump());
    startOnSettingsPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        // Exact equality: the load keeps the stored value as written.
        ASSERT_EQ(settingsValues.*c.setting, c.stored);
        showTab(c.tab);
        // A second of flight lets the appliers run with the value out of range before checking it
        // is still unchanged.
        simhost::runSeconds(1.0);
        // The percentage text is read from this frame's records, right after the slider.
        EXPECT_EQ(percentAfter(c.slider), c.percent);
        EXPECT_EQ(settingsValues.*c.setting, c.stored);
    }
    // Saved as they are.
    ASSERT_TRUE(drawn::click(iconClose.utf8));
    simhost::runFrames(2);
    const nlohmann::json saved = pluginJson("Settings.json");
    for (const Case& c : cases) {
        // The default of 1000 makes a missing key fail the comparison.
        EXPECT_EQ(saved.value(c.key, 1000.0f), c.stored) << c.key;
    }
    // The window is opened again from the menu for the drags.
    ASSERT_TRUE(simhost::clickMenu({"Plugins", "Cirelumo", "Settings"}));
    simhost::runFrames(2);
    // Moved: held to the row's range.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        showTab(c.tab);
        // The same 40-pixel drag as the slider test, from wherever the stored value left the
        // handle.
        ASSERT_TRUE(drawn::drag(c.slider, 40));
        const float value = settingsValues.*c.setting;
        EXPECT_GE(value, c.low);
        EXPECT_LE(value, c.high);
    }
}

TEST_F(Flight, TheLightsNoticeGivesWayOnceTheInstallationIsConfirmed) {
    // The plug-in's folder has no lights texture here: the installer cannot put it in place.
    startOnSettingsPage();
    ASSERT_EQ(settingsValues.lightsFileInstalled, 0);
    showTab(Scenery);
    // The notice and its button take the place of the lights rows, while the shadows section stays
    // drawn below.
    EXPECT_TRUE(drawn::shown("Cirelumo Lights File Not Installed!"));
    EXPECT_TRUE(drawn::shown("I've done the installation"));
    EXPECT_FALSE(drawn::shown("##Lights_Size_A"));
    EXPECT_TRUE(drawn::shown("##Scenery Shadows"));
    EXPECT_TRUE(drawn::shown("##Scenery_Shadow_Visibility_Range"));
    // Whatever the lights switch says (the engine holds it off meanwhile).
    settingsValues.LightsSwitch = 1;
    simhost::runFrame();
    // The notice still shows after a frame with the switch written on.
    EXPECT_TRUE(drawn::shown("I've done the installation"));

    ASSERT_TRUE(drawn::click("I've done the installation"));
    // The click stores the confirmation and nothing else of the lights section.
    EXPECT_EQ(settingsValues.lightsFileInstalled, 1);
    // One frame so the tab is drawn under the new confirmation.
    simhost::runFrame();
    EXPECT_FALSE(drawn::shown("Cirelumo Lights File Not Installed!"));
    EXPECT_FALSE(drawn::shown("I've done the installation"));
    // Held off until the user turns it on.
    EXPECT_EQ(settingsValues.LightsSwitch, 0);
    EXPECT_EQ(drawn::find("##Lights")->value, "0");
    EXPECT_FALSE(drawn::shown("##Lights_Size_A"));

    // Dragging the switch 40 pixels right turns the lights on.
    ASSERT_TRUE(drawn::drag("##Lights", 40));
    EXPECT_EQ(settingsValues.LightsSwitch, 1);
    // Three seconds for the lights applier to settle before the control is read.
    simhost::runSeconds(3.0);
    EXPECT_TRUE(drawn::shown("##Lights_Size_A"));
    EXPECT_EQ(controlValue(Id::lights_photobb_celly2), 4.0); // lights mode 2
}

TEST_F(Flight, EnhanceWeatherIsOfferedWhileLiveWeatherIsOffAndItsSwitchOffRegeneratesOnce) {
    startOnSettingsPage();
    flyUntil(45.0); // past the warm-up's regeneration and time nudge
    showTab(Clouds);
    // The box starts clear here, so one click sets it.
    ASSERT_TRUE(drawn::click("##Enhance Weather"));
    EXPECT_EQ(settingsValues.onControlEnhanceWeather, 1);
    simhost::runSeconds(2.0);
    // Counted after the box is on and settled, so the comparison below sees only what switching it
    // off causes.
    const std::uint64_t regenerations = simhost::commandRuns("sim/operation/regen_weather");
    ASSERT_TRUE(drawn::click("##Enhance Weather"));
    EXPECT_EQ(settingsValues.onControlEnhanceWeather, 0);
    simhost::runSeconds(3.0);
    // Exactly one: three seconds after the switch-off, no second regeneration has run.
    EXPECT_EQ(simhost::commandRuns("sim/operation/regen_weather"), regenerations + 1);

    // With live weather on, the box and its force-types row are withdrawn; with it off again, the
    // box returns.
    ASSERT_TRUE(simhost::commandOnce("Cirelumo/turn_on_live_weather"));
    simhost::runFrames(2);
    EXPECT_FALSE(drawn::shown("##Enhance Weather"));
    EXPECT_FALSE(drawn::shown("##Force Clouds Types"));
    ASSERT_TRUE(simhost::commandOnce("Cirelumo/turn_off_live_weather"));
    simhost::runFrames(2);
    EXPECT_TRUE(drawn::shown("##Enhance Weather"));
}

// For each tab and flag set, the page's controls must stay inside the page area, clear of the
// scroll bar and of each other, reach below the area only where marked, and show one hover text
// inside the window.
TEST_F(Flight, EveryTabFitsThePageAreaAt1920x1080) {
    struct Config {
        Tab tab;
        const char* name;
        std::vector<std::pair<std::uint8_t S::*, std::uint8_t>> flags;
        // Taller than the page area, which then scrolls: the rows keep to its width.
        bool scrolls = false;
    };
    const Config configs[] = {
        {Atmosphere, "factory settings", {}},
        {Atmosphere,
         "manual groups, no ozone colours",
         {{&S::onControlScattering, 0},
          {&S::onControlVisibility, 0},
          {&S::onControlAerosol, 0},
          {&S::onOzoneColors, 0}}},
        {Clouds, "factory settings", {}},
        {Clouds,
         "forms, shadow and brightness off",
         {{&S::onCloudsForms, 0},
          {&S::onControlCloudsShadow, 0},
          {&S::onControlCloudsBrightness, 0}}},
        {Clouds,
         "extreme enhancement and enhance weather on",
         {{&S::onControlExtremeCloudsEnhancement, 1}, {&S::onControlEnhanceWeather, 1}},
         true},
        {Water, "factory settings", {}},
        {Water,
         "manual groups",
         {{&S::onControlWaterFoam, 0},
          {&S::onControlWaterDeep, 0},
          {&S::onControlWaterWaves, 0},
          {&S::onControlWaterGloss, 0}}},
        {Scenery, "factory settings", {}},
        {Scenery,
         "manual groups, fog spotlights on",
         {{&S::onControlLightsFog, 0},
          {&S::onControlLightsSpotsOnGround, 0},
          {&S::onControlFogSpotlights, 1}}},
        {Scenery, "lights texture not installed", {{&S::lightsFileInstalled, 0}}, true},
    };
    startOnSettingsPage();
    const simhost::WindowInfo window = mainWindow();
    ASSERT_EQ(window.right - window.left, 1056); // the default rectangle at 1920 x 1080
    const float windowWidth = static_cast<float>(window.right - window.left);
    // The scroll bar width comes from the ImGui style of the first window in windowList.
    ImGui::SetCurrentContext(windowList.front()->context());
    const float scrollbar = ImGui::GetStyle().ScrollbarSize;
    for (const Config& config : configs) {
        SCOPED_TRACE(std::string(tabButtons[config.tab]) + config.name);
        // The whole settings are copied and restored at the end, so one config's flags do not
        // carry into the next.
        const SettingsValues saved = settingsValues;
        lightsInstalledAndOn();
        for (const auto& [flag, value] : config.flags) {
            settingsValues.*flag = value;
        }
        showTab(config.tab);
        // A second frame after the tab switch so the records come from the tab's settled layout.
        simhost::runFrame();

        // What the page area drew in this frame: everything recorded before the area itself.
        std::vector<DrawnControl> page;
        DrawnControl area;
        // Records before the area are the page's controls; the loop stops at the first Area
        // record.
        for (const DrawnControl& control : drawnControls()) {
            if (control.kind == DrawnKind::Area) {
                area = control;
                break;
            }
            // DrawnText records are texts drawn at the hover line, not page controls, so they are
            // left out.
            if (control.kind != DrawnKind::DrawnText) {
                page.push_back(control);
            }
        }
        // More than three controls, so an empty or nearly empty page does not pass the checks
        // below unnoticed.
        ASSERT_GT(page.size(), 3u);
        bool anyBelow = false;
        for (std::size_t i = 0; i < page.size(); ++i) {
            const DrawnControl& a = page[i];
            EXPECT_GE(a.left, area.left) << a.label;
            EXPECT_GE(a.top, area.top) << a.label;
            // Clear of the vertical scroll bar.
            EXPECT_LE(a.right, area.right - scrollbar) << a.label;
            // A control below the area means the page scrolls; that must match the config's
            // scrolls flag.
            anyBelow = anyBelow || a.bottom > area.bottom;
            for (std::size_t j = i + 1; j < page.size(); ++j) {
                const DrawnControl& b = page[j];
                // Strict comparisons: rectangles that only share an edge do not count as
                // overlapping.
                const bool overlap =
                    a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
                EXPECT_FALSE(overlap) << a.label << " and " << b.label;
            }
        }
        EXPECT_EQ(anyBelow, config.scrolls);

        // Every control in sight explains itself at the hover line, within the window.
        for (const DrawnControl& control : page) {
            // Text items and controls below the visible area are not hovered.
            if (control.kind == DrawnKind::Text || control.bottom > area.bottom) {
                continue;
            }
            ASSERT_TRUE(drawn::hover(control.label));
            const std::vector<std::string> texts = drawn::drawnTexts();
            // The installation button has no hover text of its own.
            const bool explained = control.label != "I've done the installation";
            // Exactly one hover text for an explained control, none for the installation button.
            ASSERT_EQ(texts.size(), explained ? 1u : 0u) << control.label;
            for (const DrawnControl& text : drawnControls()) {
                if (text.kind == DrawnKind::DrawnText) {
                    // Only the right edge is checked, against the window's width taken above.
                    EXPECT_LE(text.right, windowWidth) << text.label;
                }
            }
        }
        settingsValues = saved;
    }
}
