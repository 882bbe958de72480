#pragma once
// The per-frame engine cycle run by the main loop: once the plug-in is ready it reloads the
// settings on its first cycle, raises the two warm-up requests, runs the five section appliers
// and, past the warm-up, the live weather or the enhancer of the simulator's own clouds.

#include "engine/section_appliers.h"
#include "engine/section_contract.h"

#include <cstdint>

// Seconds of flight and of start-up countdown after which the warm-up requests come; the time
// nudge waits for twice as long.
constexpr float warmUpDelay = 19.0f;

struct EngineCycleState {
    std::uint8_t settingsLoaded = 0; // "Settings.json" reloaded since start or the last reset
    std::uint8_t regenIssued = 0;    // warm-up weather regeneration raised
    std::uint8_t nudgeIssued = 0;    // warm-up time nudge raised
};
extern EngineCycleState engineCycleState;

// The station METAR refresh choices 0..4, in seconds; the first also stands in for a choice
// outside the list while no valid one has been made.
constexpr float metarRefreshIntervals[] = {3600.0f, 1800.0f, 900.0f, 600.0f, 300.0f};

// Main thread, once per main-loop run while the plug-in is not turned off.
void runEngineCycle();

// For the full reset: clears EngineCycleState, the five section bytes, the two mode-list pending
// bytes and the clouds' fog-clip written flag, so that the first ready cycle after the reset
// reloads the settings, raises the warm-up requests again and re-applies every section (a
// section that is off writes its baseline once more). Feature bytes are kept.
void resetEngineCycleState();
