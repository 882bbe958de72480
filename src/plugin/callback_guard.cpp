/*
 * Writes guardCallback's failure lines to the simulator's log and counts every call in one shared
 * atomic counter.
 */
#include "plugin/callback_guard.h"

#include "XPLMUtilities.h"

#include <atomic>
#include <string>

namespace {

constexpr int maxLoggedFailures = 50;
std::atomic<int> loggedFailures{0};

} // namespace

void logCallbackFailure(const char* where, const char* what) noexcept {
    const int count = loggedFailures.fetch_add(1, std::memory_order_relaxed);
    // Calls 0 to 49 log their failure, call 50 logs the closing notice, and every later call
    // returns at once.
    if (count > maxLoggedFailures) {
        return;
    }
    try {
        std::string line = "Cirelumo: ";
        if (count == maxLoggedFailures) {
            line += "further callback failures are not logged\n";
        } else {
            line += std::string(where) + " failed: " + what + "\n";
        }
        XPLMDebugString(line.c_str());
    } catch (...) {
        // Out of memory while reporting: nothing more can be done.
    }
}
