#pragma once
// A decode's look at the stop request of the disable and the stop (taskStopRequested): a walk
// over a reply's elements asks at its first step and then every stopLookInterval steps, so that a
// reply of hundreds of thousands of reports ends a moment after a stop is asked and a small one
// pays nothing for it. Once seen, the stop stays seen for the rest of the decode.

#include <cstdint>

#include "core/core.h"

// A step costs from a few nanoseconds (a node passed over) to a few microseconds (a report
// written): 256 of them stay well under a millisecond.
inline constexpr std::uint32_t stopLookInterval = 256;

struct DecodeStop {
    std::uint32_t stepsUntilLook = 1;
    bool seen = false;
};

// One step of a walk: true once a stop has been asked.
inline bool decodeStopped(DecodeStop& stop) {
    if (!stop.seen && --stop.stepsUntilLook == 0) {
        stop.stepsUntilLook = stopLookInterval;
        stop.seen = taskStopRequested();
    }
    return stop.seen;
}
