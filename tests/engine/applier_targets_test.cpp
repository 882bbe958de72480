// What each section aims at under given conditions and settings, and how many frames the
// smoothing takes to get there from the simulator's own value.

#include "applier_fixture.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using ApplierTargets = AppliersTest;

// A baseline of keepDefault leaves the control at the simulator's own default instead of writing
// one first.
constexpr double keepDefault = -12345.0;

// One control's aim under one setup. When frames is 0, only the value after 300 frames is checked.
struct TargetCase {
    const char* label;
    std::function<void()> setup;
    Section section;
    const char* dataref; // under "sim/private/controls/"
    double baseline;     // the simulator's own value, or keepDefault
    float target;
    int frames; // frames to reach the target from the baseline; 0: not counted
};

// A clear day at 30 degrees of sun, 10 statute miles, at sea level on a sphere of 6371 km.
void clearDay() {
    // The reported visibility is in statute miles, and the three cloud layers have no coverage.
    simhost::setValue("sim/graphics/scenery/sun_pitch_degrees", 30.0);
    simhost::setValue("sim/weather/region/visibility_reported_sm", 10.0);
    simhost::setValue("sim/graphics/view/view_elevation_agl_mtrs", 1.0);
    simhost::setValue("sim/graphics/view/view_elevation_msl_mtrs", 1.0);
    simhost::setValue("sim/private/stats/skyc/vis/view_sigma", 1.0);
    simhost::setValue("sim/physics/earth_radius_m", 6371000.0);
    simhost::setValue("sim/graphics/view/view_is_external", 0.0);
    simhost::setArray("sim/weather/region/cloud_coverage_percent", {0.0, 0.0, 0.0});
}

void cockpitExposure(double sun, float ambient) {
    // ev100_max is 12 here. The cases below read ev100_min against it: ambient 0.75 gives 9 under
    // a high sun and 3.75 under a low one, ambient 1 gives 11 and ambient 0.3 under a low sun
    // gives 2.
    clearDay();
    simhost::setValue("sim/graphics/scenery/sun_pitch_degrees", sun);
    simhost::setValue("sim/private/controls/photometric/ev100_max", 12.0);
    settingsValues.onControlLightsSpotsOnGround = 0;
    settingsValues.slider_incockpit_ambient = ambient;
}

void waterAt(double elevation) {
    // Only the view's height above sea level and the wave length change, so the water cases differ
    // in height alone.
    simhost::setValue("sim/graphics/view/view_elevation_msl_mtrs", elevation);
    simhost::setValue("sim/weather/region/wave_length", 10.0);
}

void spotsAt3000m(double outside) {
    simhost::setValue("sim/graphics/view/view_elevation_agl_mtrs", 3000.0);
    simhost::setValue("sim/graphics/scenery/sun_pitch_degrees", 20.0);
    // The outside flag is what separates the cockpit and outside minimum exposure for the spots.
    simhost::setValue("sim/graphics/view/view_is_external", outside);
}

void nightSpotsManual() {
    simhost::setValue("sim/graphics/scenery/sun_pitch_degrees", -15.0);
    settingsValues.slider_lights_spots_on_the_ground = 10.0f;
    settingsValues.onControlLightsSpotsOnGround = 0;
    // The pending flag makes the manual spots slider take effect, instead of the automatic value.
    engineState.manualPending.spotsOnGround = 1;
}

void shadowQuality(float q) {
    // The cases show the bands: 0.8 gives 20000, 0.6 gives 15625, 0.2 gives 6875, and 0.19 drops
    // below that band to 2500. NaN keeps the simulator's own 7000.
    settingsValues.slider_on_clouds_shadow_quality = q;
}

void shadowsOutside(double outside) {
    // The exterior slider is 2, so the outside cases double the far limit and halve the near limit
    // and the cockpit adjust. Inside, the adjust stays at 3.
    settingsValues.slider_shadow_visibility_exterior = 2.0f;
    simhost::setValue("sim/graphics/view/view_is_external", outside);
}

