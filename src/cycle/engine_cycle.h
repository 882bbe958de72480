#pragma once
// The per-frame engine cycle run by the main loop: once the plug-in is ready it reloads the
// settings on its first cycle, raises the two warm-up requests, runs the five section appliers
// and, past the warm-up, the live weather or the enhancer of the simulator's own clouds.

#include <cstdint>

struct EngineCycleState {
    std::uint8_t settingsLoaded = 0; // "Settings.json" reloaded since start or the last reset
    std::uint8_t regenIssued = 0;    // warm-up weather regeneration raised
    std::uint8_t nudgeIssued = 0;    // warm-up time nudge raised
};
extern EngineCycleState engineCycleState;

// Main thread, once per main-loop run while the plug-in is not turned off.
void runEngineCycle();

// For a load and the full reset: clears EngineCycleState, so that the first ready cycle reloads
// the settings and raises the warm-up requests again.
void resetEngineCycleState();
