/*
 * Keeps the simulator's three region cloud layers under the enhancer while Enhance Weather is on.
 * A flight loop compares the live layers with a snapshot and raises cloudsChanged.
 * updateCloudLayers then, each cycle, reads the layers into current and reshapes a copy into the
 * target with the cloud layer model. It steps current toward the target and writes it back. When
 * the layers read back equal to the target, the change is cleared and any pending regeneration is
 * asked for. Turning the setting off writes the baseline snapshot's layers back once, guarded by
 * restored; the preset buttons write fixed layers directly.
 */
#include "weather/live/cloud_enhancer.h"

#include "core/core.h"
#include "settings/settings.h"
#include "simdata/simdata.h"
#include "weather/clouds/cloud_model.h"
#include "weather/live/nearest_airport.h"
#include "weather/live/weather_applier.h"

CloudWatchState cloudWatchState;
CloudEnhancerState cloudEnhancerState;

namespace {

// The four region cloud arrays in their writing order, with the field each fills.
struct CloudArray {
    DatarefId dataref;
    // Pointer to the CloudLayerValues member this array maps to, so one loop can read or write
    // each of the four arrays.
    std::array<float, 3> CloudLayerValues::*values;
};

// writeLayers and stepLayers both go through this list, base first and type last.
constexpr CloudArray cloudArrays[] = {
    {DatarefId::region_cloud_base_msl_m, &CloudLayerValues::base},
    {DatarefId::region_cloud_coverage_percent, &CloudLayerValues::coverage},
    {DatarefId::region_cloud_tops_msl_m, &CloudLayerValues::tops},
    {DatarefId::region_cloud_type, &CloudLayerValues::type},
};

// The simulator's layers as read into the live snapshot earlier in this frame.
CloudLayerValues simulatorLayers() {
    CloudLayerValues layers;
    layers.base = liveSnapshot.region_cloud_base_msl_m;
    layers.coverage = liveSnapshot.region_cloud_coverage_percent;
    layers.tops = liveSnapshot.region_cloud_tops_msl_m;
    layers.type = liveSnapshot.region_cloud_type;
    return layers;
}

bool sameLayers(const CloudLayerValues& a, const CloudLayerValues& b) {
    return a.base == b.base && a.coverage == b.coverage && a.tops == b.tops && a.type == b.type;
}

void writeLayers(CloudLayerValues layers) {
    for (const CloudArray& array : cloudArrays) {
        writeDatarefArray(datarefHandle(array.dataref), layers.*array.values);
    }
}

void requestRegeneration() {
    // While timeNudgeRequest is set no regeneration is asked, and nothing here keeps the request
    // for later.
    if (!timeNudgeRequest) {
        weatherRegenRequest = 1;
    }
}

// The convective flags of the simulator's layers and whether one of them is a thunderstorm.
void flagConvectiveLayers(CloudEnhancerState& state, const CloudLayerValues& layers) {
    state.thunderstorm = 0;
    for (int layer = 0; layer < 3; ++layer) {
        detectConvectiveFlags(layers.base[layer], layers.tops[layer], layers.coverage[layer],
                              state.toweringCumulusFlags[layer], state.cumulonimbusFlags[layer]);
        // Only the first cumulonimbus layer with tops at or above 12193 m matters for the
        // thunderstorm, but every layer still gets its flags.
        if (!state.thunderstorm && state.cumulonimbusFlags[layer] == 1 &&
            layers.tops[layer] >= 12193.0f) {
            state.thunderstorm = 1;
        }
    }
}

void shapeTargets(CloudEnhancerState& state) {
    CloudShapeInputs inputs;
    // Inputs are set as for live weather off with no forecast: the ground values come from the
    // nearest airport record and the rain from this frame's snapshot.
    inputs.liveWeatherSwitch = 0;
    inputs.forceTypes = 0;
    inputs.forceTypesWhenOff = settingsValues.onControlForceCloudsTypesLW0;
    inputs.forecastPresent = 0;
    inputs.groundElevation = nearestAirportInfo.referenceGroundElevation;
    inputs.groundTemperature = nearestAirportInfo.groundLevelTemperature;
    inputs.groundDewpoint = nearestAirportInfo.groundLevelDewpoint;
    inputs.precipitation = liveSnapshot.region_rain_percent;
    inputs.thunderstorm = state.thunderstorm;
    CloudLayers layers;
    // computeCloudLayers works on CloudLayers, which names the tops "top", so the target is copied
    // in and back out around the call.
    for (int layer = 0; layer < 3; ++layer) {
        layers.base[layer] = state.target.base[layer];
        layers.top[layer] = state.target.tops[layer];
        layers.coverage[layer] = state.target.coverage[layer];
        layers.type[layer] = state.target.type[layer];
    }
    computeCloudLayers(inputs, state.cumulonimbusFlags, state.toweringCumulusFlags, layers,
                       state.cirrusTarget);
    for (int layer = 0; layer < 3; ++layer) {
        state.target.base[layer] = layers.base[layer];
        state.target.tops[layer] = layers.top[layer];
        state.target.coverage[layer] = layers.coverage[layer];
        state.target.type[layer] = layers.type[layer];
    }
}

void writeVariability(CloudEnhancerState& state) {
    // While cloud types are forced, variability is written every cycle from the total thickness
    // and coverage of all three layers. Once forcing is off, a single 0 is written, and the flag
    // stops it repeating until forcing comes back on.
    if (settingsValues.onControlForceCloudsTypesLW0) {
        state.variabilityZeroWritten = 0;
        float thickness = 0.0f;
        float coverage = 0.0f;
        for (int layer = 0; layer < 3; ++layer) {
            thickness = thickness + (state.target.tops[layer] - state.target.base[layer]);
            coverage = coverage + state.target.coverage[layer];
        }
        writeCloudVariability(thickness, coverage);
    } else if (!state.variabilityZeroWritten) {
        writeDataref(datarefHandle(DatarefId::region_variability_pct), 0.0f);
        state.variabilityZeroWritten = 1;
    }
}

void stepLayers(CloudEnhancerState& state) {
    for (const CloudArray& array : cloudArrays) {
        std::array<float, 3>& current = state.current.*array.values;
        const std::array<float, 3>& target = state.target.*array.values;
        for (int layer = 0; layer < 3; ++layer) {
            // One stepToward per value per cycle, so reaching the target takes as many cycles as
            // stepToward needs.
            stepToward(current[layer], target[layer]);
        }
    }
    stepToward(state.currentCirrus, state.cirrusTarget);
}

void enhanceClouds() {
    CLM_TRACE("CLM0194S");
    CloudEnhancerState& state = cloudEnhancerState;
    // Any enhancer cycle clears restored, so turning the setting off afterwards writes the
    // baseline back.
    state.restored = 0;
    const CloudLayerValues simulator = simulatorLayers();
    // current is reread from the simulator each cycle, so each cycle's one step starts from what
    // was last written.
    state.current = simulator;
    state.currentCirrus = liveSnapshot.clouds_cirrus_scale;
    state.cirrusTarget = liveSnapshot.clouds_cirrus_scale;
    // With no change seen by the watcher nothing is written, and the cirrus target just follows
    // the simulator's value.
    if (cloudWatchState.cloudsChanged != 1) {
        return;
    }
    // The target is rebuilt from the simulator's layers every cycle, so the model shapes the
    // partly stepped values too.
    state.target = simulator;
    flagConvectiveLayers(state, simulator);
    shapeTargets(state);
    writeVariability(state);
    stepLayers(state);
    writeLayers(state.current);
    writeDataref(datarefHandle(DatarefId::clouds_cirrus_scale), state.currentCirrus);
    // The change counts as done only when the layers read this cycle already equal the freshly
    // shaped target; until then cloudsChanged stays 1.
    if (sameLayers(simulator, state.target)) {
        if (state.enhanceRegenPending) {
            requestRegeneration();
            state.enhanceRegenPending = 0;
        }
        cloudWatchState.cloudsChanged = 0;
    }
    CLM_TRACE("CLM0194E");
}

void restoreSimulatorClouds() {
    CloudEnhancerState& state = cloudEnhancerState;
    if (state.restored) {
        return;
    }
    CLM_TRACE("CLM0195S");
    writeDatarefArray(datarefHandle(DatarefId::region_cloud_base_msl_m),
                      baselineSnapshot.region_cloud_base_msl_m);
    writeDatarefArray(datarefHandle(DatarefId::region_cloud_coverage_percent),
                      baselineSnapshot.region_cloud_coverage_percent);
    writeDatarefArray(datarefHandle(DatarefId::region_cloud_tops_msl_m),
                      baselineSnapshot.region_cloud_tops_msl_m);
    writeDatarefArray(datarefHandle(DatarefId::region_cloud_type),
                      baselineSnapshot.region_cloud_type);
    requestRegeneration();
    CLM_TRACE("CLM0195E");
    state.restored = 1;
}

// A preset height: above the reference ground, or above sea level.
struct PresetHeight {
    float metres;
    bool aboveGround;
};

struct PresetLayer {
    PresetHeight base, top;
    float coverage, type;
};

constexpr PresetHeight ground(float metres) {
    return PresetHeight{metres, true};
}
constexpr PresetHeight msl(float metres) {
    return PresetHeight{metres, false};
}

// Presets 1 cumulonimbus, 2 towering cumulus, 3 cumulus: layers 0, 1, 2.
constexpr PresetLayer cloudPresets[3][3] = {
    {{ground(1000), ground(3000), 0.5f, 2.2f},
     {ground(1000), msl(10000), 0.25f, 3.0f},
     {msl(13450), msl(13700), 0.75f, 0.15f}},
    {{ground(1000), ground(7000), 0.25f, 1.6f},
     {ground(1000), ground(3000), 0.0f, 2.2f},
     {msl(13450), msl(13700), 0.55f, 0.15f}},
    {{ground(1000), ground(3000), 0.25f, 2.2f},
     {ground(1000), ground(3000), 0.0f, 2.2f},
     {ground(1000), ground(3000), 0.0f, 2.2f}},
};

// An above-ground height adds the reference ground elevation: ground(1000) over 300 m of ground
// gives 1300 m MSL. An msl height is taken as it stands.
float presetHeight(PresetHeight height, float groundElevation) {
    return height.aboveGround ? groundElevation + height.metres : height.metres;
}

} // namespace

