/*
 * Builds a text dump of simulator values, one line per number from 1 to simValuesDumpLineCount,
 * each in the form "#clm#NNNN : value". Every line gets its value from exactly one source: a
 * placeholder that stays 1.0, a scalar dataref, or one element of a region weather array. The
 * tables map lines to datarefs, and constexpr checks fail the build unless each line is covered
 * exactly once and scalars and arrays sit in the right tables. buildSimValuesDump fills a per-line
 * float array, reads each dataref into its slots, then formats the lines into one static string.
 * Its reads go through usable's main-thread rule.
 */
#include "simdata/sim_values_dump.h"

#include "simdata/dataref_access.h"
#include "simdata/dataref_handles.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Maps one dump line to the scalar dataref whose value it prints.
struct DumpScalar {
    std::uint16_t line;
    DatarefId id;
};

// Maps each element of one region weather array to its own dump line. Slots past the array's
// catalogue length stay 0, which dumpLinesAreComplete relies on.
struct DumpArray {
    DatarefId id;
    std::array<std::uint16_t, 13> lines; // of elements 0, 1, 2, ... (as many as it has)
};

// Lines that carry no simulator value and always read 1.000000.
constexpr std::array<std::uint16_t, 16> placeholderLines{7,   18,  30,  42,  71,  105, 110, 167,
                                                         178, 179, 207, 216, 228, 242, 282, 285};

