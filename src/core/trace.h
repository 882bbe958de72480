#pragma once
// The procedure trace: one time-stamped line per trace point, written the first time the point
// is passed while tracing is on, until the next full reset re-arms every point.
//
// Call sites use CLM_TRACE("CLM0017S"); each expansion is its own trace point. Safe on any
// thread: the once-flags are atomic and one lock covers the test, the append and the flag.

#include "core/frame_clock.h"

#include <atomic>
#include <string_view>

constexpr const char* traceFilePath = "./Resources/plugins/Cirelumo/clmDebugPP.txt";

struct TraceControl {
    // Tracing on: a copy of the setting enableTheDebugger, made by the request dispatcher.
    std::atomic<bool> traceEnabled{false};
};

extern TraceControl traceControl;

// One trace point's once-flag. Constant-initialised, so a function-local static costs nothing
// until its first line; it joins the re-arm list when that line is written, so it must have
// static storage (CLM_TRACE's own, or a table of points at namespace scope).
struct TracePoint {
    std::atomic<bool> logged{false};
    bool listed = false;        // guarded by the trace lock
    TracePoint* next = nullptr; // guarded by the trace lock
};

// The locked part of trace: tests the flag again, writes the line and sets the flag.
void traceSlow(const std::atomic<float>& timer, TracePoint& point, std::string_view code);

// Writes code once per point while *enabled holds, stamped with *timer. The flag is set whether
// or not the line reached the file. The code is written verbatim (a code may carry a message).
inline void trace(const std::atomic<float>& timer, const std::atomic<bool>& enabled,
                  TracePoint& point, std::string_view code) {
    if (!enabled.load(std::memory_order_relaxed) || point.logged.load(std::memory_order_acquire)) {
        return;
    }
    traceSlow(timer, point, code);
}

// The usual call: the plug-in timer and the trace switch, for a point kept by the caller (a
// table of points, or the static one of CLM_TRACE).
inline void traceAt(TracePoint& point, std::string_view code) {
    trace(frameClock.pluginTimer, traceControl.traceEnabled, point, code);
}

// Appends "T: HH:MM:SS | P -> <code>\n" to the trace file, opened and closed for this line, never
// through a link (core/debug_file.h). Failures are ignored. Always returns true.
bool writeTraceLine(const std::atomic<float>& timer, std::string_view code);

// Re-arms every trace point (the full reset).
void rearmTracePoints();

// Empties the trace file when it is a file of its own; a link found at its name is removed and
// its target left as it was (start-up).
void emptyTraceFile();

#define CLM_TRACE(code)                                                                            \
    do {                                                                                           \
        static TracePoint clmTracePoint;                                                           \
        traceAt(clmTracePoint, (code));                                                            \
    } while (false)
