#pragma once
// The rules every section applier follows: a section switched off writes the simulator's own
// values back once; a feature switched off does the same for its controls; a group under
// automatic control steps toward its automatic targets every frame; a group under manual control
// writes its baseline once, then steps toward its manual targets while its pending byte is set.
// Every smoothed value moves one stepToward step per frame. Main thread only.

#include "engine/engine_state.h"
#include "simdata/simdata.h"

#include <array>
#include <cstddef>
#include <cstdint>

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
