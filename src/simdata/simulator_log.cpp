/*
 * Writes to the simulator's log from the main thread, draining the lines workers queued before
 * each new line so that everything appears in arrival order.
 */
#include "simdata/simulator_log.h"

#include "core/core.h"

#include "XPLMUtilities.h"

namespace {

void writeLine(const std::string& line) {
    XPLMDebugString((line + "\n").c_str());
}

} // namespace

void flushQueuedLogLines() {
    CLM_REQUIRE_MAIN_THREAD("XPLMDebugString");
    for (const std::string& line : takeQueuedLogLines()) {
        writeLine(line);
    }
}

void writeSimulatorLog(const std::string& line) {
    flushQueuedLogLines();
    writeLine(line);
}
