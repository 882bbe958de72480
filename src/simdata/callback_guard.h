#pragma once
// Keeps exceptions inside the plug-in: every callback the simulator calls (entry points, flight
// loops, command and menu handlers, window callbacks) runs its body through one of these guards,
// which catch anything thrown, report it and return the callback's fallback result.

#include <exception>
#include <type_traits>
#include <utility>

// Writes "Cirelumo: <where> failed: <what>" to the simulator's log. After a few dozen such
// lines it goes quiet, so that a callback failing on every frame cannot flood the log.
void logCallbackFailure(const char* where, const char* what) noexcept;

// Runs body; when it throws, calls onFailure with the exception's text (onFailure's own failure
// is logged) and returns fallback.
template <typename OnFailure, typename Result, typename Body>
Result guardCallbackWith(OnFailure&& onFailure, Result fallback, Body&& body) noexcept {
    const char* what = "unknown exception";
    try {
        return std::forward<Body>(body)();
    } catch (const std::exception& error) {
        what = error.what();
        try {
            onFailure(what);
        } catch (...) {
            logCallbackFailure("a failure report", "unknown exception");
        }
    } catch (...) {
        try {
            onFailure(what);
        } catch (...) {
            logCallbackFailure("a failure report", "unknown exception");
        }
    }
    return fallback;
}

// The same, reporting a failure as one log line naming where: a name, or a function giving it
// (asked only when something failed).
template <typename Where, typename Result, typename Body>
Result guardCallback(const Where& where, Result fallback, Body&& body) noexcept {
    return guardCallbackWith(
        [&](const char* what) {
            if constexpr (std::is_invocable_v<const Where&>) {
                logCallbackFailure(where(), what);
            } else {
                logCallbackFailure(where, what);
            }
        },
        fallback, std::forward<Body>(body));
}

// For a callback that returns nothing.
template <typename Where, typename Body>
void guardCallback(const Where& where, Body&& body) noexcept {
    guardCallback(where, 0, [&] {
        std::forward<Body>(body)();
        return 0;
    });
}
