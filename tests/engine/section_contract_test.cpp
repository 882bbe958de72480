// The rules every section follows: switch off and on, features, automatic and manual groups,
// and the mends for divisor settings at 0 and selections out of range.

#include "applier_fixture.h"

#include "core/smoothing.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

namespace {

using SectionContract = AppliersTest;

// The combined AtmosphereAndLights owner counts as written by both the Atmosphere and the Lights
// sections.
bool writtenBy(Section section, DatarefSection owner) {
    switch (section) {
    case Section::Atmosphere:
        return owner == DatarefSection::Atmosphere || owner == DatarefSection::AtmosphereAndLights;
    case Section::Clouds:
        return owner == DatarefSection::Clouds;
    case Section::Water:
        return owner == DatarefSection::Water;
    case Section::Lights:
        return owner == DatarefSection::Lights || owner == DatarefSection::AtmosphereAndLights;
    case Section::Shadows:
        return owner == DatarefSection::Shadows;
    }
    return false;
}

// Returns a reference, so the tests can flip a section's switch by assigning to the result.
std::int32_t& sectionSwitch(Section section) {
    SettingsValues& s = settingsValues;
    switch (section) {
    case Section::Atmosphere:
        return s.AtmosphereSwitch;
    case Section::Clouds:
        return s.CloudsSwitch;
    case Section::Water:
        return s.WaterSwitch;
    case Section::Lights:
        return s.LightsSwitch;
    case Section::Shadows:
        return s.ShadowSwitch;
    }
    return s.AtmosphereSwitch;
}

// Sums the writes to every managed dataref whose name starts with controlPrefix; weather datarefs
// are not counted.
std::uint64_t privateControlWrites() {
    std::uint64_t total = 0;
    for (const ManagedDataref& entry : managedDatarefs) {
        if (std::string(entry.name).rfind(controlPrefix, 0) == 0) {
            total += simhost::counters(entry.name).writes;
        }
    }
    return total;
}

// offValue is the switch value that turns the section off: 2 for Clouds and Shadows, 0 for the
// rest. controls is how many datarefs the section must restore.
struct SwitchOffCase {
    Section section;
    std::int32_t offValue;
    std::size_t controls;
};

TEST_F(SectionContract, SwitchingASectionOffWritesItsBaselineOnceAndThenNothing) {
    const SwitchOffCase cases[] = {
        {Section::Atmosphere, 0, 73}, {Section::Clouds, 2, 23}, {Section::Water, 0, 22},
        {Section::Lights, 0, 21},     {Section::Shadows, 2, 5},
    };
    for (const SwitchOffCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.section));
        resetApplierRecords();
        simhost::reset();
        // Turns on fog spotlights and a non-zero exterior shadow slider before every case.
        settingsValues.onControlFogSpotlights = 1;
        settingsValues.slider_shadow_visibility_exterior = 2.0f;
        startFlight();
        // Forty frames let the section move its controls before it is switched off.
        frame(c.section, 40);

        sectionSwitch(c.section) = c.offValue;
        simhost::clearCounters();
        // One frame after the switch goes off: each dataref the section owns, except reset-only
        // ones, is written exactly once with its baseline, or 0 for the spill kill.
        frame(c.section);
        std::size_t written = 0;
        for (const ManagedDataref& entry : managedDatarefs) {
            // The id is the entry's index, found from its address within the contiguous
            // managedDatarefs storage.
            const auto id = static_cast<DatarefId>(&entry - managedDatarefs.data());
            if (!writtenBy(c.section, entry.section) ||
                entry.section == DatarefSection::ResetOnly) {
                continue;
            }
            EXPECT_EQ(writes(entry.name), 1u) << entry.name;
            written += writes(entry.name) == 1 ? 1 : 0;
            const float expected =
                id == DatarefId::lights_kill_dynamic_spill ? 0.0f : *baselineValues(id);
            EXPECT_EQ(value(entry.name), expected) << entry.name;
        }
        EXPECT_EQ(written, c.controls);

        simhost::clearCounters();
        // Ten more frames with the section off must leave every private control unwritten.
        frame(c.section, 10);
        EXPECT_EQ(privateControlWrites(), 0u);

