#pragma once
// The warm-up time nudge: once after each start-up and full reset the simulator's clock moves
// 10000 s forward and steps back, which makes the simulator redraw its sky and weather.

#include <cstdint>

struct TimeNudgeState {
    std::uint8_t nudgeCaptured = 0; // the clock values are saved for this nudge
    std::uint8_t nudgeJumped = 0;   // the forward jump has shown in the simulator's clock
    float savedUseSystemTime = 1.0f;
    float savedZuluTime = 1.0f;
};
extern TimeNudgeState timeNudgeState;

// Start-time loop serving timeNudgeRequest.
float timeNudgeFlightLoop(float, float, int, void*);

// For the full reset, before it clears timeNudgeRequest: a nudge under way puts the simulator's
// zulu time and use of the system time back at once instead of leaving them moved.
void dropTimeNudge();