const std::vector<TargetCase>& targetCases() {
    SettingsValues& s = settingsValues;
    // Built once in a function-local static. The lambdas hold s by reference to the global
    // settings, so they act on whatever record resetApplierRecords has just set up.
    static const std::vector<TargetCase> cases = {
        // Atmosphere.
        {"sun light", clearDay, Section::Atmosphere, "lighting/E_sun_lx", 100000.0, 230000.0f, 9},
        {"exposure constant", clearDay, Section::Atmosphere, "photometric/K", 1.0, 12.5f, 27},
        {"shadow offset", clearDay, Section::Atmosphere, "skyc/shadow_offset_strat", 1.0, 2.0f, 8},
        {"ambient ratio", clearDay, Section::Atmosphere, "skyc/ambient_ratio_clean", 0.5, 1.0f, 0},
        {"farthest scenery", clearDay, Section::Atmosphere, "skyc/max_dsf_vis_ever", keepDefault,
         100000.0f, 0},
        {"scenery distance", clearDay, Section::Atmosphere, "cube/max_dsf_dist", keepDefault,
         100000.0f, 0},
        {"nearest scenery", clearDay, Section::Atmosphere, "skyc/min_dsf_vis_ever", keepDefault,
         50000.0f, 0},
        {"tile detail", clearDay, Section::Atmosphere, "ag/default_tile_lod", keepDefault, 50000.0f,
         0},
        {"visibility", clearDay, Section::Atmosphere, "scattering/override_visibility_m",
         keepDefault, 16093.4395f, 0},
        {"fog mix", clearDay, Section::Atmosphere, "scattering/fog_mix", keepDefault, 0.0804672092f,
         0},
        {"scenery fade", clearDay, Section::Atmosphere, "skyc/dsf_fade_ratio", keepDefault, 0.5f,
         0},
        {"extended scenery", clearDay, Section::Atmosphere, "geoid/extended_dsfs", 0.0, 1.0f, 0},
        {"fog albedo at 5 miles or more", clearDay, Section::Atmosphere, "atmo/fog_albedo",
         keepDefault, 0.4f, 0},
        {"farthest scenery at 4x range",
         [&] {
             clearDay();
             s.slider_visibility_range = 4.0f;
         },
         Section::Atmosphere, "skyc/max_dsf_vis_ever", keepDefault, 300000.0f, 0},
        {"nearest scenery at 4x range",
         [&] {
             clearDay();
             s.slider_visibility_range = 4.0f;
         },
         Section::Atmosphere, "skyc/min_dsf_vis_ever", keepDefault, 150000.0f, 0},
        {"cockpit exposure, high sun", [] { cockpitExposure(30.0, 0.75f); }, Section::Atmosphere,
         "photometric/ev100_min", keepDefault, 9.0f, 0},
        {"cockpit exposure, one below the maximum", [] { cockpitExposure(30.0, 1.0f); },
         Section::Atmosphere, "photometric/ev100_min", keepDefault, 11.0f, 0},
        {"cockpit exposure, low sun", [] { cockpitExposure(2.0, 0.75f); }, Section::Atmosphere,
         "photometric/ev100_min", keepDefault, 3.75f, 0},
        {"cockpit exposure, ten below the maximum", [] { cockpitExposure(2.0, 0.3f); },
         Section::Atmosphere, "photometric/ev100_min", keepDefault, 2.0f, 0},

        // Clouds, at factory settings with live weather off.
        {"density", nullptr, Section::Clouds, "new_clouds/density", 1.0, 128.0f, 51},
        {"shadow length", nullptr, Section::Clouds, "cloud/shadow_length", keepDefault, 11250.0f,
         0},
        {"shadow steps", nullptr, Section::Clouds, "cloud/shadow_steps", keepDefault, 12.5f, 0},
        {"march segment factor", nullptr, Section::Clouds, "new_clouds/march/seg_mul", keepDefault,
         1.3f, 0},
        {"march segment steps", nullptr, Section::Clouds, "new_clouds/march/seg_steps", keepDefault,
         45.0f, 0},
        {"shadow map", nullptr, Section::Clouds, "new_clouds/shadow_map_width", keepDefault,
         1024.0f, 0},
        {"best shadows", [] { shadowQuality(0.8f); }, Section::Clouds, "cloud/shadow_length",
         keepDefault, 20000.0f, 0},
        {"good shadows", [] { shadowQuality(0.6f); }, Section::Clouds, "cloud/shadow_length",
         keepDefault, 15625.0f, 0},
        {"fair shadows", [] { shadowQuality(0.2f); }, Section::Clouds, "cloud/shadow_length",
         keepDefault, 6875.0f, 0},
        {"plain shadows", [] { shadowQuality(0.19f); }, Section::Clouds, "cloud/shadow_length",
         keepDefault, 2500.0f, 0},
        {"shadow quality without a value", [] { shadowQuality(NAN); }, Section::Clouds,
         "cloud/shadow_length", 7000.0, 7000.0f, 0},
        {"cloudiness", nullptr, Section::Clouds, "new_clouds/high_freq_amp", keepDefault, 0.5f, 0},
        {"detail", nullptr, Section::Clouds, "new_clouds/high_freq_rat", keepDefault, 8.0f, 0},
        {"shape", nullptr, Section::Clouds, "new_clouds/low_freq_rat", keepDefault, 4.0f, 0},
        {"direct light", nullptr, Section::Clouds, "new_clouds/direct", keepDefault, 1.0f, 0},
        {"second form, detail", [&] { s.selectedCloudsFormation = 2; }, Section::Clouds,
         "new_clouds/high_freq_rat", keepDefault, 8.0f / 1.33f, 0},
        {"second form, shape", [&] { s.selectedCloudsFormation = 2; }, Section::Clouds,
         "new_clouds/low_freq_rat", keepDefault, 5.32f, 0},
        {"extreme, brightened direct light",
         [&] {
             s.onControlExtremeCloudsEnhancement = 1;
             s.slider_clouds_direct = 1.5f;
         },
         Section::Clouds, "new_clouds/direct", keepDefault, 0.75f, 0},
        {"extreme, opacity floor", [&] { s.onControlExtremeCloudsEnhancement = 1; },
         Section::Clouds, "cloud/opacity_floor", keepDefault, 0.5f, 0},
        {"extreme, first march step", [&] { s.onControlExtremeCloudsEnhancement = 1; },
         Section::Clouds, "new_clouds/march/step_len_start", keepDefault, 15.0f, 0},

        // Water, 500 m up, 10 m waves.
        {"foam bias", [] { waterAt(500.0); }, Section::Water, "water/foam_bias", 1.0, 0.8344456f,
         2},
        {"foam scale", [] { waterAt(500.0); }, Section::Water, "water/foam_scale", keepDefault,
         2.25f, 0},
        {"deep water", [] { waterAt(500.0); }, Section::Water, "water/deep_ratio", keepDefault,
         0.75f, 0},
        {"sun gloss", [] { waterAt(500.0); }, Section::Water, "water/gloss", 1.0, 0.58f, 6},
        {"reflectance", [] { waterAt(500.0); }, Section::Water, "water/F0", keepDefault, 0.25f, 0},
        {"fetch multiplier", [] { waterAt(500.0); }, Section::Water,
         "water/spectrum/fetch_multiplier", keepDefault, 11.40272f, 0},
        {"short fetch", [] { waterAt(500.0); }, Section::Water, "water/spectrum/fetch_lo_m", 1000.0,
         5500.0f, 18},
        {"long fetch", [] { waterAt(500.0); }, Section::Water, "water/spectrum/fetch_hi_m",
         keepDefault, 5500.0f, 0},
        {"foam scale high up", [] { waterAt(20000.0); }, Section::Water, "water/foam_scale",
         keepDefault, -0.025f, 0},
        {"deep water high up", [] { waterAt(20000.0); }, Section::Water, "water/deep_ratio",
         keepDefault, 3.0f, 0},
        {"sun gloss high up", [] { waterAt(20000.0); }, Section::Water, "water/gloss", keepDefault,
         0.65f, 0},

        // Lights.
        {"second mode, cell height", nullptr, Section::Lights, "lights/photobb/celly2", 1.0, 4.0f,
         15},
        {"second mode, cell width", nullptr, Section::Lights, "lights/photobb/cellx2", 1.0, 12.0f,
         27},
        {"unknown mode, cell height", [&] { s.selectedLightsMode = 7; }, Section::Lights,
         "lights/photobb/celly2", keepDefault, 8.0f, 0},
        {"first attenuation at once", nullptr, Section::Lights, "lights/photobb/attenuation1", 1.0,
         5.0f, 1},
        {"exposure limit in half a mile",
         [] { simhost::setValue("sim/weather/aircraft/visibility_reported_sm", 0.5); },
         Section::Lights, "lights/photobb/exp_lim1", keepDefault, 6.0f, 0},
        {"second exposure limit in half a mile",
         [] { simhost::setValue("sim/weather/aircraft/visibility_reported_sm", 0.5); },
         Section::Lights, "lights/photobb/exp_lim3", keepDefault, 2.0f, 0},
        {"spots, maximum exposure", [] { spotsAt3000m(0.0); }, Section::Lights,
         "photometric/ev100_max", keepDefault, 15.3f, 0},
        {"spots, cockpit minimum exposure", [] { spotsAt3000m(0.0); }, Section::Lights,
         "photometric/ev100_min", keepDefault, 11.475f, 0},
        {"spots, outside minimum exposure", [] { spotsAt3000m(1.0); }, Section::Lights,
         "photometric/ev100_min", keepDefault, 5.1f, 0},
        {"manual spots at night, maximum", nightSpotsManual, Section::Lights,
         "photometric/ev100_max", keepDefault, 7.5f, 0},
        {"manual spots at night, minimum", nightSpotsManual, Section::Lights,
         "photometric/ev100_min", keepDefault, 2.5f, 0},

        // Shadows at twice the distance.
        {"far exterior", [] { shadowsOutside(1.0); }, Section::Shadows,
         "shadow/csm/far_limit_exterior", 100.0, 200.0f, 8},
        {"near exterior", [] { shadowsOutside(1.0); }, Section::Shadows,
         "shadow/csm/near_limit_exterior", 10.0, 5.0f, 7},
        {"cockpit adjust outside", [] { shadowsOutside(1.0); }, Section::Shadows,
         "shadow/cockpit_near_adjust", 3.0, 1.5f, 0},
        {"cockpit adjust inside", [] { shadowsOutside(0.0); }, Section::Shadows,
         "shadow/cockpit_near_adjust", 3.0, 3.0f, 0},
    };
    return cases;
}