        // Back on: smoothing resumes from the simulator's values.
        sectionSwitch(c.section) = 1;
        frame(c.section);
        // Switching back on clears all the section-restored flags, and control writes resume.
        EXPECT_EQ(engineState.sectionRestored.atmosphere + engineState.sectionRestored.clouds +
                      engineState.sectionRestored.water + engineState.sectionRestored.lights +
                      engineState.sectionRestored.shadows,
                  0);
        EXPECT_GT(privateControlWrites(), 0u);
    }
}

// With every section on, each written control follows the stepToward rule toward the value it
// settles at, frame after frame, and gets there.
TEST_F(SectionContract, EveryControlStepsTowardItsTargetAndReachesIt) {
    settingsValues.onControlFogSpotlights = 1;
    settingsValues.slider_shadow_visibility_exterior = 2.0f;
    settingsValues.selectedWaterMode = 1;
    startFlight();
    // Both flags are forced on so that runEngineCycle applies every section from the first frame.
    pluginState.pluginReady = 1;
    engineCycleState.settingsLoaded = 1;

    std::vector<std::size_t> controls;
    for (std::size_t i = 0; i < managedDatarefs.size(); ++i) {
        if (std::string(managedDatarefs[i].name).rfind(controlPrefix, 0) == 0) {
            controls.push_back(i);
        }
    }
    constexpr int frames = 300;
    // history[c][0] is the value before any frame, and history[c][n] is the value after frame n.
    std::vector<std::vector<float>> history(controls.size());
    for (std::size_t c = 0; c < controls.size(); ++c) {
        history[c].push_back(value(managedDatarefs[controls[c]].name));
    }
    for (int n = 0; n < frames; ++n) {
        liveSnapshotFlightLoop(0.0f, 0.0f, 1, nullptr);
        runEngineCycle();
        for (std::size_t c = 0; c < controls.size(); ++c) {
            history[c].push_back(value(managedDatarefs[controls[c]].name));
        }
    }

    std::size_t moved = 0;
    for (std::size_t c = 0; c < controls.size(); ++c) {
        const std::string name = managedDatarefs[controls[c]].name;
        const auto id = static_cast<DatarefId>(controls[c]);
        if (id == DatarefId::lights_photobb_attenuation1 ||
            id == DatarefId::terrain_fog_clip_scale) {
            continue; // written at once by their own rules
        }
        const std::vector<float>& v = history[c];
        const float target = v.back();
        // Settled means the value ten frames before the end already equals the final one.
        EXPECT_EQ(v[frames - 10], target) << name << " has not settled";
        // Frame 1 may write a feature's baseline over a step (a feature that is off).
        for (int n = 2; n <= frames; ++n) {
            float expected = v[n - 1];
            stepToward(expected, target);
            ASSERT_EQ(v[n], expected) << name << " at frame " << n;
        }
        // Counts controls whose value changed at all; more than 50 must have moved.
        moved += v[1] != target || v[0] != target ? 1 : 0;
    }
    EXPECT_GT(moved, 50u);
    EXPECT_EQ(value(control("lights/photobb/attenuation1")), 5.0f);
    EXPECT_EQ(value(control("terrain/fog_clip_scale")), 25.0f);
}

TEST_F(SectionContract, AManualGroupStepsWhilePendingAndFallsQuietOnceSettled) {
    const std::string deep = control("water/deep_ratio");
    set(deep, 1.0);
    settingsValues.onControlWaterDeep = 0;
    settingsValues.slider_wr_dp_rat = 2.0f;
    startFlight();

    // The group's baseline once, then a step from it, in the same frame.
    simhost::clearCounters();
    frame(Section::Water);
    // Frame 1 writes the baseline (1.0) and then one step (to 1.1), so two writes land in one
    // frame.
    EXPECT_EQ(value(deep), 1.1f);
    EXPECT_EQ(writes(deep), 2u);

    const int reached = framesUntil(Section::Water, deep, 2.0f);
    // It takes seven more frames to reach 2.0, and the group stays pending after it gets there.
    EXPECT_EQ(reached, 7);
    EXPECT_EQ(engineState.manualPending.waterDeep, 1);
    frame(Section::Water); // the live value equals the target: written once more, then cleared
    EXPECT_EQ(engineState.manualPending.waterDeep, 0);
    simhost::clearCounters();
    frame(Section::Water, 5);
    // Once the pending flag has cleared, five frames bring no write at all.
    EXPECT_EQ(writes(deep), 0u);

    // The window asks again: back toward the new manual target.
    settingsValues.slider_wr_dp_rat = 0.5f;
    engineState.manualPending.waterDeep = 1;
    frame(Section::Water);
    // With pending set again and the slider at 0.5, the value steps down from 2.0 to 1.8 in one
    // frame.
    EXPECT_EQ(value(deep), 1.8f);
}

