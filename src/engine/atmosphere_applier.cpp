// The atmosphere section: ozone colours, sun and moon light, scattering, sky-condition ratios,
// visibility and draw distances, aerosol, and the cockpit's minimum exposure.

#include "core/core.h"
#include "engine/formula_helpers.h"
#include "engine/section_appliers.h"
#include "engine/section_contract.h"
#include "settings/settings.h"
#include "simdata/simdata.h"

#include <cmath>
#include <cstddef>
#include <iterator>

namespace {

// This frame's conditions and settings, as the target formulas use them.
struct AtmosphereFrame {
    // The slider values copied by readSettings.
    float SUN, AMB, HOR, ZEN, BRI, HBR, OZR, OZG, OZB, SUNSET, VIS, HH, AER;
    // Reported visibility in statute miles, the view's sigma and the sun's pitch in degrees, all
    // copied from liveSnapshot.
    float vsm, sigma, sun;
    // Values derived by the add* helpers from the sliders and the live values, in metres unless
    // noted; cr and cb come from readSettings.
    float V, D, N, F, Q, V10, Vb, Sh, W, Z, G, Tft, Sn, cr, cb;
    // Targets that other targets build on, or that take more than one line.
    float ozoneWidth, earthAlbedo, multiRat, singleRat, maxDsfVis, minDsfVis, visCutoff, mieRat;
};

// Each control belongs to one group. The group's ids are collected at compile time and run
// together by runControlGroup under that group's own setting.
enum class AtmosphereGroup : std::uint8_t { Scattering, Visibility, Aerosol };

using AtmosphereTarget = float (*)(const AtmosphereFrame& f, float baseline, float live);

// Pairs a dataref with two target formulas. Each formula gets this frame's values together with
// the control's baseline and live arguments.
struct AtmosphereControl {
    DatarefId id;
    AtmosphereGroup group;
    AtmosphereTarget automatic;
    AtmosphereTarget manual;
};

// A target that repeats whatever value is current.
constexpr AtmosphereTarget liveValue = [](const AtmosphereFrame&, float, float live) {
    return live;
};
// The manual target of every sky-ratio control built by CLM_SKY_KIND.
constexpr AtmosphereTarget baselineValue = [](const AtmosphereFrame&, float baseline, float) {
    return baseline;
};
constexpr AtmosphereTarget one = [](const AtmosphereFrame&, float, float) { return 1.0f; };
constexpr AtmosphereTarget two = [](const AtmosphereFrame&, float, float) { return 2.0f; };

// The manual ozone colour: the colour over the horizon brightness, then five times over its
// slider.
float manualOzone(float color, float HBR, float slider) {
    // With colour 167, HBR 10 and slider 1.1, the value is 16.7, then 16.7 / 1.1⁵ ≈ 10.37.
    float value = color / HBR;
    for (int i = 0; i < 5; ++i) {
        value = value / slider;
    }
    return value;
}

// Expands to a scattering control whose manual target is baselineValue.
#define CLM_SKY_KIND(name, automatic)                                                              \
    AtmosphereControl {                                                                            \
        DatarefId::name, AtmosphereGroup::Scattering, automatic, baselineValue                     \
    }
// Ten sky conditions per prefix. The four prefixes below make 40 of the 58 scattering controls.
#define CLM_SKY_KINDS(prefix, automatic)                                                           \
    CLM_SKY_KIND(prefix##clean, automatic), CLM_SKY_KIND(prefix##foggy, automatic),                \
        CLM_SKY_KIND(prefix##hazy, automatic), CLM_SKY_KIND(prefix##hialt, automatic),             \
        CLM_SKY_KIND(prefix##mount, automatic), CLM_SKY_KIND(prefix##ocast, automatic),            \
        CLM_SKY_KIND(prefix##orbit, automatic), CLM_SKY_KIND(prefix##snowy, automatic),            \
        CLM_SKY_KIND(prefix##sockd, automatic), CLM_SKY_KIND(prefix##strat, automatic)

// Every control of the three groups with its automatic and its manual target, in writing order.
constexpr AtmosphereControl atmosphereControls[] = {
    // Scattering.
    {DatarefId::atmo_fog_albedo, AtmosphereGroup::Scattering,
     [](const AtmosphereFrame& f, float, float) { return 0.01f * f.Z + 0.4f; }, baselineValue},
    {DatarefId::atmo_ozone_r, AtmosphereGroup::Scattering,
     [](const AtmosphereFrame& f, float, float) {
         // Reads lastOzoneColor, which runOzoneColors updates earlier in applyAtmosphere, so this
         // frame's preset or baseline colour feeds the target.
         return (f.W * f.cr * (f.sigma * f.sigma) + engineState.lastOzoneColor.r) * f.Sh / 255.0f *
                (10.0f / f.HBR) / f.G / f.OZR;
     },
     [](const AtmosphereFrame& f, float, float) {
         return manualOzone(engineState.lastOzoneColor.r, f.HBR, f.OZR);
     }},
    {DatarefId::atmo_ozone_g, AtmosphereGroup::Scattering,
     [](const AtmosphereFrame& f, float, float) {
         // Green uses a fixed 50 where red and blue use the preset-dependent cr and cb. Green is
         // scaled by 1.25, and blue by 1.5.
         return (f.W * 50.0f * (f.sigma * f.sigma) + engineState.lastOzoneColor.g) * 1.25f * f.Sh /
                255.0f * (10.0f / f.HBR) / f.G / f.OZG;
     },
     [](const AtmosphereFrame& f, float, float) {
         return manualOzone(engineState.lastOzoneColor.g, f.HBR, f.OZG);
     }},
    {DatarefId::atmo_ozone_b, AtmosphereGroup::Scattering,
     [](const AtmosphereFrame& f, float, float) {
         return (f.W * f.cb * (f.sigma * f.sigma) + engineState.lastOzoneColor.b) * 1.5f * f.Sh /
                255.0f * (10.0f / f.HBR) / f.G / f.OZB;
     },
     [](const AtmosphereFrame& f, float, float) {
         return manualOzone(engineState.lastOzoneColor.b, f.HBR, f.OZB);
     }},
    {DatarefId::atmo_ozone_center, AtmosphereGroup::Scattering,
     [](const AtmosphereFrame& f, float, float) { return f.Sn - 0.25f * f.ozoneWidth / f.G; },
     [](const AtmosphereFrame& f, float baseline, float) {
         // Equal to baseline times SUNSET except for float rounding, which follows this order of
         // operations.
         return baseline / 1000.0f * (f.SUNSET * 1000.0f);
     }},
    {DatarefId::atmo_ozone_width, AtmosphereGroup::Scattering,
     [](const AtmosphereFrame& f, float, float) { return f.ozoneWidth; },
     [](const AtmosphereFrame& f, float baseline, float) {
         return baseline / 1000.0f * (f.SUNSET * 1000.0f) * f.HH;
     }},
    {DatarefId::lighting_E_sun_lx, AtmosphereGroup::Scattering,
     [](const AtmosphereFrame& f, float, float) { return f.SUN * 115000.0f; },
     [](const AtmosphereFrame& f, float baseline, float) { return baseline * f.SUN; }},
    {DatarefId::lighting_E_moon_lx, AtmosphereGroup::Scattering, liveValue, baselineValue},
    {DatarefId::moon_nits, AtmosphereGroup::Scattering, liveValue, baselineValue},
    {DatarefId::planet_kill_hi, AtmosphereGroup::Scattering, liveValue, baselineValue},
    {DatarefId::planet_res_hi, AtmosphereGroup::Scattering, liveValue, baselineValue},
    {DatarefId::scattering_ambient_elevation, AtmosphereGroup::Scattering, liveValue,
     baselineValue},
    {DatarefId::scattering_earth_albedo, AtmosphereGroup::Scattering,
     [](const AtmosphereFrame& f, float, float) { return f.earthAlbedo; },
     [](const AtmosphereFrame& f, float, float) { return f.BRI; }},
    {DatarefId::scattering_multi_rat, AtmosphereGroup::Scattering,
     [](const AtmosphereFrame& f, float, float) { return f.multiRat; },
     [](const AtmosphereFrame& f, float baseline, float) { return baseline * f.HOR; }},
    {DatarefId::scattering_single_rat, AtmosphereGroup::Scattering,
     [](const AtmosphereFrame& f, float, float) { return f.singleRat; },
     [](const AtmosphereFrame& f, float baseline, float) { return baseline * f.ZEN; }},
    CLM_SKY_KINDS(skyc_ambient_ratio_, one),
    CLM_SKY_KINDS(skyc_direct_ratio_, one),
    CLM_SKY_KINDS(skyc_shadow_level_, one),
    CLM_SKY_KINDS(skyc_shadow_offset_, two),
    {DatarefId::skyc_max_shadow_angle, AtmosphereGroup::Scattering, liveValue, baselineValue},
    {DatarefId::skyc_min_shadow_angle, AtmosphereGroup::Scattering, liveValue, baselineValue},
    {DatarefId::photometric_K, AtmosphereGroup::Scattering,
     [](const AtmosphereFrame& f, float, float) { return 12.5f * f.AMB * f.AMB; },
     [](const AtmosphereFrame& f, float baseline, float) { return baseline * f.AMB * f.AMB; }},

    // Visibility.
    {DatarefId::geoid_extended_dsfs, AtmosphereGroup::Visibility, one, baselineValue},
    {DatarefId::geoid_force_space_dsfs, AtmosphereGroup::Visibility, one, baselineValue},
    {DatarefId::geoid_override_vis_limit, AtmosphereGroup::Visibility, liveValue, baselineValue},
    {DatarefId::cube_max_dsf_dist, AtmosphereGroup::Visibility,
     [](const AtmosphereFrame& f, float, float) { return f.maxDsfVis; }, baselineValue},
    {DatarefId::ag_default_tile_lod, AtmosphereGroup::Visibility,
     [](const AtmosphereFrame& f, float, float) { return f.minDsfVis; }, baselineValue},
    {DatarefId::scattering_fog_mix, AtmosphereGroup::Visibility,
     [](const AtmosphereFrame& f, float, float) {
         // Rises quickly as visibility falls: halving V doubles N, and N appears twice. The
         // visibility slider divides to its fifth power.
         return f.N * 0.00001f * f.D * f.N * 0.5f / (f.VIS * f.VIS * f.VIS * f.VIS * f.VIS);
     },
     [](const AtmosphereFrame& f, float baseline, float) { return baseline / f.VIS; }},
    {DatarefId::scattering_override_turbidity_t, AtmosphereGroup::Visibility, liveValue,
     baselineValue},
    {DatarefId::scattering_override_visibility_m, AtmosphereGroup::Visibility,
     [](const AtmosphereFrame& f, float, float) { return f.D * f.VIS; },
     [](const AtmosphereFrame& f, float, float) { return milesToMeters(f.vsm) * f.VIS; }},
    {DatarefId::scattering_vis_cutoff_ratio, AtmosphereGroup::Visibility,
     [](const AtmosphereFrame& f, float, float) { return f.visCutoff; }, baselineValue},
    {DatarefId::skyc_dsf_fade_ratio, AtmosphereGroup::Visibility,
     [](const AtmosphereFrame&, float, float) { return 0.5f; }, baselineValue},
    {DatarefId::skyc_max_dsf_vis_ever, AtmosphereGroup::Visibility,
     [](const AtmosphereFrame& f, float, float) { return f.maxDsfVis; },
     [](const AtmosphereFrame& f, float baseline, float) { return baseline * f.VIS; }},
    {DatarefId::skyc_min_dsf_vis_ever, AtmosphereGroup::Visibility,
     [](const AtmosphereFrame& f, float, float) { return f.minDsfVis; },
     [](const AtmosphereFrame& f, float baseline, float) { return baseline * f.VIS; }},

    // Aerosol.
    {DatarefId::scattering_mie_rat, AtmosphereGroup::Aerosol,
     [](const AtmosphereFrame& f, float, float) { return f.mieRat; },
     [](const AtmosphereFrame& f, float baseline, float) { return baseline * f.AER; }},
};

#undef CLM_SKY_KINDS
#undef CLM_SKY_KIND

// Sizes the array that holds every id.
constexpr std::size_t atmosphereControlCount = std::size(atmosphereControls);

// Evaluated at compile time, so each group's array is exactly as long as its member count.
constexpr std::size_t countGroup(AtmosphereGroup group) {
    std::size_t count = 0;
    for (const AtmosphereControl& control : atmosphereControls) {
        count += control.group == group ? 1 : 0;
    }
    return count;
}

// Keeps the table's order within each group, so a group is written in the order the controls are
// listed.
template <AtmosphereGroup Group> constexpr auto groupIds() {
    std::array<DatarefId, countGroup(Group)> ids{};
    std::size_t next = 0;
    for (const AtmosphereControl& control : atmosphereControls) {
        if (control.group == Group) {
            ids[next++] = control.id;
        }
    }
    return ids;
}

// Every id in table order, for the section plan.
constexpr auto allAtmosphereIds() {
    std::array<DatarefId, atmosphereControlCount> ids{};
    for (std::size_t i = 0; i < atmosphereControlCount; ++i) {
        ids[i] = atmosphereControls[i].id;
    }
    return ids;
}

constexpr auto scatteringIds = groupIds<AtmosphereGroup::Scattering>();
constexpr auto visibilityIds = groupIds<AtmosphereGroup::Visibility>();
constexpr auto aerosolIds = groupIds<AtmosphereGroup::Aerosol>();
constexpr auto atmosphereIds = allAtmosphereIds();
// What the section's restore writes: the three groups and the exposure pair.
constexpr std::array<DatarefId, 2> exposureIds{DatarefId::photometric_ev100_max,
                                               DatarefId::photometric_ev100_min};

// Moving a control between groups, adding one or removing one changes these counts and stops the
// build until they match.
static_assert(scatteringIds.size() == 58 && visibilityIds.size() == 12 && aerosolIds.size() == 1,
              "the atmosphere writes 58 scattering, 12 visibility and 1 aerosol control");

// The lambda restores the two exposure controls as well, since runCockpitExposure writes them
// outside the table.
constexpr SectionPlan atmospherePlan{atmosphereIds, [] { restoreControls(exposureIds); },
                                     atmosphereIds};

// Each group supplies the same id list for all three roles of ControlGroup.
constexpr ControlGroup scatteringGroup{scatteringIds, scatteringIds, scatteringIds};
constexpr ControlGroup visibilityGroup{visibilityIds, visibilityIds, visibilityIds};
constexpr ControlGroup aerosolGroup{aerosolIds, aerosolIds, aerosolIds};

// selectedOzoneColor 1 to 7 picks one entry. The first three and the next three are rotations of
// two triples.
constexpr OzoneColor ozoneColorPresets[] = {
    {167.0f, 194.0f, 229.0f}, {229.0f, 167.0f, 194.0f}, {194.0f, 229.0f, 167.0f},
    {47.0f, 64.5f, 83.0f},    {83.0f, 47.0f, 64.5f},    {64.5f, 83.0f, 47.0f},
    {130.0f, 131.0f, 130.0f},
};
// The upper bound of the valid preset numbers checked in runOzoneColors.
constexpr int ozoneColorPresetCount = static_cast<int>(std::size(ozoneColorPresets));

// The cloud layers' lowest base and highest top, as the ozone layer sees them: a layer counts
// from 1/8 coverage.
void cloudExtent(float& lowestBase, float& highestTop) {
    const auto& base = liveSnapshot.region_cloud_base_msl_m;
    const auto& cover = liveSnapshot.region_cloud_coverage_percent;
    const auto& tops = liveSnapshot.region_cloud_tops_msl_m;
    const bool counts0 = cover[0] >= 0.125f;
    const bool counts1 = cover[1] >= 0.125f;
    const bool counts2 = cover[2] >= 0.125f;
    auto upper = [&](const std::array<float, 3>& layer) {
        // upper takes the highest counted layer, and layer 0 when none counts. middle prefers
        // layer 1, then 0, then 2.
        return counts2 ? layer[2] : counts1 ? layer[1] : layer[0];
    };
    auto middle = [&](const std::array<float, 3>& layer) {
        return counts1 ? layer[1] : counts0 ? layer[0] : counts2 ? layer[2] : layer[0];
    };
    // Layer 0's base and top always take part, counted or not. For example, with only layer 2 at
    // 0.5 coverage, lowestBase is min(base[0], base[2]).
    lowestBase = std::fmin(std::fmin(base[0], middle(base)), upper(base));
    highestTop = std::fmax(std::fmax(tops[0], middle(tops)), upper(tops));
}

// Distances of the visibility formulas, in metres, at 1609.344 m to the mile as milesToMeters;
// but the formulas' one mile (1609.3441f) and ninety miles (144840.97f) are each one float step
// above that, and stay so: every target depends on the exact values.
constexpr float tenthOfAMile = 160.9344f;
constexpr float oneMile = 1609.3441f;
constexpr float fiveMiles = 8046.72f;
constexpr float tenMiles = 16093.44f;
constexpr float ninetyMiles = 144840.97f;
constexpr float hundredMiles = 160934.4f;

// The atmosphere sliders and the ozone preset's tint.
void readSettings(AtmosphereFrame& f) {
    const SettingsValues& s = settingsValues;
    f.SUN = s.slider_sun_lighting_strength;
    f.AMB = s.slider_ambient_lighting_strength;
    f.HOR = s.slider_scattering_horizon_rat;
    f.ZEN = s.slider_scattering_zenith_rat;
    f.BRI = s.slider_scattering_brightness;
    f.HBR = s.slider_horizon_brightness;
    f.OZR = s.slider_ozone_r;
    f.OZG = s.slider_ozone_g;
    f.OZB = s.slider_ozone_b;
    f.SUNSET = s.slider_sunset_color_strength;
    f.VIS = s.slider_visibility_range;
    f.HH = s.slider_horizon_height;
    f.AER = s.slider_aerosol_strength;
    // Presets 2 and 5 (0.75 and 0.5 weights) lower the red and blue weights in the automatic ozone
    // targets.
    const bool warmPreset = s.selectedOzoneColor == 2 || s.selectedOzoneColor == 5;
    f.cr = warmPreset ? 75.0f : 100.0f;
    f.cb = warmPreset ? 12.5f : 25.0f;
}

// The reported visibility held between a tenth of a mile and a hundred miles, the distance seen
// (at least the horizon's), the ratios built on them, and the simulator's visibility sigma.
void addVisibilityDistances(AtmosphereFrame& f) {
    const LiveSnapshot& live = liveSnapshot;
    f.vsm = live.region_visibility_reported_sm;
    f.sigma = live.view_sigma;
    const float Re = live.earth_radius_m;
    // Held at 1 m, so the horizon distance below stays above zero on the ground.
    const float height = atLeast(live.view_elevation_agl_mtrs, 1.0f);
    // For example, 3 reported miles give 4828 m. Zero gives 160.9 m, and 200 miles give 160,934 m.
    f.V = limitTo(milesToMeters(f.vsm), tenthOfAMile, hundredMiles);
    // The tangent distance to the horizon, √((h+R)² − R²). With R 6,371,000 m and h 1000 m it is
    // about 112.9 km.
    const float Hz = std::sqrt((height + Re) * (height + Re) - Re * Re);
    f.D = atLeast(f.V, Hz);
    f.V10 = atLeast(f.V, tenMiles);
    f.Vb = limitTo(f.V, oneMile, tenMiles);
    // N runs from 100 at the lowest V down to 0.1 at a hundred miles.
    f.N = tenMiles / f.V;
    // F is 0 up to ten miles and just under 1 at a hundred miles.
    f.F = (f.V10 - tenMiles) / ninetyMiles;
    // Q exceeds 1 only when D, the distance seen, passes a hundred miles.
    f.Q = f.D / hundredMiles;
}

// The sun's height in the terms the ozone and the haze use, and the haze below five miles.
void addSunTerms(AtmosphereFrame& f) {
    f.sun = liveSnapshot.sun_pitch_degrees;
    const float Ss = limitTo(f.sun, -5.0f, 10.0f);
    f.Sh = limitTo(f.sun, 4.0f, 10.0f);
    // Sn falls from 15,000·SUNSET with the sun 5 degrees below the horizon to 0 at 10 degrees
    // above it.
    f.Sn = (10.0f - Ss) * (f.SUNSET * 1000.0f);
    const float V5 = limitTo(f.V, oneMile, fiveMiles);
    // W is about 4 at one mile or less and 0 at five miles or more.
    f.W = (fiveMiles - V5) / oneMile;
    const float ratio5 = fiveMiles / V5;
    const float R5 = ratio5 * ratio5;
    // R5 is 25 at one mile and 1 at five miles. With the sun below 1 degree, Z is R5 − 1; a higher
    // sun subtracts its pitch, and Z reaches 0 once the pitch reaches R5.
    f.Z = f.sun < 1.0f ? R5 - 1.0f : R5 - std::fmin(R5, f.sun);
}

// The viewer's place between the lowest cloud base and half the highest top (a divisor of the
// ozone terms), and the highest top in feet.
void addCloudExtentTerms(AtmosphereFrame& f) {
    float lowestBase = 0.0f;
    float highestTop = 0.0f;
    cloudExtent(lowestBase, highestTop);
    // Tops below 10,287 m are raised to it, and the base B is held at or below T.
    const float T = atLeast(highestTop, 10287.0f);
    const float B = std::fmin(T, lowestBase);
    const float E = atLeast(liveSnapshot.view_elevation_msl_mtrs, 1.0f);
    // For example, with B 1000, T 12,000 and E 3500, E2 is 3500 and G is 4·2500/5000 = 2. A viewer
    // below the base gets G 1.
    const float E2 = E < B ? B : std::fmin(0.5f * T, E);
    // Not a number when the lowest base is half the highest top: the ozone targets then hold.
    f.G = atLeast(4.0f * (E2 - B) / (0.5f * T - B), 1.0f);
    // Only the ozone width uses the top in feet.
    f.Tft = metersToFeet(T);
}

// The scattering targets that take more than one line.
void addScatteringTargets(AtmosphereFrame& f) {
    // A runs from 25, with the sun 12.5 degrees down, to 0 at 12.5 up. a runs from about 5.33 at
    // −1.33 degrees to 0 at 4.
    const float A = 12.5f - limitTo(f.sun, -12.5f, 12.5f);
    const float a = 4.0f - limitTo(f.sun, -1.3333334f, 4.0f);
    f.ozoneWidth = (f.Tft - f.Tft / 10.0f * 9.0f * f.F + f.Sn) * f.HH;
    // pow(a,a)·a is a to the power a+1. At a = 0, pow returns 1, so the term is 0.
    f.earthAlbedo = (std::pow(a, a) * a + f.BRI) / (tenMiles / f.Vb) * f.sigma / (f.V10 / tenMiles);

    float M0 = (10.0f - 16.0f * f.F) / f.SUN + (A - 6.0f * f.F);
    float S0second = 0.1f * (10.0f - 16.0f * f.F) / f.SUN;
    // Beyond a hundred miles of sight, the multiple-scattering base is divided by Q and the single
    // one multiplied by it.
    if (f.D > hundredMiles) {
        M0 = M0 / f.Q;
        S0second = S0second * f.Q;
    }
    const float S0 = 0.1f * (A - 6.0f * f.F) * f.sigma + S0second;
    // M1 and singleRat have floors of 2·HOR and 0.2·ZEN³.
    const float M1 = atLeast(M0 * f.HOR, 2.0f * f.HOR);
    const float zenith3 = f.ZEN * f.ZEN * f.ZEN;
    f.singleRat = atLeast(S0 * zenith3, 0.2f * zenith3);
    f.multiRat = (2.0f * f.Z * (f.sigma * f.sigma) + M1) * f.HOR;
}

// The draw distances and the visibility cut-off, and the aerosol's Mie ratio.
void addVisibilityTargets(AtmosphereFrame& f) {
    // far is at least 100 km. After the visibility slider, the two draw distances are capped at
    // 300 km and 150 km.
    const float far = atLeast(f.D, 100000.0f);
    f.maxDsfVis = atMost(far * f.VIS, 300000.0f);
    f.minDsfVis = atMost(far * 0.5f * f.VIS, 150000.0f);

    const float V1 = atLeast(f.V, oneMile);
    const float c0 = 0.7f / (V1 / oneMile);
    // For example, with V five miles and D 20 km, c0 is 0.14, Q about 0.124 and the cut-off about
    // 0.0174.
    const float cutoff = f.D < hundredMiles ? c0 * f.Q : atLeast(0.5f * f.Q * c0, c0);
    f.visCutoff = atMost(cutoff, 0.8f);

    // Never below the aerosol slider. It grows with the sun's pitch and with D over N·V10.
    f.mieRat = atLeast(f.D / (f.N * f.V10) * (0.01f * f.sun) * f.AER, f.AER);
}

AtmosphereFrame atmosphereFrame() {
    // Zero-initialised. The helpers run in dependency order: distances before the sun terms (W and
    // Z use V), and cloud terms before the scattering targets (ozoneWidth uses Tft and Sn).
    AtmosphereFrame f{};
    readSettings(f);
    addVisibilityDistances(f);
    addSunTerms(f);
    addCloudExtentTerms(f);
    addScatteringTargets(f);
    addVisibilityTargets(f);
    return f;
}

// One step of the three ozone colours toward a colour, blue first; true when the simulator held
// that colour already at the start of the frame.
bool stepOzoneColors(const OzoneColor& color) {
    stepAndWriteControl(DatarefId::atmo_ozone_b, color.b);
    stepAndWriteControl(DatarefId::atmo_ozone_g, color.g);
    stepAndWriteControl(DatarefId::atmo_ozone_r, color.r);
    return liveSnapshot.atmo_ozone_b == color.b && liveSnapshot.atmo_ozone_g == color.g &&
           liveSnapshot.atmo_ozone_r == color.r;
}

// The ozone colours glide to the chosen preset while asked to, and back to the simulator's own
// colour when switched off.
void runOzoneColors() {
    const SettingsValues& s = settingsValues;
    if (s.onOzoneColors) {
        // Turning the feature on clears the restored flag, so switching it off later glides back
        // to the baseline colour again.
        engineState.featureRestored.ozoneColors = 0;
        // An out-of-range choice keeps the previous colour.
        if (s.selectedOzoneColor >= 1 && s.selectedOzoneColor <= ozoneColorPresetCount) {
            engineState.lastOzoneColor = ozoneColorPresets[s.selectedOzoneColor - 1];
        }
        // Steps only while a manual change is pending. The pending flag clears once the simulator
        // shows the preset exactly.
        if (engineState.manualPending.ozoneColors != 0 &&
            stepOzoneColors(engineState.lastOzoneColor)) {
            engineState.manualPending.ozoneColors = 0;
        }
        return;
    }
    if (engineState.featureRestored.ozoneColors != 0) {
        return;
    }
    // The baseline colour also becomes the one the automatic ozone formulas read this frame.
    engineState.lastOzoneColor = {baselineSnapshot.atmo_ozone_r, baselineSnapshot.atmo_ozone_g,
                                  baselineSnapshot.atmo_ozone_b};
    if (stepOzoneColors(engineState.lastOzoneColor)) {
        // Once the colour is reached, restoring stops until the feature is turned on again.
        engineState.featureRestored.ozoneColors = 1;
    }
}

// Inside the cockpit the minimum exposure follows the sun, unless the lights' spots on the
// ground drive the exposure.
void runCockpitExposure() {
    // With this setting on, neither exposure target is changed here.
    if (settingsValues.onControlLightsSpotsOnGround) {
        return;
    }
    const float Mx = liveSnapshot.photometric_ev100_max;
    const float Mn = liveSnapshot.photometric_ev100_min;
    ControlWorkingValues& minimum = workingValues(DatarefId::photometric_ev100_min);
    // Both targets first take the live values, so in an outside view the exposure stays where it
    // is.
    workingValues(DatarefId::photometric_ev100_max).autoTarget = Mx;
    minimum.autoTarget = Mn;
    // A nonzero value means an outside view; the minimum is then not stepped.
    if (liveSnapshot.view_is_external != 0.0f) {
        return;
    }
    minimum.autoTarget =
        cockpitMinimumExposure(liveSnapshot.sun_pitch_degrees, Mx,
                               settingsValues.slider_incockpit_ambient, minimum.autoTarget);
    // Only the minimum is stepped and written; the maximum keeps its live value as its target.
    stepAndWriteControl(DatarefId::photometric_ev100_min, minimum.autoTarget);
}

} // namespace

void applyAtmosphere(std::int32_t& atmosphereSwitch, std::uint8_t& restored) {
    // sectionRuns decides from the switch and the restored flag. When it returns false, nothing
    // below runs this frame.
    if (!sectionRuns(atmosphereSwitch, restored, atmospherePlan)) {
        return;
    }
    // runOzoneColors runs before fillTargets, so the ozone formulas see the colour chosen this
    // frame.
    runOzoneColors();
    runCockpitExposure();
    fillTargets(atmosphereControls, atmosphereFrame());

    const SettingsValues& s = settingsValues;
    // Each group follows its own setting with its own restored and pending flags. The calls write
    // scattering, then visibility, then aerosol.
    runControlGroup(scatteringGroup, s.onControlScattering != 0,
                    engineState.featureRestored.scattering, engineState.manualPending.scattering);
    runControlGroup(visibilityGroup, s.onControlVisibility != 0,
                    engineState.featureRestored.visibility, engineState.manualPending.visibility);
    runControlGroup(aerosolGroup, s.onControlAerosol != 0, engineState.featureRestored.aerosol,
                    engineState.manualPending.aerosol);
}
