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
#include <type_traits>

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

// A section as the section rule sees it: the controls it writes back when switched off, in
// writing order, then what else its restore writes (nothing when null), and the controls it
// seeds from the simulator each frame it runs.
struct SectionPlan {
    ControlList restoreOrder;
    void (*restoreAfter)();
    ControlList seeded;
};

// The section rule: a section switched off (any value but 1) writes its baseline once and then
// nothing; a section switched on clears its restored byte and seeds its controls. True when the
// section runs this frame.
bool sectionRuns(std::int32_t sectionSwitch, std::uint8_t& restored, const SectionPlan& plan);

// Every control of a target table gets this frame's automatic and manual targets, from the
// frame's terms and the simulator's own value, and the live value where the table's targets take
// it. An entry holds the control's id and its automatic and manual target functions.
template <typename Control, std::size_t N, typename Frame>
void fillTargets(const Control (&table)[N], const Frame& frame) {
    constexpr bool takesLive =
        std::is_invocable_v<decltype(Control::automatic), const Frame&, float, float>;
    for (const Control& control : table) {
        const float baseline = baselineControlValue(control.id);
        ControlWorkingValues& values = workingValues(control.id);
        if constexpr (takesLive) {
            const float live = liveControlValue(control.id);
            values.autoTarget = control.automatic(frame, baseline, live);
            values.manualTarget = control.manual(frame, baseline, live);
        } else {
            values.autoTarget = control.automatic(frame, baseline);
            values.manualTarget = control.manual(frame, baseline);
        }
    }
}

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
