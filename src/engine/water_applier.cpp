// The water section: wave foam, deep-water colour, sun gloss and the wave spectrum's fetch, from
// the viewer's height, the simulator's wave length and a smoothed water mode.

#include "core/core.h"
#include "engine/formula_helpers.h"
#include "engine/section_appliers.h"
#include "engine/section_contract.h"
#include "settings/settings.h"
#include "simdata/simdata.h"

#include <array>
#include <cmath>

namespace {

using Id = DatarefId;

// The terms of one frame: A is the viewer's elevation clamped to [1, 15000]; A1 and A5 are A
// raised to at least 1000 and 5000; G is longestWave over the clamped wave length, so it runs from
// 1 up to about 6; M is the smoothed water mode.
struct WaterFrame {
    float A, A1, A5, G, M;
    float foamBias, foamScale, deep, gloss, fetch, fetchMultiplier; // the sliders
};

using WaterTarget = float (*)(const WaterFrame& f, float baseline);

// The automatic and manual target functions of one control. WaterTarget takes no live value, so
// fillTargets calls these with the frame and the baseline only.
struct WaterControl {
    Id id;
    WaterTarget automatic;
    WaterTarget manual;
};

// The longest wave the formulas take: one float step below 21.9456.
constexpr float longestWave = 21.945599f;

// Manual targets scale the baseline by sliders. Automatic targets come from the elevation and wave
// terms. Several divide by a slider (gloss, fetchMultiplier), so a slider at 0 gives a non-finite
// target, which stepControl holds.
constexpr WaterControl waterControls[] = {
    {Id::water_foam_bias,
     [](const WaterFrame& f, float) {
         // Example with G = 1, A = 1000 and foamBias = 1: 0.01 + 0.8 + 0.025 = 0.835 before atMost
         // with 1.7.
         return atMost((f.G / 100.0f + 0.8f + f.A * 0.000025f) * f.foamBias, 1.7f);
     },
     [](const WaterFrame& f, float baseline) { return baseline * f.foamBias; }},
    {Id::water_foam_scale,
     [](const WaterFrame& f, float) {
         // Example with A = 1000 and foamScale = 1: 2.5 - 0.5 = 2.0 before atLeast with -0.025.
         // The raw term falls below 0 above 5000 m.
         return atLeast((2.5f - f.A * 0.0005f) * f.foamScale, -0.025f);
     },
     [](const WaterFrame& f, float baseline) { return baseline * f.foamScale; }},
    {Id::water_deep_ratio,
     [](const WaterFrame& f, float) {
         return atMost((f.A * 0.0005f + 0.5f) * f.deep * f.deep, 3.0f * f.deep * f.deep);
     },
     [](const WaterFrame& f, float baseline) { return baseline * f.deep; }},
    {Id::water_gloss,
     [](const WaterFrame& f, float) {
         // With A = 1, M = 1 and gloss = 1, the raw term is about 0.575, against 0.65 * M.
         return atMost((f.A / 100000.0f + 0.575f) * f.M / f.gloss, 0.65f * f.M);
     },
     [](const WaterFrame& f, float baseline) { return baseline / f.gloss; }},
    {Id::water_F0, [](const WaterFrame&, float) { return 0.25f; },
     [](const WaterFrame&, float baseline) { return baseline; }},
    {Id::water_spectrum_fetch_multiplier,
     [](const WaterFrame& f, float) {
         // fetchMultiplier divides twice, so doubling that slider quarters the target.
         return (10.0f - f.G * 0.5f + f.A * 0.005f) * f.M / f.fetchMultiplier / f.fetchMultiplier;
     },
     [](const WaterFrame& f, float baseline) {
         return baseline * f.M / f.fetchMultiplier / f.fetchMultiplier;
     }},
    {Id::water_spectrum_fetch_lo_m,
     [](const WaterFrame& f, float) {
         // Below 1000 m the divisor A1 / 1000 * 2 is 2. With A = 1, M = 1 and fetch = 1 the raw
         // term is 1020 / 2 = 510, before atLeast with 1000.
         return atLeast((f.A * 20.0f + 1000.0f) / (f.A1 / 1000.0f * 2.0f) * f.M * f.M * f.fetch,
                        1000.0f);
     },
     [](const WaterFrame& f, float baseline) { return baseline * f.M * f.M * f.fetch; }},
    {Id::water_spectrum_fetch_hi_m,
     [](const WaterFrame& f, float) {
         // Below 5000 m the divisor is 2 as well. At A = 5000 the raw term is 101000 / 2 = 50500
         // times M * M * fetch.
         return atLeast((f.A * 20.0f + 1000.0f) / (f.A5 / 5000.0f * 2.0f) * f.M * f.M * f.fetch,
                        5000.0f);
     },
     [](const WaterFrame& f, float baseline) { return baseline * f.M * f.M * f.fetch; }},
};

constexpr std::array<Id, 2> foamIds{Id::water_foam_bias, Id::water_foam_scale};
constexpr std::array<Id, 1> deepIds{Id::water_deep_ratio};
constexpr std::array<Id, 2> glossIds{Id::water_gloss, Id::water_F0};
// The restore writes F0 before gloss, the reverse of the stepping order.
constexpr std::array<Id, 2> glossRestoreIds{Id::water_F0, Id::water_gloss};
constexpr std::array<Id, 3> wavesIds{Id::water_spectrum_fetch_lo_m, Id::water_spectrum_fetch_hi_m,
                                     Id::water_spectrum_fetch_multiplier};
// The restore writes hi before lo, the reverse of the stepping order for these two.
constexpr std::array<Id, 3> wavesRestoreIds{Id::water_spectrum_fetch_hi_m,
                                            Id::water_spectrum_fetch_lo_m,
                                            Id::water_spectrum_fetch_multiplier};

constexpr ControlGroup foamGroup{foamIds, foamIds, foamIds};
constexpr ControlGroup deepGroup{deepIds, deepIds, deepIds};
constexpr ControlGroup glossGroup{glossIds, glossRestoreIds, glossIds};
// The waves group counts as settled once live values equal this frame's stepped values, not the
// manual targets.
constexpr ControlGroup wavesGroup{wavesIds, wavesRestoreIds, wavesIds,
                                  ManualSettledTest::LiveEqualsStepped};

// The section's 22 controls in the order its restore writes them.
constexpr std::array<Id, 22> sectionIds{
    Id::water_deep_ratio,
    Id::water_F0,
    Id::water_floor_scale,
    Id::water_foam_bias,
    Id::water_foam_scale,
    Id::water_gloss,
    Id::water_spectrum_fetch,
    Id::water_spectrum_fetch_hi_m,
    Id::water_spectrum_fetch_lo_m,
    Id::water_spectrum_fetch_multiplier,
    Id::water_spectrum_height_hi_m,
    Id::water_spectrum_height_lo_m,
    Id::water_spectrum_height_no_swell_m,
    Id::water_spectrum_height_swell_m,
    Id::water_spectrum_max_swell,
    Id::water_spectrum_override,
    Id::water_spectrum_short_waves_fade,
    Id::water_spectrum_spread_blend,
    Id::water_spectrum_swell,
    Id::water_spectrum_wave_height,
    Id::water_spectrum_wind_direction,
    Id::water_spectrum_wind_speed,
};

// The ids of the list but those left out, in the list's order. Every id left out must be in
// the list, or the constant evaluation fails.
template <std::size_t N, std::size_t K>
constexpr std::array<Id, N - K> allBut(const std::array<Id, N>& ids,
                                       const std::array<Id, K>& leftOut) {
    // n counts the ids kept so far. Each kept id is written at n in the order of the list.
    std::array<Id, N - K> kept{};
    std::size_t n = 0;
    for (const Id id : ids) {
        bool left = false;
        for (const Id out : leftOut) {
            left = left || out == id;
        }
        if (!left) {
            kept[n++] = id;
        }
    }
    return kept;
}

// Gloss and F0 continue from their last written values under manual control.
constexpr std::array<Id, 20> seededIds = allBut(sectionIds, glossIds);

// The restore covers all 22 controls, but seeding covers only 20.
constexpr SectionPlan waterPlan{sectionIds, nullptr, seededIds};

// The water mode follows the chosen mode while the feature is on (twice as fast while the mode
// list asks), and glides back to 1 when it is switched off.
void runWaterMode() {
    const SettingsValues& s = settingsValues;
    // Clearing featureRestored while the feature is on lets a later switch-off glide back to 1
    // again.
    if (s.onWaterMods) {
        engineState.featureRestored.waterMode = 0;
        const float mode = static_cast<float>(s.selectedWaterMode);
        stepToward(engineState.waterModeValue, mode);
        // While pending is set the value takes a second step this frame. pending clears only when
        // the value equals the mode exactly.
        if (engineState.manualPending.waterMode != 0) {
            stepToward(engineState.waterModeValue, mode);
            if (engineState.waterModeValue == mode) {
                engineState.manualPending.waterMode = 0;
            }
        }
    } else if (engineState.featureRestored.waterMode == 0) {
        stepToward(engineState.waterModeValue, 1.0f);
        if (engineState.waterModeValue == 1.0f) {
            engineState.featureRestored.waterMode = 1;
        }
    }
}

WaterFrame waterFrame() {
    const SettingsValues& s = settingsValues;
    const float elevation = liveSnapshot.view_elevation_msl_mtrs;
    const float wave = liveSnapshot.region_wave_length;
    WaterFrame f{};
    // Example: an elevation of 0.5 gives A = 1, and 20000 gives A = 15000.
    f.A = elevation <= 1.0f ? 1.0f : std::fmin(elevation, 15000.0f);
    f.A1 = elevation <= 1000.0f ? 1000.0f : f.A;
    f.A5 = elevation <= 5000.0f ? 5000.0f : f.A;
    // The wave length is clamped to [3.6576, longestWave]. Example: 10 gives G of about 2.19.
    const float W = wave <= 3.6576f ? 3.6576f : std::fmin(wave, longestWave);
    f.G = longestWave / W;
    // M is the mode value after runWaterMode has stepped it this frame.
    f.M = engineState.waterModeValue;
    f.foamBias = s.slider_wr_fm_bs;
    f.foamScale = s.slider_wr_fm_sle;
    f.deep = s.slider_wr_dp_rat;
    f.gloss = s.slider_wr_glo;
    f.fetch = s.slider_wr_spe_fet;
    f.fetchMultiplier = s.slider_wr_spe_fet_mu;
    return f;
}

} // namespace

void applyWater(std::int32_t& waterSwitch, std::uint8_t& restored) {
    if (!sectionRuns(waterSwitch, restored, waterPlan)) {
        return;
    }
    // The order matters: the mode steps first, then the targets are built from it, then the groups
    // read those targets.
    runWaterMode();
    fillTargets(waterControls, waterFrame());

    const SettingsValues& s = settingsValues;
    runControlGroup(foamGroup, s.onControlWaterFoam != 0, engineState.featureRestored.waterFoam,
                    engineState.manualPending.waterFoam);
    runControlGroup(deepGroup, s.onControlWaterDeep != 0, engineState.featureRestored.waterDeep,
                    engineState.manualPending.waterDeep);
    // Gloss controls are left out of the section's seeding. They are seeded here only under
    // automatic control; under manual control they carry on from the value last written.
    if (s.onControlWaterGloss) {
        seedControls(glossIds);
    }
    runControlGroup(glossGroup, s.onControlWaterGloss != 0, engineState.featureRestored.waterGloss,
                    engineState.manualPending.waterGloss);
    runControlGroup(wavesGroup, s.onControlWaterWaves != 0, engineState.featureRestored.waterWaves,
                    engineState.manualPending.waterWaves);
}
