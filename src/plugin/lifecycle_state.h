#pragma once
// The lifecycle's own bytes between frames. Main thread only.

#include <cstdint>

struct LifecycleState {
    // The run-time loop's once-per-load full reset has run.
    std::uint8_t initialResetDone = 0;
    // The run-time loop has emptied the windows and rebuilt the atlas since enable or the last
    // full reset.
    std::uint8_t runtimeAtlasRebuilt = 0;
    // The main loop has created the start-up window since enable or the last full reset.
    std::uint8_t splashWindowCreated = 0;
};
extern LifecycleState lifecycleState;

// For the full reset: the next run-time loop empties the windows and rebuilds the atlas, and the
// next main-loop run creates the start-up window again. The once-per-load reset stays done.
void resetLifecycleForFullReset();