TEST_F(ApplierTargets, EachControlReachesItsTargetByTheSmoothingStep) {
    for (const TargetCase& c : targetCases()) {
        SCOPED_TRACE(c.label);
        // Each case starts from fresh records and a reset simulator. The setup runs before the
        // baseline is written, and startFlight then takes that baseline as the simulator's own
        // value.
        resetApplierRecords();
        simhost::reset();
        if (c.setup) {
            c.setup();
        }
        const std::string name = control(c.dataref);
        // Writing the baseline before startFlight makes it the value the smoothing starts from, so
        // the frame count is measured from a known start.
        if (c.baseline != keepDefault) {
            set(name, c.baseline);
        }
        startFlight();
        if (c.frames > 0) {
            // framesUntil compares exactly, so the count holds only if the smoothing lands on the
            // target and does not merely approach it.
            EXPECT_EQ(framesUntil(c.section, name, c.target), c.frames);
        } else {
            // 300 frames is well beyond the longest counted case of 51 frames.
            frame(c.section, 300);
            EXPECT_FLOAT_EQ(value(name), c.target);
        }
    }
}

// The scattering targets that chain many terms, in 32-bit float and in the formulas' order, under
// four skies (clouds not counted, so the lowest layer's base and top stand): a clear day; dusk
// in a mile of visibility; 5000 m up, past the horizon distance where the second forms apply and
// above the cloud base; and a night in a twentieth of a mile, which counts as a tenth.
struct Sky {
    // Visibility in statute miles, sun pitch in degrees, and heights above ground and sea level in
    // metres.
    double visibility, sun, agl, msl;
};
constexpr Sky clearSky{10.0, 30.0, 1.0, 1.0};
constexpr Sky duskSky{1.0, 0.5, 1.0, 1.0};
constexpr Sky highUp{10.0, 30.0, 5000.0, 5000.0};
// The night sky asks for 0.05 miles, which the engine counts as 0.1.
constexpr Sky nightSky{0.05, -3.0, 1.0, 1.0};

