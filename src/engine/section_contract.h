#pragma once
// The rules every section applier follows: a section switched off writes the simulator's own
// values back once; a feature switched off does the same for its controls; a group under
// automatic control steps toward its automatic targets every frame; a group under manual control
// writes its baseline once, then steps toward its manual targets while its pending byte is set.
// Every smoothed value moves one stepToward step per frame. Main thread only.

#include "simdata/managed_datarefs.h"

#include <array>
#include <cstddef>
#include <cstdint>

// 1 once the section's baseline has been written back since its switch went off.
struct SectionRestoredFlags {
    std::uint8_t atmosphere = 0;
    std::uint8_t clouds = 0;
    std::uint8_t water = 0;
    std::uint8_t lights = 0;
    std::uint8_t shadows = 0;
};

// 1 once a feature's (or a group's) baseline has been written back after it was switched off or
// put under manual control. The full reset leaves these as they are.
struct FeatureRestoredFlags {
    std::uint8_t ozoneColors = 0;
    std::uint8_t scattering = 0;
    std::uint8_t visibility = 0;
    std::uint8_t aerosol = 0;
    std::uint8_t cloudForms = 0;
    std::uint8_t cloudShadow = 0;
    std::uint8_t cloudDensity = 0;
    std::uint8_t cloudBrightness = 0;
    std::uint8_t standardClouds = 0;
    std::uint8_t extremeClouds = 0;
    std::uint8_t waterMode = 0;
    std::uint8_t waterFoam = 0;
    std::uint8_t waterDeep = 0;
    std::uint8_t waterGloss = 0;
    std::uint8_t waterWaves = 0;
    std::uint8_t lightsMods = 0;
    std::uint8_t lightsFog = 0;
    std::uint8_t fogSpotlights = 0;
    std::uint8_t spotsOnGround = 0;
};

// Work the settings window asks of a manual group or a mode list: set by the window when a
// slider of the group moves or its default button is clicked (a mode list's byte toggles on a
// click), cleared only by the applier. The water groups start pending, so that a group under
// manual control reaches its manual targets once after start.
struct ManualPendingFlags {
    std::uint8_t scattering = 0;
    std::uint8_t visibility = 0;
    std::uint8_t aerosol = 0;
    std::uint8_t waterFoam = 1;
    std::uint8_t waterDeep = 1;
    std::uint8_t waterGloss = 1;
    std::uint8_t waterWaves = 1;
    std::uint8_t lightsFog = 0;
    std::uint8_t spotsOnGround = 0;
    std::uint8_t ozoneColors = 0; // mode list
    std::uint8_t waterMode = 0;   // mode list
};

// The value being smoothed and written, and the two targets, of one control. Targets persist
// between frames; current is reseeded from the live snapshot each frame by its applier.
struct ControlWorkingValues {
    float current = 1.0f;
    float autoTarget = 1.0f;
    float manualTarget = 1.0f;
};

// One entry per catalogue dataref (only the controls the appliers write are used), so that the
// exposure pair shared by the atmosphere and the lights has one current and one target.
struct ApplyWorkingSet {
    std::array<ControlWorkingValues, managedDatarefCount> controls{};
};

extern SectionRestoredFlags sectionRestoredFlags;
extern FeatureRestoredFlags featureRestoredFlags;
extern ManualPendingFlags manualPendingFlags;
extern ApplyWorkingSet applyWorkingSet;

inline ControlWorkingValues& workingValues(DatarefId id) {
    return applyWorkingSet.controls[datarefIndex(id)];
}

// A fixed list of controls, in the order they are stepped or written.
struct ControlList {
    const DatarefId* first = nullptr;
    std::size_t count = 0;

    template <std::size_t N>
    constexpr ControlList(const std::array<DatarefId, N>& ids) : first(ids.data()), count(N) {}
    constexpr const DatarefId* begin() const { return first; }
    constexpr const DatarefId* end() const { return first + count; }
};

// The live snapshot's value of a control, and the simulator's own (1.0 for a read-only entry).
float liveControlValue(DatarefId id);
float baselineControlValue(DatarefId id);

// current := the live value.
void seedControls(ControlList ids);
// One stepToward step of current toward target. A target that is not finite (a setting used as a
// divisor at 0, or a formula without a value) leaves current where it is.
void stepControl(DatarefId id, float target);
// Writes current to the simulator.
void writeControl(DatarefId id);
void stepAndWriteControl(DatarefId id, float target);
// current := the baseline, written at once.
void restoreControls(ControlList ids);

// How a manual group knows that it has reached its manual targets.
enum class ManualSettledTest : std::uint8_t {
    LiveEqualsManualTarget, // every live value equals its manual target
    LiveEqualsStepped       // every live value equals its value after this frame's step
};

// A group with automatic and manual control, with its controls in the order of each rule.
struct ControlGroup {
    ControlList automaticOrder;
    ControlList restoreOrder;
    ControlList manualOrder;
    ManualSettledTest settledTest = ManualSettledTest::LiveEqualsManualTarget;
};

// The group rule: automatic control steps toward autoTarget and writes every frame; manual
// control writes the baseline once, then steps toward manualTarget while pending is set and
// clears pending once the group has settled.
void runControlGroup(const ControlGroup& group, bool automatic, std::uint8_t& featureRestored,
                     std::uint8_t& pending);

// A feature switched off: its baseline written once.
void restoreFeatureOnce(ControlList ids, std::uint8_t& featureRestored);

// For the full reset: writes every baseline value back at once (arrays whole,
// kill_dynamic_spill as 0) and makes them the appliers' current values, so that what the
// appliers do not reseed from the simulator continues from there; nothing while no baseline has
// been read.
void restoreBaselineValues();

// What the full reset clears: the five section bytes and the two mode-list pending bytes (the
// feature bytes stay).
void resetSectionContractFlags();