// Entries are listed by line, but nothing depends on their order: each value lands at
// values[line].
constexpr DumpScalar dumpScalars[] = {
    {1, DatarefId::atmo_fog_albedo},
    {2, DatarefId::skyc_shadow_level_foggy},
    {6, DatarefId::new_clouds_march_seg_mul},
    {8, DatarefId::geoid_force_space_dsfs},
    {9, DatarefId::region_tropo_alt_m},
    {12, DatarefId::skyc_ambient_ratio_ocast},
    {14, DatarefId::cloud_sunset_threshold},
    {15, DatarefId::region_visibility_reported_sm},
    {16, DatarefId::new_clouds_march_seg_steps},
    {21, DatarefId::new_clouds_render_lead_time},
    {22, DatarefId::skyc_direct_ratio_orbit},
    {23, DatarefId::skyc_shadow_level_strat},
    {26, DatarefId::skyc_shadow_level_snowy},
    {27, DatarefId::skyc_ambient_ratio_snowy},
    {29, DatarefId::scattering_fog_mix},
    {32, DatarefId::scattering_override_visibility_m},
    {36, DatarefId::region_qnh_base_elevation},
    {37, DatarefId::atmo_ozone_center},
    {38, DatarefId::photometric_light_storage_scale},
    {39, DatarefId::skyc_ambient_ratio_sockd},
    {40, DatarefId::skyc_shadow_offset_clean},
    {46, DatarefId::skyc_min_dsf_vis_ever},
    {47, DatarefId::skyc_ambient_ratio_clean},
    {48, DatarefId::new_clouds_fog},
    {49, DatarefId::skyc_shadow_level_hazy},
    {52, DatarefId::skyc_shadow_level_clean},
    {56, DatarefId::cloud_shadow_length},
    {58, DatarefId::skyc_direct_ratio_snowy},
    {59, DatarefId::cloud_enable_color},
    {60, DatarefId::atmo_ozone_r},
    {61, DatarefId::scattering_override_turbidity_t},
    {62, DatarefId::skyc_max_dsf_vis_ever},
    {63, DatarefId::skyc_direct_ratio_ocast},
    {66, DatarefId::new_clouds_shadow_map_width},
    {68, DatarefId::region_tropo_temp_c},
    {70, DatarefId::geoid_extended_dsfs},
    {73, DatarefId::skyc_max_shadow_angle},
    {75, DatarefId::skyc_ambient_ratio_foggy},
    {77, DatarefId::skyc_direct_ratio_hazy},
    {80, DatarefId::photometric_interior_lit_boost},
    {86, DatarefId::skyc_ambient_ratio_hialt},
    {91, DatarefId::new_clouds_scale},
    {92, DatarefId::skyc_ambient_ratio_mount},
    {93, DatarefId::skyc_direct_ratio_mount},
    {100, DatarefId::skyc_direct_ratio_hialt},
    {101, DatarefId::skyc_direct_ratio_clean},
    {103, DatarefId::skyc_shadow_offset_strat},
    {106, DatarefId::scattering_vis_cutoff_ratio},
    {107, DatarefId::skyc_shadow_offset_orbit},
    {116, DatarefId::photometric_ev100_min},
    {117, DatarefId::new_clouds_high_freq_rat},
    {119, DatarefId::region_wave_length},
    {120, DatarefId::scattering_ambient_elevation},
    {121, DatarefId::new_clouds_direct},
    {122, DatarefId::region_wave_dir},
    {123, DatarefId::skyc_direct_ratio_foggy},
    {126, DatarefId::skyc_shadow_offset_snowy},
    {128, DatarefId::skyc_shadow_level_mount},
    {130, DatarefId::planet_res_hi},
    {131, DatarefId::skyc_shadow_offset_sockd},
    {133, DatarefId::skyc_shadow_offset_foggy},
    {139, DatarefId::new_clouds_high_freq_amp},
    {140, DatarefId::new_clouds_march_samples_min},
    {146, DatarefId::region_sealevel_temperature_c},
    {153, DatarefId::skyc_ambient_ratio_strat},
    {157, DatarefId::cloud_hi_threshold},
    {159, DatarefId::scattering_mie_rat},
    {160, DatarefId::terrain_fog_clip_scale},
    {161, DatarefId::xplane_internal_version},
    {162, DatarefId::region_qnh_pas},
    {163, DatarefId::scattering_multi_rat},
    {165, DatarefId::skyc_shadow_level_sockd},
    {168, DatarefId::skyc_ambient_ratio_hazy},
    {172, DatarefId::photometric_K},
    {173, DatarefId::skyc_shadow_level_ocast},
    {175, DatarefId::skyc_ambient_ratio_orbit},
    {180, DatarefId::region_wave_amplitude},
    {182, DatarefId::atmo_ozone_b},
    {184, DatarefId::new_clouds_march_samples_max},
    {185, DatarefId::region_rain_percent},
    {190, DatarefId::new_clouds_density},
    {194, DatarefId::new_clouds_march_step_len_start},
    {196, DatarefId::moon_nits},
    {197, DatarefId::region_wave_speed},
    {200, DatarefId::scattering_single_rat},
    {201, DatarefId::new_clouds_low_freq_rat},
    {202, DatarefId::skyc_direct_ratio_sockd},
    {203, DatarefId::skyc_dsf_fade_ratio},
    {204, DatarefId::skyc_min_shadow_angle},
    {209, DatarefId::region_runway_friction},
    {210, DatarefId::atmo_ozone_width},
    {217, DatarefId::lighting_E_moon_lx},
    {218, DatarefId::clouds_cirrus_scale},
    {219, DatarefId::photometric_ev100_max},
    {222, DatarefId::cloud_shadow_steps},
    {223, DatarefId::skyc_direct_ratio_strat},
    {225, DatarefId::skyc_shadow_level_hialt},
    {226, DatarefId::new_clouds_march_seg_count},
    {230, DatarefId::skyc_shadow_offset_ocast},
    {233, DatarefId::skyc_shadow_offset_hazy},
    {234, DatarefId::planet_kill_hi},
    {235, DatarefId::skyc_shadow_offset_hialt},
    {237, DatarefId::atmo_ozone_g},
    {241, DatarefId::lighting_E_sun_lx},
    {243, DatarefId::geoid_override_vis_limit},
    {244, DatarefId::new_clouds_march_samples_max_km},
    {246, DatarefId::skyc_shadow_offset_mount},
    {248, DatarefId::scattering_earth_albedo},
    {252, DatarefId::skyc_shadow_level_orbit},
    {253, DatarefId::water_spectrum_short_waves_fade},
    {254, DatarefId::water_F0},
    {255, DatarefId::water_spectrum_wave_height},
    {256, DatarefId::water_spectrum_height_lo_m},
    {257, DatarefId::water_spectrum_swell},
    {258, DatarefId::water_spectrum_wind_direction},
    {259, DatarefId::water_spectrum_max_swell},
    {260, DatarefId::water_spectrum_height_no_swell_m},
    {261, DatarefId::water_spectrum_fetch_lo_m},
    {262, DatarefId::water_foam_scale},
    {263, DatarefId::water_spectrum_height_swell_m},
    {264, DatarefId::water_spectrum_override},
    {265, DatarefId::water_deep_ratio},
    {266, DatarefId::water_spectrum_spread_blend},
    {267, DatarefId::water_spectrum_height_hi_m},
    {268, DatarefId::water_gloss},
    {269, DatarefId::water_floor_scale},
    {270, DatarefId::water_spectrum_fetch_multiplier},
    {271, DatarefId::water_spectrum_fetch_hi_m},
    {272, DatarefId::water_foam_bias},
    {273, DatarefId::water_spectrum_fetch},
    {274, DatarefId::water_spectrum_wind_speed},
    {275, DatarefId::lights_photobb_attenuation3},
    {276, DatarefId::lights_photobb_celly2},
    {277, DatarefId::lights_photobb_size3},
    {278, DatarefId::shadow_csm_near_limit_interior},
    {279, DatarefId::lights_low_light_cutoff_end},
    {280, DatarefId::lights_photobb_exp_lim2},
    {281, DatarefId::shadow_csm_near_limit_exterior},
    {283, DatarefId::lights_photobb_cellx2},
    {284, DatarefId::lights_photobb_exp_lim3},
    {286, DatarefId::photometric_speed},
    {287, DatarefId::lights_photobb_size1},
    {288, DatarefId::lights_low_light_cutoff_begin},
    {289, DatarefId::shadow_csm_far_limit_exterior},
    {290, DatarefId::lights_photobb_attenuation1},
    {291, DatarefId::lights_photobb_size2},
    {292, DatarefId::shadow_cockpit_near_adjust},
    {293, DatarefId::lights_photobb_attenuation2},
    {294, DatarefId::lights_do_spill_fog},
    {295, DatarefId::shadow_csm_far_limit_interior},
    {296, DatarefId::lights_kill_dynamic_spill},
    {297, DatarefId::lights_photobb_exp_lim1},
    {298, DatarefId::lights_spill_cutoff_level},
};

