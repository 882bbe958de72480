#pragma once
// The state-dump flight loop: rewrites "clmDebugSV.txt" every frame while the setting
// enableTheDebugger is on and the flight has run more than 2 s, whatever the engine's state.

// Start-time flight loop (first interval -1, refcon 0); returns -1 (every frame).
float stateDumpFlightLoop(float elapsedSinceLastCall, float elapsedSinceLastFlightLoop, int counter,
                          void* refcon);