struct ScatteringCase {
    const char* label;
    Sky sky;
    DatarefId id;
    float target;
};

TEST_F(ApplierTargets, TheScatteringTargetsFollowTheirFormulasInFloat) {
    using Id = DatarefId;
    const ScatteringCase cases[] = {
        {"clear, ozone red", clearSky, Id::atmo_ozone_r, 65.4901962f},
        {"clear, ozone green", clearSky, Id::atmo_ozone_g, 95.0980377f},
        {"clear, ozone blue", clearSky, Id::atmo_ozone_b, 134.705887f},
        {"clear, ozone width", clearSky, Id::atmo_ozone_width, 33750.0f},
        {"clear, ozone centre", clearSky, Id::atmo_ozone_center, -8437.5f},
        {"clear, earth albedo", clearSky, Id::scattering_earth_albedo, 0.0999999866f},
        {"clear, multiple scattering", clearSky, Id::scattering_multi_rat, 5.0f},
        {"clear, single scattering", clearSky, Id::scattering_single_rat, 0.5f},
        {"clear, cut-off", clearSky, Id::scattering_vis_cutoff_ratio, 0.00700000022f},
        {"clear, Mie", clearSky, Id::scattering_mie_rat, 1.0f},
        {"dusk, ozone red", duskSky, Id::atmo_ozone_r, 88.9411774f},
        {"dusk, ozone blue", duskSky, Id::atmo_ozone_b, 77.4117661f},
        {"dusk, ozone width", duskSky, Id::atmo_ozone_width, 43250.0f},
        {"dusk, earth albedo", duskSky, Id::scattering_earth_albedo, 28.0841217f},
        {"dusk, multiple scattering", duskSky, Id::scattering_multi_rat, 65.0f},
        {"dusk, single scattering", duskSky, Id::scattering_single_rat, 1.70000005f},
        {"dusk, cut-off", duskSky, Id::scattering_vis_cutoff_ratio, 0.0154290674f},
        {"dusk, fog albedo", duskSky, Id::atmo_fog_albedo, 0.639999986f},
        {"high, ozone red", highUp, Id::atmo_ozone_r, 17.1557026f},
        {"high, ozone centre", highUp, Id::atmo_ozone_center, -2210.27344f},
        {"high, multiple scattering", highUp, Id::scattering_multi_rat, 3.18741488f},
        {"high, single scattering", highUp, Id::scattering_single_rat, 0.78433466f},
        {"high, cut-off", highUp, Id::scattering_vis_cutoff_ratio, 0.0700000077f},
        {"high, Mie", highUp, Id::scattering_mie_rat, 4.706007f},
        {"night, ozone centre", nightSky, Id::atmo_ozone_center, 1312.5f},
        {"night, earth albedo", nightSky, Id::scattering_earth_albedo, 4020.93042f},
        {"night, multiple scattering", nightSky, Id::scattering_multi_rat, 68.5f},
        {"night, single scattering", nightSky, Id::scattering_single_rat, 2.05000019f},
    };
    for (const ScatteringCase& c : cases) {
        SCOPED_TRACE(c.label);
        resetApplierRecords();
        simhost::reset();
        // clearDay fills the other inputs, then the sky overrides visibility, sun and heights.
        clearDay();
        set("sim/weather/region/visibility_reported_sm", c.sky.visibility);
        set("sim/graphics/scenery/sun_pitch_degrees", c.sky.sun);
        set("sim/graphics/view/view_elevation_agl_mtrs", c.sky.agl);
        set("sim/graphics/view/view_elevation_msl_mtrs", c.sky.msl);
        startFlight();
        frame(Section::Atmosphere);
        // The automatic target is compared exactly, so any change of term order or a move to
        // double changes these floats.
        EXPECT_EQ(workingValues(c.id).autoTarget, c.target);
    }
}