TEST_F(SectionContract, AManualGroupAlreadyAtItsTargetsWritesOnceAndClears) {
    settingsValues.onControlAerosol = 0;
    engineState.manualPending.aerosol = 1;
    startFlight();
    const std::string mie = control("scattering/mie_rat");
    simhost::clearCounters();
    frame(Section::Atmosphere);
    // Baseline at once, then the pending step toward baseline x 1, which is already there.
    EXPECT_EQ(writes(mie), 2u);
    EXPECT_EQ(engineState.manualPending.aerosol, 0);
    simhost::clearCounters();
    frame(Section::Atmosphere, 3);
    EXPECT_EQ(writes(mie), 0u);
}

struct FeatureOffCase {
    const char* label;
    // A pointer to a uint8_t member of SettingsValues, so any feature switch can be turned off
    // through settingsValues.*c.setting.
    std::uint8_t SettingsValues::*setting;
    Section section;
    std::vector<std::string> controls;
};

TEST_F(SectionContract, AFeatureSwitchedOffWritesItsBaselineOnce) {
    const std::vector<FeatureOffCase> cases = {
        {"visibility",
         &SettingsValues::onControlVisibility,
         Section::Atmosphere,
         {"geoid/extended_dsfs", "geoid/force_space_dsfs", "geoid/override_vis_limit",
          "cube/max_dsf_dist", "ag/default_tile_lod", "scattering/fog_mix",
          "scattering/override_turbidity_t", "scattering/override_visibility_m",
          "scattering/vis_cutoff_ratio", "skyc/dsf_fade_ratio", "skyc/max_dsf_vis_ever",
          "skyc/min_dsf_vis_ever"}},
        {"density",
         &SettingsValues::onControlCloudsDensity,
         Section::Clouds,
         {"new_clouds/density"}},
        {"lights mods",
         &SettingsValues::onLightsMods,
         Section::Lights,
         {"lights/photobb/celly2", "lights/photobb/cellx2"}},
    };
    for (const FeatureOffCase& c : cases) {
        SCOPED_TRACE(c.label);
        resetApplierRecords();
        simhost::reset();
        startFlight();
        // Twenty frames with the feature on come first. Then one frame off gives each listed
        // control one write, the next five frames give none, and two frames back on give two
        // writes.
        frame(c.section, 20);
        settingsValues.*c.setting = 0;
        simhost::clearCounters();
        frame(c.section);
        for (const std::string& name : c.controls) {
            const auto& entry = simhost::counters(control(name));
            EXPECT_EQ(entry.writes, 1u) << name;
        }
        simhost::clearCounters();
        frame(c.section, 5);
        for (const std::string& name : c.controls) {
            EXPECT_EQ(writes(control(name)), 0u) << name;
        }
        // Back on: written every frame again.
        settingsValues.*c.setting = 1;
        frame(c.section, 2);
        for (const std::string& name : c.controls) {
            EXPECT_EQ(writes(control(name)), 2u) << name;
        }
    }
}

// A setting used as a divisor at 0 (the manual ozone sliders offer it; an edited file can give
// any of them) holds the controls that divide by it where the simulator has them.
struct DivisorCase {
    const char* setting;
    std::function<void()> configure;
    Section section;
    const char* held;
};