// clang-format off
constexpr DumpArray dumpArrays[] = {
    {DatarefId::region_cloud_base_msl_m,
     {69, 45, 99}},
    {DatarefId::region_cloud_tops_msl_m,
     {43, 82, 17}},
    {DatarefId::region_cloud_coverage_percent,
     {158, 125, 33}},
    {DatarefId::region_cloud_type,
     {181, 151, 11}},
    {DatarefId::region_wind_altitude_msl_m,
     {104, 54, 191, 152, 213, 211, 94, 245, 251, 193, 129, 145, 147}},
    {DatarefId::region_wind_direction_degt,
     {150, 215, 3, 135, 34, 76, 88, 10, 51, 227, 188, 72, 232}},
    {DatarefId::region_wind_speed_msc,
     {198, 236, 89, 83, 208, 142, 169, 24, 115, 95, 231, 156, 102}},
    {DatarefId::region_shear_direction_degt,
     {183, 132, 164, 113, 4, 35, 41, 87, 199, 96, 206, 50, 171}},
    {DatarefId::region_shear_speed_msc,
     {127, 67, 138, 134, 229, 31, 187, 28, 192, 44, 114, 174, 205}},
    {DatarefId::region_turbulence,
     {212, 108, 189, 239, 79, 249, 247, 136, 85, 98, 220, 238, 144}},
    {DatarefId::region_temperature_altitude_msl_m,
     {124, 53, 78, 149, 97, 166, 141, 111, 224, 55, 109, 90, 221}},
    {DatarefId::region_temperatures_aloft_deg_c,
     {84, 177, 148, 64, 118, 81, 112, 176, 143, 186, 195, 19, 57}},
    {DatarefId::region_dewpoint_deg_c,
     {240, 5, 250, 20, 13, 74, 170, 154, 214, 137, 155, 65, 25}},
};
// clang-format on

