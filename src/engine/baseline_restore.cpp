/*
 * Writes managed datarefs that have a baseline buffer back to their baseline, once a baseline has
 * been taken. Scalars get the stored value and arrays their full stored length, while the dynamic
 * spill kill switch is forced to zero rather than restored.
 */
#include "engine/dataref_access.h"
#include "engine/dataref_handles.h"
#include "engine/engine_cycle.h"
#include "engine/snapshots.h"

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
        if (id == DatarefId::lights_kill_dynamic_spill) {
            writeDataref(handle, 0.0f);
        } else if (managedDatarefs[index].length == 0) {
            writeDataref(handle, *baseline);
        } else {
            writeDatarefArray(handle, baseline, managedDatarefs[index].length);
        }
    }
}