TEST_F(SectionContract, ADivisorSettingAtZeroHoldsItsControls) {
    SettingsValues& s = settingsValues;
    const std::vector<DivisorCase> cases = {
        {"slider_ozone_r",
         [&] {
             s.onControlScattering = 0;
             s.slider_ozone_r = 0.0f;
             engineState.manualPending.scattering = 1;
         },
         Section::Atmosphere, "atmo/ozone_r"},
        {"slider_horizon_brightness", [&] { s.slider_horizon_brightness = 0.0f; },
         Section::Atmosphere, "atmo/ozone_g"},
        {"slider_sun_lighting_strength", [&] { s.slider_sun_lighting_strength = 0.0f; },
         Section::Atmosphere, "scattering/multi_rat"},
        {"slider_visibility_range", [&] { s.slider_visibility_range = 0.0f; }, Section::Atmosphere,
         "scattering/fog_mix"},
        {"slider_clouds_density", [&] { s.slider_clouds_density = 0.0f; }, Section::Clouds,
         "new_clouds/density"},
        {"slider_clouds_formation_changer", [&] { s.slider_clouds_formation_changer = 0.0f; },
         Section::Clouds, "new_clouds/high_freq_rat"},
        {"Slider_clouds_noise_reducer",
         [&] {
             s.onControlExtremeCloudsEnhancement = 1;
             s.Slider_clouds_noise_reducer = 0.0f;
         },
         Section::Clouds, "new_clouds/march/step_len_start"},
        {"slider_wr_glo",
         [&] {
             s.onControlWaterGloss = 0;
             s.slider_wr_glo = 0.0f;
         },
         Section::Water, "water/gloss"},
        {"slider_wr_spe_fet_mu", [&] { s.slider_wr_spe_fet_mu = 0.0f; }, Section::Water,
         "water/spectrum/fetch_multiplier"},
        {"slider_fog_spotlights",
         [&] {
             s.onControlFogSpotlights = 1;
             s.slider_fog_spotlights = 0.0f;
         },
         Section::Lights, "lights/spill_cutoff_level"},
        {"slider_shadow_visibility_exterior", [&] { s.slider_shadow_visibility_exterior = 0.0f; },
         Section::Shadows, "shadow/csm/near_limit_exterior"},
    };
    for (const DivisorCase& c : cases) {
        SCOPED_TRACE(c.setting);
        resetApplierRecords();
        simhost::reset();
        c.configure();
        startFlight();
        // The held control is read after the flight starts; after 60 frames it must not have
        // moved.
        const float before = value(control(c.held));
        frame(c.section, 60);
        EXPECT_EQ(value(control(c.held)), before);
    }
    // The manual scattering group still settles, so its pending byte clears.
    resetApplierRecords();
    simhost::reset();
    cases[0].configure();
    startFlight();
    frame(Section::Atmosphere, 200);
    EXPECT_EQ(engineState.manualPending.scattering, 0);
}

// Selections come from the settings file, which can be edited by hand: none may read outside its
// table (the address sanitizer build would catch it).
TEST_F(SectionContract, AnOutOfRangeSelectionNeverReadsPastItsTable) {
    // Includes 0, negatives, values past the tables, and both int32 extremes.
    constexpr std::int32_t outOfRange[] = {0,
                                           -1,
                                           8,
                                           99,
                                           std::numeric_limits<std::int32_t>::min(),
                                           std::numeric_limits<std::int32_t>::max()};
    for (std::int32_t selection : outOfRange) {
        SCOPED_TRACE(selection);
        resetApplierRecords();
        simhost::reset();
        settingsValues.selectedOzoneColor = selection;
        settingsValues.selectedCloudsFormation = selection;
        settingsValues.selectedLightsMode = selection;
        settingsValues.weatherSearchTimeUpdateItems_Current = selection;
        // One Clouds frame runs with forms off before they are turned back on for the loop.
        settingsValues.onCloudsForms = 0; // its restore leaves the form factor at 0
        startFlight();
        frame(Section::Clouds);
        settingsValues.onCloudsForms = 1;
        // Only the atmosphere, clouds and lights sections run, for 150 frames after each live
        // snapshot.
        for (int n = 0; n < 150; ++n) {
            liveSnapshotFlightLoop(0.0f, 0.0f, 1, nullptr);
            applySection(Section::Atmosphere);
            applySection(Section::Clouds);
            applySection(Section::Lights);
        }
        // Ozone colours: the last colour stands (none yet); clouds: the plain form; lights: the
        // brightest mode.
        EXPECT_EQ(engineState.lastOzoneColor.r, 1.0f);
        EXPECT_EQ(engineState.lastOzoneColor.b, 1.0f);
        EXPECT_EQ(engineState.cloudFormFactor, 1.0f);
        EXPECT_EQ(value(control("new_clouds/high_freq_rat")), 8.0f);
        EXPECT_EQ(value(control("lights/photobb/celly2")), 8.0f);
    }
}

} // namespace