// Every line from 1 to 298 has exactly one source.
constexpr bool dumpLinesAreComplete() {
    // Sized one past the last line, so line numbers index directly; slot 0 only records stray zero
    // entries.
    std::array<int, simValuesDumpLineCount + 1> uses{};
    for (std::uint16_t line : placeholderLines) {
        ++uses[line];
    }
    for (const DumpScalar& scalar : dumpScalars) {
        ++uses[scalar.line];
    }
    for (const DumpArray& array : dumpArrays) {
        for (int i = 0; i < managedDataref(array.id).length; ++i) {
            ++uses[array.lines[static_cast<std::size_t>(i)]];
        }
    }
    // The counts add up: 16 placeholders + 153 scalars + 4 arrays of 3 + 9 arrays of 13 = 16 + 153
    // + 12 + 117 = 298 lines.
    for (int line = 1; line <= simValuesDumpLineCount; ++line) {
        if (uses[static_cast<std::size_t>(line)] != 1) {
            return false;
        }
    }
    return uses[0] == 0;
}
static_assert(dumpLinesAreComplete(), "each dump line has exactly one source");

constexpr bool dumpScalarsAreScalars() {
    for (const DumpScalar& scalar : dumpScalars) {
        // Together with dumpArraysAreArrays, this ensures scalars are only read through
        // readDataref and arrays only through readDatarefArray with a nonzero count.
        if (managedDataref(scalar.id).length != 0) {
            return false;
        }
    }
    return true;
}
constexpr bool dumpArraysAreArrays() {
    for (const DumpArray& array : dumpArrays) {
        if (managedDataref(array.id).length == 0) {
            return false;
        }
    }
    return true;
}
static_assert(std::size(dumpScalars) == 153 && std::size(dumpArrays) == 13 &&
                  dumpScalarsAreScalars() && dumpArraysAreArrays(),
              "153 scalars and 13 region weather arrays");

// Room for the longest line: the largest float printed with "%f" takes 46 characters.
constexpr std::size_t maxLineLength = 96;

} // namespace

std::string_view buildSimValuesDump() {
    // Both buffers are static, so repeated dumps reuse storage. The returned view points into text
    // and stays valid until the next call rewrites it.
    static std::array<float, simValuesDumpLineCount + 1> values; // by line number
    static std::string text;
    // Refilled on every call because a null or unusable handle leaves its slot untouched, which
    // would otherwise keep the previous dump's value. This also keeps placeholder lines at
    // 1.000000 and every slot finite, so readDataref always reads.
    values.fill(1.0f);
    for (const DumpScalar& scalar : dumpScalars) {
        readDataref(datarefHandle(scalar.id), values[scalar.line]);
    }
    for (const DumpArray& array : dumpArrays) {
        // Catalogue array lengths are 3 or 13, so count never exceeds the 13 slots of buffer.
        const int count = managedDataref(array.id).length;
        std::array<float, 13> buffer;
        buffer.fill(1.0f);
        // Elements that are not read, such as those of a null handle, keep the 1.0 from the fill
        // above.
        readDatarefArray(datarefHandle(array.id), buffer.data(), count);
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
            values[array.lines[i]] = buffer[i];
        }
    }
    text.clear();
    // 298 lines at 24 bytes each is 7152 bytes. A line such as "#clm#0001 : 1.000000" plus its
    // newline takes 21, so a typical dump does not reallocate.
    text.reserve(simValuesDumpLineCount * 24);
    char line[maxLineLength];
    for (int n = 1; n <= simValuesDumpLineCount; ++n) {
        const int length = std::snprintf(line, sizeof line, "#clm#%04d : %f\n", n,
                                         static_cast<double>(values[static_cast<std::size_t>(n)]));
        // snprintf returns the untruncated length, or a negative value on error. Clamping to 0..95
        // appends only the bytes actually written, and nothing on error.
        text.append(line, static_cast<std::size_t>(std::clamp(length, 0, int(sizeof line) - 1)));
    }
    return text;
}
