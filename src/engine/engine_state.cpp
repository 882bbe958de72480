/*
 * Holds the single EngineState record and its two resets. resetEngineToLoad replaces the whole
 * record with its defaults. resetEngineForFullReset writes every read baseline back to the
 * simulator, then clears the section bytes, the two mode-list pending bytes and the fog clip's
 * written byte, and keeps the feature bytes.
 */
#include "engine/engine_state.h"

#include "simdata/simdata.h"

EngineState engineState;

namespace {

void restoreBaselineValues() {
    if (!baselineTaken) {
        return;
    }
    for (std::size_t index = 0; index < managedDatarefCount; ++index) {
        const auto id = static_cast<DatarefId>(index);
        float* baseline = baselineValues(id);
        if (baseline == nullptr) {
            continue;
        }
        const XPLMDataRef handle = datarefHandle(id);
        // Array datarefs are written whole from their baseline and get no working current value.
        if (managedDatarefs[index].length != 0) {
            writeDatarefArray(handle, baseline, managedDatarefs[index].length);
            continue;
        }
        // What is written is what the appliers continue from (the values they do not reseed).
        float& current = workingValues(id).current;
        current = id == DatarefId::lights_kill_dynamic_spill ? 0.0f : *baseline;
        writeDataref(handle, current);
    }
    engineState.fogClipScaleCurrent = baselineSnapshot.terrain_fog_clip_scale;
}

} // namespace

void resetEngineToLoad() {
    engineState = EngineState{};
}

void resetEngineForFullReset() {
    restoreBaselineValues();
    engineState.sectionRestored = SectionRestoredFlags{};
    engineState.manualPending.ozoneColors = 0;
    engineState.manualPending.waterMode = 0;
    engineState.fogClipWritten = 0;
}