TEST_F(ApplierTargets, TheManualScatteringTargetsScaleTheSimulatorsValues) {
    SettingsValues& s = settingsValues;
    s.onControlScattering = 0;
    s.slider_ozone_r = 2.0f;
    s.slider_horizon_brightness = 0.5f;
    s.slider_sunset_color_strength = 2.0f;
    s.slider_horizon_height = 1.5f;
    clearDay();
    set(control("atmo/ozone_width"), 3000.0);
    set(control("atmo/ozone_center"), 500.0);
    set(control("scattering/multi_rat"), 3.0);
    startFlight();
    frame(Section::Atmosphere);
    // The preset's red over the horizon brightness, then five times over its slider.
    EXPECT_EQ(workingValues(DatarefId::atmo_ozone_r).manualTarget, 167.0f / 0.5f / 32.0f);
    EXPECT_EQ(workingValues(DatarefId::atmo_ozone_width).manualTarget, 9000.0f);
    EXPECT_EQ(workingValues(DatarefId::atmo_ozone_center).manualTarget, 1000.0f);
    EXPECT_EQ(workingValues(DatarefId::scattering_multi_rat).manualTarget, 3.0f);
    // The earth albedo's manual target is the scattering brightness slider as it stands, whatever
    // the simulator's value.
    EXPECT_EQ(workingValues(DatarefId::scattering_earth_albedo).manualTarget,
              s.slider_scattering_brightness);
}