void updateCloudLayers(std::uint8_t& onControlEnhanceWeather) {
    CLM_REQUIRE_MAIN_THREAD("updateCloudLayers");
    if (onControlEnhanceWeather) {
        enhanceClouds();
    } else {
        restoreSimulatorClouds();
    }
}

float cloudWatchFlightLoop(float, float, int, void*) {
    if (flightTimeSeconds() <= 14.0f) {
        return -1.0f;
    }
    CloudWatchState& watch = cloudWatchState;
    const CloudLayerValues simulator = simulatorLayers();
    // A change clears snapshotTaken, so the next call retakes the snapshot from the layers as they
    // are then. Later changes are measured against that snapshot.
    if (!watch.snapshotTaken) {
        watch.snapshot = simulator;
        watch.snapshotTaken = 1;
    }
    // While a change is still pending, no new comparison is made.
    if (!watch.cloudsChanged && !sameLayers(simulator, watch.snapshot)) {
        watch.snapshotTaken = 0;
        watch.cloudsChanged = 1;
    }
    return 20.0f;
}

void applyCloudPreset(std::int32_t& preset) {
    CLM_REQUIRE_MAIN_THREAD("applyCloudPreset");
    if (preset < 1 || preset > 3) {
        return;
    }
    const float groundElevation = nearestAirportInfo.referenceGroundElevation;
    CloudLayerValues layers;
    for (int layer = 0; layer < 3; ++layer) {
        const PresetLayer& values = cloudPresets[preset - 1][layer];
        layers.base[layer] = presetHeight(values.base, groundElevation);
        layers.tops[layer] = presetHeight(values.top, groundElevation);
        layers.coverage[layer] = values.coverage;
        layers.type[layer] = values.type;
    }
    writeDataref(datarefHandle(DatarefId::region_change_mode), 3.0f);
    writeLayers(layers);
    writeDataref(datarefHandle(DatarefId::region_visibility_reported_sm), 10.0f);
    writeDataref(datarefHandle(DatarefId::region_variability_pct), 0.0f);
    requestRegeneration();
    preset = 0;
}

void resetCloudEnhancerForFullReset() {
    // Marks the layers as already restored, so the next cycle with the setting off writes no
    // baseline back.
    cloudEnhancerState.restored = 1;
    cloudEnhancerState.enhanceRegenPending = 0;
}

void resetCloudEnhancerToLoad() {
    cloudEnhancerState = CloudEnhancerState{};
    cloudWatchState = CloudWatchState{};
}
