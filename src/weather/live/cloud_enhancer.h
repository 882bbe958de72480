#pragma once
// The enhancer of the simulator's own clouds and the three cloud presets. While live weather is
// off and Enhance Weather is on, a watcher notices when the simulator's three cloud layers change;
// the enhancer then shapes them with the cloud layer model and steps them there, and writes the
// simulator's own layers back once when Enhance Weather goes off. Main thread only.

#include <array>
#include <cstdint>

// The simulator's region cloud layers 0..2 as the enhancer works on them.
struct CloudLayerValues {
    std::array<float, 3> base{1.0f, 1.0f, 1.0f};     // m MSL
    std::array<float, 3> coverage{1.0f, 1.0f, 1.0f}; // fraction
    std::array<float, 3> tops{1.0f, 1.0f, 1.0f};     // m MSL
    std::array<float, 3> type{1.0f, 1.0f, 1.0f};     // the simulator's cloud type value
};

// The watcher's record; the full reset leaves it alone.
struct CloudWatchState {
    std::uint8_t snapshotTaken = 0; // snapshot holds the layers since the last change seen
    CloudLayerValues snapshot;
    std::uint8_t cloudsChanged = 0; // the layers differ from the snapshot: the enhancer has work
};
extern CloudWatchState cloudWatchState;

struct CloudEnhancerState {
    CloudLayerValues current; // the simulator's layers of this frame, then stepped
    float currentCirrus = 1.0f;
    CloudLayerValues target; // after the cloud layer model
    // The cirrus scale aimed at; the clouds section's cirrus source while the enhancer is on and
    // live weather is off.
    float cirrusTarget = 1.0f;
    std::uint8_t cumulonimbusFlags[3] = {};
    std::uint8_t toweringCumulusFlags[3] = {};
    std::uint8_t thunderstorm = 0; // a cumulonimbus layer reaches 12193 m
    // 1 at load and after the full reset: the simulator's own layers are in place, nothing to
    // write back.
    std::uint8_t restored = 1;
    // Variability 0 has been written since forcing the cloud types went off.
    std::uint8_t variabilityZeroWritten = 0;
    // Raised by the settings window's Enhance Weather box: regenerate the weather once the layers
    // have reached their targets.
    std::uint8_t enhanceRegenPending = 0;
};
extern CloudEnhancerState cloudEnhancerState;

// The names the engine cycle and the resets use for two of its fields.
inline float& enhancerCirrusTarget = cloudEnhancerState.cirrusTarget;
inline std::uint8_t& enhancerRestored = cloudEnhancerState.restored;

// Per ready engine cycle past the warm-up while live weather is off, with the setting
// onControlEnhanceWeather.
void updateCloudLayers(std::uint8_t& onControlEnhanceWeather);

// Enable-time loop: every frame until the flight has run 14 s, then every 20 s, noticing a change
// of the simulator's layers against its snapshot.
float cloudWatchFlightLoop(float, float, int, void*);

// The preset buttons: 1 cumulonimbus, 2 towering cumulus, 3 cumulus write their three layers at
// once, with change mode 3, visibility 10 and variability 0, and set preset back to 0. Any other
// value writes nothing and stays.
void applyCloudPreset(std::int32_t& preset);

// For the full reset: the simulator's own layers are in place again, no regeneration pending.
void resetCloudEnhancerForFullReset();
// As at load, the watcher included.
void resetCloudEnhancerToLoad();