// The automatic lights fog at night 2000 m up in 3 statute miles, with larger and stronger
// lights: the third attenuation in double, the sizes over the sun term, the exposure limits cut
// to whole numbers; and the spots' exposure range outside.
TEST_F(ApplierTargets, TheLightsFogTargetsFollowTheirFormulas) {
    // Larger and stronger lights at night, 2000 m up in 3 miles, seen from outside. One frame sets
    // every automatic target compared below.
    settingsValues.slider_lights_size = 1.5f;
    settingsValues.slider_lights_strength = 2.0f;
    set("sim/graphics/scenery/sun_pitch_degrees", -10.0);
    set("sim/graphics/view/view_elevation_agl_mtrs", 2000.0);
    set("sim/weather/aircraft/visibility_reported_sm", 3.0);
    set("sim/graphics/view/view_is_external", 1.0);
    startFlight();
    frame(Section::Lights);
    using Id = DatarefId;
    const std::pair<Id, float> expected[] = {
        {Id::lights_photobb_attenuation2, 0.00100000005f},
        {Id::lights_photobb_attenuation3, 0.01009f},
        {Id::lights_photobb_size1, 0.974999964f},
        {Id::lights_photobb_size2, 25.875f},
        {Id::lights_photobb_size3, 69.0f},
        {Id::lights_photobb_exp_lim1, 8.0f},
        {Id::lights_photobb_exp_lim2, 6.0f},
        {Id::lights_photobb_exp_lim3, 4.0f},
        {Id::photometric_ev100_max, 15.1999998f},
        {Id::photometric_ev100_min, 5.0666666f},
    };
    for (const auto& [id, target] : expected) {
        // The trace names the control, so a failing entry shows which dataref it was.
        SCOPED_TRACE(managedDatarefs[datarefIndex(id)].name);
        EXPECT_EQ(workingValues(id).autoTarget, target);
    }
}

TEST_F(ApplierTargets, TheCockpitExposureIsLeftAloneInAnOutsideView) {
    cockpitExposure(30.0, 0.75f);
    simhost::setValue("sim/graphics/view/view_is_external", 1.0);
    startFlight();
    // The counters are cleared after startFlight, so only the applier's own writes are counted.
    simhost::clearCounters();
    frame(Section::Atmosphere, 20);
    // From outside, neither exposure control is written in any of the 20 frames.
    EXPECT_EQ(writes(control("photometric/ev100_min")), 0u);
    EXPECT_EQ(writes(control("photometric/ev100_max")), 0u);
}

// Several cloud features share controls; the later one in the frame stands. With the extreme
// enhancement on, the march segments are its alone, while the shadow feature keeps its other
// controls.
TEST_F(ApplierTargets, TheExtremeEnhancementTakesTheMarchSegmentsFromTheShadows) {
    settingsValues.onControlExtremeCloudsEnhancement = 1;
    startFlight();
    // Three frames let the enhancement settle. Then each of these controls is written once in
    // every one of the next four frames.
    frame(Section::Clouds, 3);
    simhost::clearCounters();
    frame(Section::Clouds, 4);
    for (const char* name :
         {"new_clouds/march/seg_mul", "new_clouds/march/seg_steps", "new_clouds/march/seg_count",
          "new_clouds/march/step_len_start", "cloud/shadow_length", "cloud/shadow_steps",
          "new_clouds/march/samples_max", "new_clouds/shadow_map_width"}) {
        EXPECT_EQ(writes(control(name)), 4u) << name;
    }
    frame(Section::Clouds, 300);
    // After 300 frames the extreme enhancement holds the segment factor at 10 and the count at 1.
    EXPECT_EQ(value(control("new_clouds/march/seg_mul")), 10.0f);
    EXPECT_EQ(value(control("new_clouds/march/seg_count")), 1.0f);

    // Extreme off: the shadow feature's bands again, the segment count as it stands.
    settingsValues.onControlExtremeCloudsEnhancement = 0;
    frame(Section::Clouds); // the extreme enhancement's baseline, once
    simhost::clearCounters();
    frame(Section::Clouds, 300);
    // With extreme off the segment count is still written every frame, but only to the baseline
    // snapshot's value.
    EXPECT_EQ(writes(control("new_clouds/march/seg_count")), 300u);
    EXPECT_EQ(value(control("new_clouds/march/seg_mul")), 1.3f);
    EXPECT_EQ(value(control("new_clouds/march/seg_count")),
              baselineSnapshot.new_clouds_march_seg_count);
}

