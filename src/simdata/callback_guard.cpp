/*
 * Writes the failure lines of guarded callbacks to the simulator log, capped by one atomic counter
 * shared by every caller.
 */
#include "simdata/callback_guard.h"

#include "simdata/simulator_log.h"

#include <atomic>
#include <string>

namespace {

constexpr int maxLoggedFailures = 50;
std::atomic<int> loggedFailures{0};

} // namespace

void logCallbackFailure(const char* where, const char* what) noexcept {
    // Counts 0 to 49 log their failure, count 50 writes the closing notice, and later counts
    // return at once; relaxed order is enough because only the count matters.
    const int count = loggedFailures.fetch_add(1, std::memory_order_relaxed);
    if (count > maxLoggedFailures) {
        return;
    }
    try {
        std::string line = "Cirelumo: ";
        if (count == maxLoggedFailures) {
            line += "further callback failures are not logged";
        } else {
            line += std::string(where) + " failed: " + what;
        }
        writeSimulatorLog(line);
    } catch (...) {
        // Out of memory while reporting: nothing more can be done.
    }
}
