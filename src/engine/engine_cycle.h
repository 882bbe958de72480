#pragma once
// The per-frame engine cycle run by the main loop. For now only its warm-up part: the
// first-ready reload of the settings, the two warm-up requests and the live weather call.

#include <cstdint>

// Seconds of flight and of start-up countdown after which the warm-up requests come.
constexpr float warmUpDelay = 19.0f;

struct EngineCycleState {
    std::uint8_t settingsLoaded = 0;
    std::uint8_t regenIssued = 0;
    std::uint8_t nudgeIssued = 0;
};
extern EngineCycleState engineCycleState;

// The clouds section's terrain fog clip scale: the value it applies, and whether it has
// written it since its last restore or the last full reset.
extern float fogClipScaleCurrent;
extern std::uint8_t fogClipWritten;

void runEngineCycle();