TEST_F(ApplierTargets, TheFogClipScaleIsWrittenOncePerActivation) {
    const std::string fogClip = control("terrain/fog_clip_scale");
    const std::string leadTime = control("new_clouds/render_lead_time");
    set(fogClip, 3.0);
    startFlight();
    simhost::clearCounters();
    frame(Section::Clouds, 10);
    // Only the first frame of an activation writes the 25. The next nine leave it alone, and the
    // engine records it as current.
    EXPECT_EQ(writes(fogClip), 1u);
    EXPECT_EQ(value(fogClip), 25.0f);
    EXPECT_EQ(engineState.fogClipScaleCurrent, 25.0f);
    // The simulator's own render lead time, every frame while live weather is off.
    EXPECT_EQ(writes(leadTime), 10u);
    EXPECT_EQ(value(leadTime), baselineSnapshot.new_clouds_render_lead_time);

    settingsValues.onControlStandardCloudsEnhancement = 0;
    frame(Section::Clouds);
    // Switching the enhancement off brings back the simulator's 3 within one frame.
    EXPECT_EQ(value(fogClip), 3.0f);
    settingsValues.onControlStandardCloudsEnhancement = 1;
    simhost::clearCounters();
    frame(Section::Clouds, 5);
    // Switching back on counts as a new activation, with exactly one write again.
    EXPECT_EQ(writes(fogClip), 1u);
    EXPECT_EQ(value(fogClip), 25.0f);

    // Live weather on: the render lead time is the live weather's.
    settingsValues.LiveWeatherSwitch = 1;
    simhost::clearCounters();
    frame(Section::Clouds, 5);
    // With live weather on, the clouds applier does not write the lead time at all.
    EXPECT_EQ(writes(leadTime), 0u);
}

TEST_F(ApplierTargets, TheWaterModeGlidesToTheChosenModeAndBack) {
    // The mode value glides from 1 to 3 over 12 frames instead of jumping.
    settingsValues.selectedWaterMode = 3;
    startFlight();
    int frames = 0;
    while (engineState.waterModeValue != 3.0f && frames < 100) {
        frame(Section::Water);
        ++frames;
    }
    EXPECT_EQ(frames, 12);
    frame(Section::Water, 300);
    // 1000 m up: (0.01 + 0.575) x 3, under its cap of 1.95.
    EXPECT_FLOAT_EQ(value(control("water/gloss")), 1.755f);

    settingsValues.onWaterMods = 0;
    frames = 0;
    // With water mods off, 11 frames pass before the water mode counts as restored, and the mode
    // value is back at 1.
    while (engineState.featureRestored.waterMode == 0 && frames < 100) {
        frame(Section::Water);
        ++frames;
    }
    EXPECT_EQ(frames, 11);
    EXPECT_EQ(engineState.waterModeValue, 1.0f);
}

TEST_F(ApplierTargets, TheOzoneColoursGlideToThePresetAndBackToTheSimulatorsOwn) {
    settingsValues.onControlScattering = 0; // the scattering group would take over the colours
    engineState.manualPending.ozoneColors = 1;
    startFlight();
    const std::string red = control("atmo/ozone_r");
    const float baselineRed = value(red);
    // 200 frames bring red to the preset's 167 and blue to 229, and clear the pending flag.
    frame(Section::Atmosphere, 200);
    EXPECT_EQ(value(red), 167.0f);
    EXPECT_EQ(value(control("atmo/ozone_b")), 229.0f);
    EXPECT_EQ(engineState.manualPending.ozoneColors, 0);

    settingsValues.onOzoneColors = 0;
    int frames = 0;
    while (engineState.featureRestored.ozoneColors == 0 && frames < 200) {
        frame(Section::Atmosphere);
        ++frames;
    }
    // The return to the baseline red is also smoothed and recorded as the last colour. Once
    // restored, the colours are not written again.
    EXPECT_GT(frames, 10); // one step at a time, not at once
    EXPECT_EQ(value(red), baselineRed);
    EXPECT_EQ(engineState.lastOzoneColor.r, baselineRed);
    simhost::clearCounters();
    frame(Section::Atmosphere, 3);
    EXPECT_EQ(writes(red), 0u);
}

} // namespace
