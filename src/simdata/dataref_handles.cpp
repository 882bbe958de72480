/*
 * Defines the global handle table and the one-shot lookup that fills it on the first frame.
 */
#include "simdata/dataref_handles.h"

#include "core/core.h"
#include "simdata/own_datarefs.h"

DatarefHandles datarefHandles;

namespace {

// A handle that is already registered is kept, so running the lookup again never registers a name
// twice.
void registerIfMissing(XPLMDataRef& handle, const char* name) {
    if (handle == nullptr) {
        handle = registerFloatDataref(name, 0.0f);
    }
}

} // namespace

float datarefLookupFlightLoop(float, float, int, void*) {
    CLM_TRACE("CLM0058S");
    registerIfMissing(datarefHandles.clm, clmDatarefName);
    registerIfMissing(datarefHandles.runningTime, runningTimeDatarefName);
    registerIfMissing(datarefHandles.stoppingTime, stoppingTimeDatarefName);
    for (std::size_t i = 0; i < managedDatarefCount; ++i) {
        datarefHandles.catalogue[i] = XPLMFindDataRef(managedDatarefs[i].name);
    }
    CLM_TRACE("CLM0058E");
    return 0.0f;
}
