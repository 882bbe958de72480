// The lights section: billboard cell sizes, the lights' fog attenuation, sizes and exposure
// limits, light spill into fog, and the exposure range that sets the spots on the ground.

#include "engine/formula_helpers.h"
#include "engine/section_appliers.h"
#include "engine/section_contract.h"
#include "settings/settings.h"
#include "simdata/simdata.h"

#include <array>
#include <cmath>
#include <iterator>

namespace {

using Id = DatarefId;

// Per-frame inputs of the lights formulas, filled only by lightsFrame: the sliders SZ (size), ST
// (strength) and SP (spots), the sun's pitch, the view height, the reported visibility, and the
// terms derived from them.
struct LightsFrame {
    float SZ, ST, SP, sun, agl, va;
    float m, Zg, o;
    // Lights fog terms.
    float t, a, w;
};

using LightsTarget = float (*)(const LightsFrame& f, float baseline);

// One row of a target table: the control, with its automatic and manual target formulas, each
// given the frame and the control's baseline.
struct LightsControl {
    Id id;
    LightsTarget automatic;
    LightsTarget manual;
};

// The manual target of the three exposure limits keeps the baseline. Their automatic targets are
// truncated, so w 0.5 gives 8, 6 and 4 for limits one to three.
constexpr LightsTarget unchangedBaseline = [](const LightsFrame&, float baseline) {
    return baseline;
};

// The lights-fog group: automatic and manual targets.
constexpr LightsControl lightsFogControls[] = {
    {Id::lights_photobb_attenuation1, [](const LightsFrame& f, float) { return 5.0f * f.ST; },
     [](const LightsFrame& f, float baseline) { return baseline * f.ST; }},
    {Id::lights_photobb_attenuation2, [](const LightsFrame& f, float) { return 0.0005f * f.ST; },
     [](const LightsFrame& f, float baseline) { return baseline * f.ST; }},
    {Id::lights_photobb_attenuation3,
     [](const LightsFrame& f, float) {
         // Computed in double, then held at no less than 0.00005·ST. Example: w 0.5, t 0.25, ST 1
         // and a 1 give 0.5·0.04995·0.25 + 0.00005 = 0.00629375. With a 10 the result is
         // 0.000629375.
         const double fogged =
             (static_cast<double>(f.w) * 0.04995 * static_cast<double>(f.t) + 0.00005) *
             static_cast<double>(f.ST) / static_cast<double>(f.a);
         return atLeast(static_cast<float>(fogged), 0.00005f * f.ST);
     },
     [](const LightsFrame& f, float baseline) { return baseline * f.ST; }},
    {Id::lights_photobb_size1, [](const LightsFrame& f, float) { return 0.65f * f.SZ; },
     [](const LightsFrame& f, float baseline) { return baseline * f.SZ; }},
    {Id::lights_photobb_size2,
     [](const LightsFrame& f, float) {
         // Example: w 0.5, t 0.25, SZ 1 and a 1 give 16.875. With a 10 the raw 1.6875 is held at
         // the floor of 15, so in daylight the size stays at 15·SZ.
         return atLeast((7.5f * f.w - 7.5f * f.t + 15.0f) * f.SZ / f.a, 15.0f * f.SZ);
     },
     [](const LightsFrame& f, float baseline) { return baseline * f.SZ; }},
    {Id::lights_photobb_size3,
     [](const LightsFrame& f, float) {
         // Same shape as size2 with 20 and 40: w 0.5, t 0.25, SZ 1 and a 1 give 45.
         return atLeast((20.0f * f.w - 20.0f * f.t + 40.0f) * f.SZ / f.a, 40.0f * f.SZ);
     },
     [](const LightsFrame& f, float baseline) { return baseline * f.SZ; }},
    {Id::lights_photobb_exp_lim1,
     [](const LightsFrame& f, float) { return std::trunc(10.0f - 4.0f * f.w); }, unchangedBaseline},
    {Id::lights_photobb_exp_lim2,
     [](const LightsFrame& f, float) { return std::trunc(8.0f - 4.0f * f.w); }, unchangedBaseline},
    {Id::lights_photobb_exp_lim3,
     [](const LightsFrame& f, float) { return std::trunc(6.0f - 4.0f * f.w); }, unchangedBaseline},
};

// The nine controls that the automatic lights fog steps toward their table targets each frame.
constexpr std::array<Id, 9> fogSteppedIds{
    Id::lights_photobb_attenuation1, Id::lights_photobb_attenuation2,
    Id::lights_photobb_attenuation3, Id::lights_photobb_size1,
    Id::lights_photobb_size2,        Id::lights_photobb_size3,
    Id::lights_photobb_exp_lim1,     Id::lights_photobb_exp_lim2,
    Id::lights_photobb_exp_lim3};
// The group's restore list adds the two low-light cutoffs, which the automatic branch steps though
// no table row gives them targets.
constexpr std::array<Id, 11> fogRestoreIds{
    Id::lights_photobb_attenuation1, Id::lights_photobb_attenuation2,
    Id::lights_photobb_attenuation3, Id::lights_photobb_exp_lim1,
    Id::lights_photobb_exp_lim2,     Id::lights_photobb_exp_lim3,
    Id::lights_photobb_size1,        Id::lights_photobb_size2,
    Id::lights_photobb_size3,        Id::lights_low_light_cutoff_begin,
    Id::lights_low_light_cutoff_end};
// Automatic lights fog writes the sizes first, then the attenuations and the exposure limits.
constexpr std::array<Id, 5> fogWrittenAfterAttenuation1{
    Id::lights_photobb_attenuation2, Id::lights_photobb_attenuation3, Id::lights_photobb_exp_lim1,
    Id::lights_photobb_exp_lim2, Id::lights_photobb_exp_lim3};
constexpr std::array<Id, 3> fogSizeIds{Id::lights_photobb_size1, Id::lights_photobb_size2,
                                       Id::lights_photobb_size3};
constexpr ControlGroup lightsFogGroup{fogSteppedIds, fogRestoreIds, fogSteppedIds};

constexpr std::array<Id, 2> modsIds{Id::lights_photobb_celly2, Id::lights_photobb_cellx2};
constexpr std::array<Id, 2> spotlightIds{Id::lights_do_spill_fog, Id::lights_spill_cutoff_level};
constexpr std::array<Id, 2> spotsIds{Id::photometric_ev100_max, Id::photometric_ev100_min};
constexpr ControlGroup spotsGroup{spotsIds, spotsIds, spotsIds};

// Every lights control but kill_dynamic_spill, in the order the section's restore writes them.
constexpr std::array<Id, 20> sectionIds{Id::lights_do_spill_fog,
                                        Id::lights_photobb_attenuation1,
                                        Id::lights_photobb_attenuation2,
                                        Id::lights_photobb_attenuation3,
                                        Id::lights_photobb_cellx2,
                                        Id::lights_photobb_celly2,
                                        Id::lights_photobb_exp_lim1,
                                        Id::lights_photobb_exp_lim2,
                                        Id::lights_photobb_exp_lim3,
                                        Id::lights_photobb_size1,
                                        Id::lights_photobb_size2,
                                        Id::lights_photobb_size3,
                                        Id::lights_spill_cutoff_level,
                                        Id::lights_low_light_cutoff_begin,
                                        Id::lights_low_light_cutoff_end,
                                        Id::photometric_ev100_max,
                                        Id::photometric_ev100_min,
                                        Id::photometric_interior_lit_boost,
                                        Id::photometric_light_storage_scale,
                                        Id::photometric_speed};

// Billboard cell sizes by lights mode; modes past the table take its last row.
struct CellSizes {
    float celly2, cellx2;
};
// Modes 1 to 3 give celly2 2, 4 and 8, and cellx2 12 in every row.
constexpr CellSizes lightsModes[] = {{2.0f, 12.0f}, {4.0f, 12.0f}, {8.0f, 12.0f}};
constexpr int lightsModeCount = static_cast<int>(std::size(lightsModes));

// kill_dynamic_spill is only ever written as 0, here and in the full reset, and it has no entry in
// sectionIds.
void writeNoDynamicSpill() {
    writeDataref(datarefHandle(Id::lights_kill_dynamic_spill), 0.0f);
}

constexpr SectionPlan lightsPlan{sectionIds, writeNoDynamicSpill, sectionIds};

LightsFrame lightsFrame() {
    const SettingsValues& s = settingsValues;
    LightsFrame f{};
    f.SZ = s.slider_lights_size;
    f.ST = s.slider_lights_strength;
    f.SP = s.slider_lights_spots_on_the_ground;
    f.sun = liveSnapshot.sun_pitch_degrees;
    f.agl = liveSnapshot.view_elevation_agl_mtrs;
    f.va = liveSnapshot.aircraft_visibility_reported_sm;
    // m rises with the sun, from 0 at −20° or lower to 10 at −10° or higher; sun −15° gives 5.
    f.m = limitTo(f.sun, -20.0f, -10.0f) + 20.0f;
    f.Zg = std::fmin(6000.0f, f.agl);
    // o is at least 1: SP 4 with m 10 gives 0.4, which is held at 1, and SP 20 with m 5 gives 4.
    f.o = atLeast(f.SP / atLeast(f.m, 1.0f), 1.0f);

    // At 1 m or less above the ground the height counts as 1 m. Higher up it is capped at SZ·10000
    // m, so SZ 1 at 2500 m gives t 0.25.
    const float height = f.agl <= 1.0f ? 1.0f : std::fmin(f.SZ * 10000.0f, f.agl);
    f.t = height / 10000.0f;
    // a runs from 1, with the sun 10° or more below the horizon, to 10, with the sun at or above
    // the horizon; sun −5° gives 5.
    f.a = atLeast(limitTo(f.sun, -10.0f, 0.0f) + 10.0f, 1.0f);
    // Visibility above 10 counts as 10, and visibility below SZ counts as SZ, so w is at most 1.
    // With SZ 1, visibility 20 gives 0.1, visibility 2 gives 0.5, and visibility 0.5 gives 1.
    const float vv = f.va > 10.0f ? 10.0f : atLeast(f.va, f.SZ);
    f.w = f.SZ / vv;
    return f;
}

void runLightsMods() {
    const SettingsValues& s = settingsValues;
    if (!s.onLightsMods) {
        restoreFeatureOnce(modsIds, engineState.featureRestored.lightsMods);
        return;
    }
    engineState.featureRestored.lightsMods = 0;
    const int mode = s.selectedLightsMode;
    // Modes 1 to 3 take their own row, and any other value, 0 or negative included, takes the last
    // row. Mode 2 gives 4 and 12; mode 0 gives 8 and 12.
    const CellSizes& sizes =
        lightsModes[mode >= 1 && mode <= lightsModeCount ? mode - 1 : lightsModeCount - 1];
    stepAndWriteControl(Id::lights_photobb_celly2, sizes.celly2);
    stepAndWriteControl(Id::lights_photobb_cellx2, sizes.cellx2);
}

void runLightsFog(const LightsFrame& f) {
    const SettingsValues& s = settingsValues;
    if (!s.onControlLightsFog) {
        runControlGroup(lightsFogGroup, false, engineState.featureRestored.lightsFog,
                        engineState.manualPending.lightsFog);
        return;
    }
    engineState.featureRestored.lightsFog = 0;
    // All nine controls are stepped before any is written.
    for (Id id : fogSteppedIds) {
        stepControl(id, workingValues(id).autoTarget);
    }
    for (Id id : fogSizeIds) {
        writeControl(id);
    }
    // The first attenuation goes straight to its target.
    writeDataref(datarefHandle(Id::lights_photobb_attenuation1), 5.0f * f.ST);
    // attenuation1's stepped current is not written here; the simulator gets the direct write
    // above.
    for (Id id : fogWrittenAfterAttenuation1) {
        writeControl(id);
    }
    // Both cutoffs are smoothed: the begin toward 0.1, and the end toward the visibility-distance
    // slider.
    stepAndWriteControl(Id::lights_low_light_cutoff_begin, 0.1f);
    stepAndWriteControl(Id::lights_low_light_cutoff_end, s.slider_lights_visibility_distance);
}

void runFogSpotlights() {
    const SettingsValues& s = settingsValues;
    if (!s.onControlFogSpotlights) {
        // The restore and the zero spill write happen once per switch-off, because the byte is
        // cleared again on every frame the feature is on.
        if (engineState.featureRestored.fogSpotlights == 0) {
            restoreControls(spotlightIds);
            writeNoDynamicSpill();
            engineState.featureRestored.fogSpotlights = 1;
        }
        return;
    }
    engineState.featureRestored.fogSpotlights = 0;
    stepControl(Id::lights_do_spill_fog, 1.0f);
    // The cutoff target is the baseline divided by the slider, so a slider of 2 halves it.
    stepControl(Id::lights_spill_cutoff_level,
                baselineSnapshot.lights_spill_cutoff_level / s.slider_fog_spotlights);
    writeControl(Id::lights_do_spill_fog);
    writeControl(Id::lights_spill_cutoff_level);
    writeNoDynamicSpill();
}

// The exposure range follows the height above the ground and the sun below the horizon; inside
// the cockpit the minimum follows the sun as in the atmosphere.
void runSpotsOnGround(const LightsFrame& f) {
    const SettingsValues& s = settingsValues;
    if (!s.onControlLightsSpotsOnGround) {
        runControlGroup(spotsGroup, false, engineState.featureRestored.spotsOnGround,
                        engineState.manualPending.spotsOnGround);
        return;
    }
    engineState.featureRestored.spotsOnGround = 0;
    // Example: Zg 6000, o 1 and m 10 give r = 0.6 + 5 + 10 = 15.6 for the maximum and 5.2 for the
    // minimum. A larger o shrinks the height term and the 5 together.
    const float r = (f.Zg / 10000.0f + 5.0f) / f.o + f.m;
    ControlWorkingValues& maximum = workingValues(Id::photometric_ev100_max);
    ControlWorkingValues& minimum = workingValues(Id::photometric_ev100_min);
    maximum.autoTarget = r;
    minimum.autoTarget = r / 3.0f;
    // Inside the cockpit only. Sun 30°, r 15.6 and ambient 0.5 give 15.6·0.5 = 7.8, which lies
    // between 5.6 and 14.6, so the minimum becomes 7.8.
    if (liveSnapshot.view_is_external == 0.0f) {
        minimum.autoTarget =
            cockpitMinimumExposure(f.sun, r, s.slider_incockpit_ambient, minimum.autoTarget);
    }
    stepAndWriteControl(Id::photometric_ev100_max, maximum.autoTarget);
    stepAndWriteControl(Id::photometric_ev100_min, minimum.autoTarget);
}

} // namespace

// Runs only when sectionRuns lets the section through. The targets are filled from this frame's
// inputs before the four features run, so all four use the same frame.
void applyLights(std::int32_t& lightsSwitch, std::uint8_t& restored) {
    if (!sectionRuns(lightsSwitch, restored, lightsPlan)) {
        return;
    }
    const LightsFrame frame = lightsFrame();
    fillTargets(lightsFogControls, frame);
    // o is 1 whenever SP is at most max(m, 1), and the manual exposure targets then return to the
    // baseline. Otherwise they follow the automatic formula at ground level: SP 20 with m 5 gives
    // o 4, a maximum of 6.25 and a minimum of about 2.08.
    const bool exposureAtBaseline = frame.o == 1.0f;
    const float brightest = 5.0f / frame.o + frame.m;
    workingValues(Id::photometric_ev100_max).manualTarget =
        exposureAtBaseline ? baselineSnapshot.photometric_ev100_max : brightest;
    workingValues(Id::photometric_ev100_min).manualTarget =
        exposureAtBaseline ? baselineSnapshot.photometric_ev100_min : brightest / 3.0f;

    runLightsMods();
    runLightsFog(frame);
    runFogSpotlights();
    runSpotsOnGround(frame);
}
