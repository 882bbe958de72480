#pragma once
// The plug-in's seventeen flight loops: ten registered at start and seven at enable, and the
// lifecycle's own loops among them. Every loop is registered through a wrapper that keeps its
// exceptions inside the plug-in, always with the interval -1 (next frame) and the reference 0.

#include "XPLMProcessing.h"

enum class FlightLoopId {
    // Start-time loops, in registration order.
    timerLoop,
    datarefLookupLoop,
    uiScaleLoop,
    stateDumpLoop,
    framePeriodLoop,
    windowSizeLoop,
    windowVisibleLoop,
    regenWeatherLoop,
    timeNudgeLoop,
    autosaveLoop,
    // Enable-time loops, in registration order.
    runningTimeLoop,
    baselineSnapshotLoop,
    liveSnapshotLoop,
    mainLoop,
    nearestAirportLoop,
    cloudWatchLoop,
    screenChangeLoop,
};

void registerFlightLoop(FlightLoopId loop);
void unregisterFlightLoop(FlightLoopId loop);
// In table order; unregistering goes in the reverse order.
void registerStartTimeLoops();
void unregisterStartTimeLoops();
void registerEnableTimeLoops();
void unregisterEnableTimeLoops();

// The lifecycle's own loops.
float timerFlightLoop(float, float, int, void*);
float framePeriodFlightLoop(float, float, int, void*);
float mainFlightLoop(float, float, int, void*);
float runningTimeFlightLoop(float, float, int, void*);
float autosaveFlightLoop(float, float, int, void*);
