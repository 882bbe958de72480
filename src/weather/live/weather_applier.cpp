/*
 * Moves the simulator's region weather toward the live table's targets, one step per call. Each
 * applyWeatherToSim call reads every target from one state of the table and the simulator's
 * current values into the file's single working set. It then steps every quantity by a share of
 * the remaining transition time and writes the rows back in appliedRows order. One quantity order,
 * fixed at compile time, indexes current, target and stepped alike. Cloud variability, the export
 * report and Apply Now are served in the same call, Apply Now last.
 */
#include "weather/live/weather_applier.h"

#include "core/core.h"
#include "settings/settings.h"
#include "simdata/simdata.h"
#include "weather/live/live_weather_report.h"
#include "weather/live/live_weather_state.h"
#include "weather/live/weather_key_index.h"
#include "weather/store/weather_store.h"

#include <array>
#include <cmath>
#include <string_view>

WeatherApplierState weatherApplierState;
// Starts at 1, so the first call with export on launches a report.
std::atomic<std::uint8_t> exportIdle{1};

namespace {

// One region weather row: the dataref and the live key of its first element's target; the other
// elements' targets follow in key order.
struct AppliedRow {
    DatarefId dataref;
    std::string_view firstTarget;
};

// In writing order. The wave amplitude's target is computed from its key's value.
constexpr AppliedRow appliedRows[] = {
    {DatarefId::region_cloud_base_msl_m, "CLOUDALTITUDEBASE00"},
    {DatarefId::region_cloud_coverage_percent, "CLOUDCOVERAGE00"},
    {DatarefId::region_cloud_tops_msl_m, "CLOUDALTITUDETOPS00"},
    {DatarefId::region_cloud_type, "CLOUDTYPE00"},
    {DatarefId::region_dewpoint_deg_c, "DEWPOINT00"},
    {DatarefId::region_temperatures_aloft_deg_c, "TEMPERATURE00"},
    {DatarefId::region_shear_direction_degt, "WINDSHEARDIRECTION00"},
    {DatarefId::region_shear_speed_msc, "WINDSHEAR00"},
    {DatarefId::region_turbulence, "TURBULENCE00"},
    {DatarefId::region_wind_direction_degt, "WINDDIRECTION00"},
    {DatarefId::region_wind_speed_msc, "WINDSPEED00"},
    {DatarefId::region_temperature_altitude_msl_m, "ATMOSPHEREALT00"},
    {DatarefId::region_wind_altitude_msl_m, "ATMOSPHEREALT00"},
    {DatarefId::region_qnh_base_elevation, "GROUNDALTITUDE"},
    {DatarefId::region_rain_percent, "PRECIPITATION"},
    {DatarefId::region_runway_friction, "RUNWAYFRICTION"},
    {DatarefId::region_qnh_pas, "PRESSURE_SL"},
    {DatarefId::region_tropo_alt_m, "ATMOSPHEREALT12"},
    {DatarefId::region_tropo_temp_c, "TEMPERATURE12"},
    {DatarefId::region_visibility_reported_sm, "VISIBILITY"},
    {DatarefId::region_wave_amplitude, "WINDSPEED00"},
    {DatarefId::region_wave_dir, "WINDDIRECTION00"},
    {DatarefId::clouds_cirrus_scale, "CIRRUSCLOUDTYPE"},
};
// A row added or removed without changing appliedRowCount fails the build.
static_assert(std::size(appliedRows) == appliedRowCount);

// A scalar dataref reports length 0 but still takes one quantity; an array of n elements takes n.
constexpr std::size_t rowLength(const AppliedRow& row) {
    const int length = managedDataref(row.dataref).length;
    return length == 0 ? 1 : static_cast<std::size_t>(length);
}

// Evaluated at compile time. A scalar's key must exist, and an array's first key must head a run
// of consecutively numbered keys as long as the array. No row may be read-only, and the rows must
// add up to exactly appliedQuantityCount quantities, so every array below is filled with no gap
// and no overflow.
constexpr bool rowsAreWellFormed() {
    std::size_t quantities = 0;
    for (const AppliedRow& row : appliedRows) {
        const bool targetsKnown =
            managedDataref(row.dataref).length == 0
                ? weatherKeyIndex(liveWeatherKeys, row.firstTarget) < liveWeatherKeyCount
                : isWeatherKeyFamily(liveWeatherKeys, row.firstTarget, rowLength(row));
        if (!targetsKnown || managedDataref(row.dataref).section == DatarefSection::ReadOnly) {
            return false;
        }
        quantities += rowLength(row);
    }
    return quantities == appliedQuantityCount;
}
static_assert(rowsAreWellFormed(), "every row a writable dataref with consecutive target keys");

// The live table position of each quantity's target, in writing order.
constexpr std::array<std::uint32_t, appliedQuantityCount> targetIndices() {
    std::array<std::uint32_t, appliedQuantityCount> indices{};
    std::size_t at = 0;
    for (const AppliedRow& row : appliedRows) {
        // Example: a row of three whose first key sits at table position 40 fills the next three
        // slots with 40, 41 and 42. Rows that share a first key read the same positions again.
        const std::uint32_t first = weatherKeyIndex(liveWeatherKeys, row.firstTarget);
        for (std::size_t element = 0; element < rowLength(row); ++element) {
            indices[at++] = first + static_cast<std::uint32_t>(element);
        }
    }
    return indices;
}
constexpr std::array<std::uint32_t, appliedQuantityCount> appliedTargets = targetIndices();

// Sums the lengths of the earlier rows. A dataref with no row gives appliedQuantityCount, which
// the static_assert below turns into a build failure for the wave amplitude.
constexpr std::size_t quantityOf(DatarefId dataref) {
    std::size_t at = 0;
    for (const AppliedRow& row : appliedRows) {
        if (row.dataref == dataref) {
            return at;
        }
        at += rowLength(row);
    }
    return at;
}
constexpr std::size_t waveAmplitudeQuantity = quantityOf(DatarefId::region_wave_amplitude);
static_assert(waveAmplitudeQuantity < appliedQuantityCount);

// applyCloudVariability reads the first three elements of each of these arrays as the three cloud
// layers.
constexpr std::size_t cloudBaseQuantity = quantityOf(DatarefId::region_cloud_base_msl_m);
constexpr std::size_t cloudTopsQuantity = quantityOf(DatarefId::region_cloud_tops_msl_m);
constexpr std::size_t cloudCoverageQuantity = quantityOf(DatarefId::region_cloud_coverage_percent);

// The working set of one call: the simulator's values of this frame, the targets and the values
// to write, quantity by quantity in writing order.
struct AppliedWeather {
    // The simulator's values before the step; they also refill array elements whose target is not
    // finite.
    std::array<float, appliedQuantityCount> current;
    std::array<float, appliedQuantityCount> target;
    std::array<float, appliedQuantityCount> stepped;
};
// Reused every call; readTargets, readCurrent and stepQuantities overwrite every slot before it is
// read.
AppliedWeather applied;

// Every target from one state of the table, so that a download published meanwhile never mixes
// two areas' targets in one frame.
void readTargets(AppliedWeather& weather) {
    // On the main thread viewWeatherValues refreshes its copy at most once and reads every index
    // from it. The wave amplitude slot first holds its key's wind speed, then is replaced: a
    // target of 10 with gravity 9.81 gives 10 × 2 × 0.27 / 9.81 ≈ 0.55.
    viewWeatherValues(liveWeatherTable, appliedTargets.data(), appliedQuantityCount,
                      weather.target.data());
    // Gravity 0 gives a non-finite target, which leaves the wave amplitude as it is.
    weather.target[waveAmplitudeQuantity] =
        weather.target[waveAmplitudeQuantity] * 2.0f * 0.27f / liveSnapshot.aircraft_gravity_mss;
}

// Copies each row's elements in writing order, so current[q] pairs with target[q]; liveValues must
// offer at least the row's length of floats.
void readCurrent(AppliedWeather& weather) {
    std::size_t at = 0;
    for (const AppliedRow& row : appliedRows) {
        const float* values = liveValues(row.dataref);
        for (std::size_t element = 0; element < rowLength(row); ++element) {
            weather.current[at++] = values[element];
        }
    }
}

// A target that is not a number leaves its quantity as the simulator holds it: an array element
// keeps the simulator's value, a scalar is not written at all.
void writeRows(const AppliedWeather& weather,
               const std::array<float, appliedQuantityCount>& values) {
    // Holds one array row at a time, so every array row must fit in 13 elements.
    std::array<float, 13> buffer;
    std::size_t at = 0;
    for (const AppliedRow& row : appliedRows) {
        const XPLMDataRef handle = datarefHandle(row.dataref);
        const std::size_t length = rowLength(row);
        if (managedDataref(row.dataref).length == 0) {
            if (std::isfinite(weather.target[at])) {
                writeDataref(handle, values[at]);
            }
        } else {
            for (std::size_t element = 0; element < length; ++element) {
                const std::size_t q = at + element;
                // An element with a non-finite target gets current back, leaving the simulator's
                // value unchanged.
                buffer[element] = std::isfinite(weather.target[q]) ? values[q] : weather.current[q];
            }
            writeDatarefArray(handle, buffer.data(), static_cast<int>(length));
        }
        at += length;
    }
}

void applyCloudVariability(const AppliedWeather& weather) {
    // While cloud types are forced, the variability follows the targets rather than the stepped
    // values and is written every call. The zero flag is dropped so that when forcing goes off, 0
    // is written once.
    if (settingsValues.onControlForceCloudsTypes) {
        weatherApplierState.variabilityZeroWritten = 0;
        float thickness = 0.0f;
        float coverage = 0.0f;
        // Example: bases 1000, 3000, 0, tops 2000, 3500, 0 and covers 0.5, 0.25, 0 give thickness
        // 1500 and coverage 0.75.
        for (std::size_t layer = 0; layer < 3; ++layer) {
            thickness = thickness + (weather.target[cloudTopsQuantity + layer] -
                                     weather.target[cloudBaseQuantity + layer]);
            coverage = coverage + weather.target[cloudCoverageQuantity + layer];
        }
        writeCloudVariability(thickness, coverage);
        return;
    }
    if (!weatherApplierState.variabilityZeroWritten) {
        writeDataref(datarefHandle(DatarefId::region_variability_pct), 0.0f);
        weatherApplierState.variabilityZeroWritten = 1;
    }
}

void exportReport() {
    // With export off the flag is forced to 1, so turning export on starts a report on the next
    // call.
    if (!settingsValues.exportLiveWeatherDataEnabled) {
        exportIdle.store(1, std::memory_order_release);
        return;
    }
    // The acquire load pairs with the worker's store when it ends.
    if (exportIdle.load(std::memory_order_acquire)) {
        startLiveWeatherReport();
    }
}

void serveApplyNow(const AppliedWeather& weather) {
    LiveWeatherState& state = liveWeatherState;
    if (!state.applyNowRequested) {
        return;
    }
    // While weatherSettled is 0, the targets themselves are written, overriding the stepped values
    // written earlier in this call. Setting the flag makes later requests skip the jump.
    if (!state.weatherSettled) {
        writeRows(weather, weather.target);
        state.weatherSettled = 1;
    }
    // Regeneration is asked for only when no time nudge is pending; the request is consumed either
    // way.
    if (!timeNudgeRequest) {
        weatherRegenRequest = 1;
    }
    state.applyNowRequested = 0;
}

// The transition's time left, at least 1 s.
float remainingTransition() {
    const LiveWeatherState& state = liveWeatherState;
    const float remaining = state.transitionTime - state.transitionElapsed;
    // The floor of 1 fails stepWithin's remaining > 1 test, so in the last second, or past the
    // end, every quantity lands on its target.
    return remaining < 1.0f ? 1.0f : remaining;
}

// transitionToward with the time left and the frame period read once for a whole frame's steps.
inline float stepWithin(float current, float target, float remaining, float framePeriod) {
    if (!(remaining > 1.0f)) {
        return target;
    }
    if (target > current) {
        // Example: current 1000, target 2000, 50 s left and a 0.02 s frame give 1000 + 1000 / 50 ×
        // 0.02 × 2 = 1000.8.
        const float next = current + (target - current) / remaining * framePeriod * 2.0f;
        return next > target ? target : next;
    }
    if (current > target) {
        const float next = current - (current - target) / remaining * framePeriod * 2.0f;
        return next < target ? target : next;
    }
    // Equal values, or a NaN on either side, end here and give target.
    return target;
}

void stepQuantities(AppliedWeather& weather) {
    CLM_TRACE("CLM0114S");
    // Read once, so every quantity of the frame steps against the same time left and frame period.
    const float remaining = remainingTransition();
    const float framePeriod = frameClock.framePeriod.load(std::memory_order_relaxed);
    for (std::size_t q = 0; q < appliedQuantityCount; ++q) {
        weather.stepped[q] =
            stepWithin(weather.current[q], weather.target[q], remaining, framePeriod);
    }
    CLM_TRACE("CLM0114E");
}

} // namespace

