#pragma once
// The weather applier: the one writer of the simulator's region weather while live weather runs.
// Main thread only, but for exportIdle, which the report's worker sets when it has ended.

#include <atomic>
#include <cstddef>
#include <cstdint>

// Per controller call while the current area's download has ended with a report or a forecast:
// every region weather quantity one step toward its target in the live table, so that the
// simulator arrives there when the transition time runs out; the cloud variability, the cirrus
// scale, the text report while exporting is on, and the user's Apply Now. Does nothing while the
// live weather state does not hold a finished download with a report or a forecast: the targets
// are read only once the download's results are published.
void applyWeatherToSim();

// The value to write this frame for a quantity at current moving toward target: twice the share
// of the remaining difference that one frame is of the remaining transition time, never past the
// target, and the target itself within the transition's last second.
float transitionToward(float current, float target);

// The cloud variability of layers totalling thicknessMetres (tops minus bases) and coverage (the
// sum of the three covers): 0.01875 at most, for thick and full layers, down to 0.0001875.
float cloudVariability(float thicknessMetres, float coverage);
// Writes cloudVariability to the simulator, then 0 after it when coverage is not above 0.
void writeCloudVariability(float thicknessMetres, float coverage);

// The quantities stepped per call (the table's 139 targets) and the region weather rows written.
constexpr std::size_t appliedQuantityCount = 139;
constexpr std::size_t appliedRowCount = 23;

struct WeatherApplierState {
    // Variability 0 has been written since the forced cloud types went off.
    std::uint8_t variabilityZeroWritten = 0;
};
extern WeatherApplierState weatherApplierState;

// 1 while no live weather text report is being written: cleared on the main thread when a report
// is launched, set again by the report's worker once it has ended, and by the full reset.
extern std::atomic<std::uint8_t> exportIdle;

// For the full reset: no report counts as running. The variability byte is kept.
void resetWeatherApplierForFullReset();
// As at load.
void resetWeatherApplierToLoad();
