#include "simdata/state_dump_loop.h"

#include "core/core.h"
#include "settings/settings.h"
#include "simdata/dataref_access.h"
#include "simdata/dataref_handles.h"
#include "simdata/sim_values_dump.h"

float stateDumpFlightLoop(float, float, int, void*) {
    float flightTime = 0.0f;
    readDataref(datarefHandle(DatarefId::total_flight_time_sec), flightTime);
    if (flightTime > 2.0f && settingsValues.enableTheDebugger != 0) {
        try {
            writeStateDump(buildSimValuesDump());
        } catch (...) {
            // Out of memory for the text: this frame's dump is lost, the next frame tries again.
        }
    }
    return -1.0f;
}