float transitionToward(float current, float target) {
    CLM_TRACE("CLM0114S");
    const float next = stepWithin(current, target, remainingTransition(),
                                  frameClock.framePeriod.load(std::memory_order_relaxed));
    CLM_TRACE("CLM0114E");
    return next;
}

float cloudVariability(float thicknessMetres, float coverage) {
    float thick = thicknessMetres / 13716.0f * 100.0f;
    float covered = coverage / 3.375f * 100.0f;
    thick = thick < 1.0f ? 1.0f : (thick > 100.0f ? 100.0f : thick);
    covered = covered < 1.0f ? 1.0f : (covered > 100.0f ? 100.0f : covered);
    return 0.01875f / (100.0f / (thick * 0.5f + covered * 0.5f));
}

void writeCloudVariability(float thicknessMetres, float coverage) {
    const XPLMDataRef variability = datarefHandle(DatarefId::region_variability_pct);
    writeDataref(variability, cloudVariability(thicknessMetres, coverage));
    // The second write replaces the first; a NaN coverage also counts as not above 0.
    if (!(coverage > 0.0f)) {
        writeDataref(variability, 0.0f);
    }
}

void applyWeatherToSim() {
    CLM_REQUIRE_MAIN_THREAD("applyWeatherToSim");
    const LiveWeatherState& state = liveWeatherState;
    // The live table holds the targets of a finished download only once the controller has taken
    // its published results over.
    if (!state.fetchDone || !(state.metarPresent || state.forecastPresent)) {
        return;
    }
    CLM_TRACE("CLM0189S");
    AppliedWeather& weather = applied;
    // Targets and current must both be read before variability and stepping use them.
    // serveApplyNow must run after writeRows so that its jump to the targets is what this frame
    // keeps.
    readTargets(weather);
    readCurrent(weather);
    applyCloudVariability(weather);
    stepQuantities(weather);
    writeRows(weather, weather.stepped);
    exportReport();
    serveApplyNow(weather);
    CLM_TRACE("CLM0189E");
}

void resetWeatherApplierForFullReset() {
    exportIdle.store(1, std::memory_order_release);
}

void resetWeatherApplierToLoad() {
    resetWeatherApplierForFullReset();
    // Clearing the flag makes the next call without forced cloud types write variability 0 again.
    weatherApplierState = WeatherApplierState{};
}
