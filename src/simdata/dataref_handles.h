#pragma once
// The handles of the managed datarefs and of the plug-in's own datarefs, resolved once on the
// first frame after start by datarefLookupFlightLoop. A name the simulator lacks leaves a null
// handle, through which every read and write does nothing.

#include "simdata/managed_datarefs.h"

#include "XPLMDataAccess.h"

#include <array>

struct DatarefHandles {
    std::array<XPLMDataRef, managedDatarefCount> catalogue{}; // by DatarefId
    XPLMDataRef timer = nullptr;        // "cirelumo/timer", registered at start-up
    XPLMDataRef clm = nullptr;          // "cirelumo/clm", the frame period
    XPLMDataRef runningTime = nullptr;  // "cirelumo/running_time"
    XPLMDataRef stoppingTime = nullptr; // "cirelumo/stopping_time"
};

extern DatarefHandles datarefHandles;

inline XPLMDataRef datarefHandle(DatarefId id) {
    return datarefHandles.catalogue[datarefIndex(id)];
}

// Start-time flight loop (first interval -1): registers "cirelumo/clm", "cirelumo/running_time"
// and "cirelumo/stopping_time" (those not yet registered), looks up every catalogue name and
// returns 0, so it runs once.
float datarefLookupFlightLoop(float elapsedSinceLastCall, float elapsedSinceLastFlightLoop,
                              int counter, void* refcon);
