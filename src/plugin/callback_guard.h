#pragma once
// Keeps exceptions inside the plug-in: every callback the simulator calls (entry points, flight
// loops, command and menu handlers) runs its body through guardCallback, which catches anything
// thrown, writes one line to the simulator's log and returns the callback's fallback result.

#include "XPLMProcessing.h"

#include <exception>
#include <utility>

// Writes "Cirelumo: <where> failed: <what>" to the simulator's log. After a few dozen such
// lines it goes quiet, so that a callback failing on every frame cannot flood the log.
void logCallbackFailure(const char* where, const char* what) noexcept;

// Where a failure happened: a callback's name, or a registered flight loop (named from the
// lifecycle's loop table only when it fails).
inline const char* callbackName(const char* name) noexcept {
    return name;
}
const char* callbackName(XPLMFlightLoop_f loop) noexcept;

template <typename Where, typename Result, typename Body>
Result guardCallback(Where where, Result fallback, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (const std::exception& error) {
        logCallbackFailure(callbackName(where), error.what());
    } catch (...) {
        logCallbackFailure(callbackName(where), "unknown exception");
    }
    return fallback;
}

// The same for a callback that returns nothing.
template <typename Where, typename Body> void guardCallback(Where where, Body&& body) noexcept {
    guardCallback(where, 0, [&] {
        std::forward<Body>(body)();
        return 0;
    });
}
