/*
 * Registers and unregisters the plug-in's flight loops through a table in FlightLoopId order. Each
 * row pairs a loop with a wrapper generated for that loop. The simulator only ever gets the
 * wrapper, which runs the loop under guardCallback and returns -1 if the loop throws. The first
 * ten rows are registered at start and the rest at enable, and each range is unregistered in
 * reverse order.
 */
#include "plugin/flight_loops.h"

#include "plugin/time_nudge.h"
#include "simdata/simdata.h"
#include "ui/host/window_host.h"
#include "weather/live/live_weather.h"

#include <cstddef>
#include <iterator>

namespace {

const char* flightLoopName(XPLMFlightLoop_f loop) noexcept;

// Loop is a template argument, so each loop gets its own wrapper with the plain flight-loop
// signature.
template <XPLMFlightLoop_f Loop>
float guardedFlightLoop(float sinceLastCall, float sinceLastLoop, int counter,
                        void* refcon) noexcept {
    return guardCallback([] { return flightLoopName(Loop); }, -1.0f,
                         [&] { return Loop(sinceLastCall, sinceLastLoop, counter, refcon); });
}

struct FlightLoopEntry {
    const char* name;
    XPLMFlightLoop_f loop;       // the loop itself
    XPLMFlightLoop_f registered; // its guarded wrapper, the one the simulator calls
};

#define CLM_FLIGHT_LOOP(loop)                                                                      \
    { #loop, loop, guardedFlightLoop < loop> }

// In FlightLoopId order.
constexpr FlightLoopEntry flightLoopTable[] = {
    CLM_FLIGHT_LOOP(timerFlightLoop),          CLM_FLIGHT_LOOP(datarefLookupFlightLoop),
    CLM_FLIGHT_LOOP(uiScaleFlightLoop),        CLM_FLIGHT_LOOP(stateDumpFlightLoop),
    CLM_FLIGHT_LOOP(framePeriodFlightLoop),    CLM_FLIGHT_LOOP(windowSizeFlightLoop),
    CLM_FLIGHT_LOOP(windowVisibleFlightLoop),  CLM_FLIGHT_LOOP(regenWeatherFlightLoop),
    CLM_FLIGHT_LOOP(timeNudgeFlightLoop),      CLM_FLIGHT_LOOP(autosaveFlightLoop),
    CLM_FLIGHT_LOOP(runningTimeFlightLoop),    CLM_FLIGHT_LOOP(baselineSnapshotFlightLoop),
    CLM_FLIGHT_LOOP(liveSnapshotFlightLoop),   CLM_FLIGHT_LOOP(mainFlightLoop),
    CLM_FLIGHT_LOOP(nearestAirportFlightLoop), CLM_FLIGHT_LOOP(cloudWatchFlightLoop),
    CLM_FLIGHT_LOOP(screenChangeFlightLoop),
};

#undef CLM_FLIGHT_LOOP

// Rows before runningTimeLoop are start-time loops. The static_asserts keep the table's length and
// split in step with the enum.
constexpr int firstEnableTimeLoop = static_cast<int>(FlightLoopId::runningTimeLoop);
constexpr int loopCount = static_cast<int>(std::size(flightLoopTable));
static_assert(loopCount == static_cast<int>(FlightLoopId::screenChangeLoop) + 1,
              "one table row per flight loop");
static_assert(firstEnableTimeLoop == 10, "ten start-time loops");

// Indexes the table by enum value, which relies on the row-per-loop order checked above.
const FlightLoopEntry& entry(FlightLoopId loop) {
    return flightLoopTable[static_cast<int>(loop)];
}

void registerRange(int first, int end) {
    for (int i = first; i < end; ++i) {
        registerFlightLoop(static_cast<FlightLoopId>(i));
    }
}

// Goes from end - 1 down to first, the reverse of registration.
void unregisterRange(int first, int end) {
    for (int i = end - 1; i >= first; --i) {
        unregisterFlightLoop(static_cast<FlightLoopId>(i));
    }
}

const char* flightLoopName(XPLMFlightLoop_f loop) noexcept {
    for (const FlightLoopEntry& row : flightLoopTable) {
        // Matches either the raw loop or its wrapper, so a name is found for either pointer.
        if (row.loop == loop || row.registered == loop) {
            return row.name;
        }
    }
    return "a flight loop";
}

} // namespace

void registerFlightLoop(FlightLoopId loop) {
    // An interval of -1.0 asks for the first call on the next frame. The null refcon is matched
    // again when the loop is unregistered.
    XPLMRegisterFlightLoopCallback(entry(loop).registered, -1.0f, nullptr);
}

void unregisterFlightLoop(FlightLoopId loop) {
    XPLMUnregisterFlightLoopCallback(entry(loop).registered, nullptr);
}

void registerStartTimeLoops() {
    registerRange(0, firstEnableTimeLoop);
}

void unregisterStartTimeLoops() {
    unregisterRange(0, firstEnableTimeLoop);
}

void registerEnableTimeLoops() {
    registerRange(firstEnableTimeLoop, loopCount);
}

void unregisterEnableTimeLoops() {
    unregisterRange(firstEnableTimeLoop, loopCount);
}
