/*
 * Implements the section and group rules: each control's working value (current) is seeded from
 * the live snapshot, moved one stepToward step toward a target, and written to the simulator
 * through its dataref handle. sectionRuns gates a whole section on its switch and restored byte,
 * and writes baselines once when the section is off. runControlGroup applies the same once-only
 * restore to one feature, then steps the automatic or manual targets. Targets must be in the
 * working values before runControlGroup reads them. A section's seeding comes first, so each step
 * starts from the value the simulator holds.
 */
#include "engine/section_contract.h"

#include "core/core.h"
#include "simdata/simdata.h"

#include <cmath>

// The result of liveValues is dereferenced as is, so it must point to a value for every id passed
// here.
float liveControlValue(DatarefId id) {
    return *liveValues(id);
}

float baselineControlValue(DatarefId id) {
    const float* baseline = baselineValues(id);
    // A control with no baseline entry falls back to 1.0. A formula such as baseline * SV then
    // yields SV itself.
    return baseline != nullptr ? *baseline : 1.0f;
}

void seedControls(ControlList ids) {
    for (DatarefId id : ids) {
        workingValues(id).current = liveControlValue(id);
    }
}

void stepControl(DatarefId id, float target) {
    // A NaN or infinite target, such as baseline / 0 with a slider at 0, would otherwise spread
    // into current. Skipping the step holds the last value.
    if (std::isfinite(target)) {
        stepToward(workingValues(id).current, target);
    }
}

void writeControl(DatarefId id) {
    writeDataref(datarefHandle(id), workingValues(id).current);
}

void stepAndWriteControl(DatarefId id, float target) {
    stepControl(id, target);
    writeControl(id);
}

void restoreControls(ControlList ids) {
    for (DatarefId id : ids) {
        // Each control jumps to its baseline with no smoothing and is written at once, in list
        // order.
        workingValues(id).current = baselineControlValue(id);
        writeControl(id);
    }
}

bool sectionRuns(std::int32_t sectionSwitch, std::uint8_t& restored, const SectionPlan& plan) {
    // Any value other than 1 counts as off. The restore runs only on the first off frame, while
    // restored is 0, and then sets restored to 1, so later off frames write nothing.
    if (sectionSwitch != 1) {
        if (restored == 0) {
            restoreControls(plan.restoreOrder);
            if (plan.restoreAfter != nullptr) {
                plan.restoreAfter();
            }
            restored = 1;
        }
        return false;
    }
    // Clearing restored lets the next switch-off restore again. Seeding replaces current with the
    // live value each frame the section runs.
    restored = 0;
    seedControls(plan.seeded);
    return true;
}

namespace {

// A target without a finite value is held, not chased, so it counts as reached.
bool settledAt(float live, float target) {
    return live == target || !std::isfinite(target);
}

bool groupSettled(const ControlGroup& group) {
    for (DatarefId id : group.manualOrder) {
        const ControlWorkingValues& values = workingValues(id);
        // With LiveEqualsStepped, a live value equal to this frame's stepped current counts as
        // settled even if it has not reached manualTarget.
        const float target = group.settledTest == ManualSettledTest::LiveEqualsManualTarget
                                 ? values.manualTarget
                                 : values.current;
        if (!settledAt(liveControlValue(id), target)) {
            return false;
        }
    }
    return true;
}

} // namespace

void runControlGroup(const ControlGroup& group, bool automatic, std::uint8_t& featureRestored,
                     std::uint8_t& pending) {
    if (automatic) {
        // Clearing featureRestored means a later switch to manual writes the baseline once again.
        featureRestored = 0;
        for (DatarefId id : group.automaticOrder) {
            stepAndWriteControl(id, workingValues(id).autoTarget);
        }
        return;
    }
    // On the first manual frame after automatic control, the baseline is written before any manual
    // step.
    if (featureRestored == 0) {
        restoreControls(group.restoreOrder);
        featureRestored = 1;
    }
    // With pending at 0 the controls are left at what was last written, and nothing is stepped.
    if (pending == 0) {
        return;
    }
    for (DatarefId id : group.manualOrder) {
        stepAndWriteControl(id, workingValues(id).manualTarget);
    }
    // pending stays set until every manual control reads back as settled, so stepping goes on over
    // several frames.
    if (groupSettled(group)) {
        pending = 0;
    }
}

void restoreFeatureOnce(ControlList ids, std::uint8_t& featureRestored) {
    if (featureRestored == 0) {
        restoreControls(ids);
        featureRestored = 1;
    }
}
