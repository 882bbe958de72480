/*
 * Appends trace lines to the debug file under one mutex. It also keeps an intrusive list of the
 * points that have logged, so the full reset can clear exactly those flags without a registry of
 * every point.
 */
#include "core/trace.h"

#include "core/debug_file.h"
#include "core/text.h"

#include <mutex>
#include <string>

TraceControl traceControl;

namespace {

std::mutex traceMutex;
TracePoint* loggedPoints = nullptr; // points whose flag is set; guarded by traceMutex

void appendTraceLine(float timer, std::string_view code) {
    std::string line = "T: " + formatHMS(timer) + " | P -> ";
    line.append(code);
    line += '\n';
    writeDebugFile(traceFilePath, line, DebugWrite::Append);
}

} // namespace

void traceSlow(const std::atomic<float>& timer, TracePoint& point, std::string_view code) {
    std::lock_guard<std::mutex> lock(traceMutex);
    // The flag is tested again under the lock: when two threads both pass the unlocked test in
    // trace, only one line is written.
    if (point.logged.load(std::memory_order_relaxed)) {
        return;
    }
    appendTraceLine(timer.load(std::memory_order_relaxed), code);
    // This release store pairs with the acquire load in trace, so a thread that skips on the flag
    // sees it set only after the line was appended.
    point.logged.store(true, std::memory_order_release);
    // listed keeps a point from being pushed a second time, which would make the list loop back on
    // itself.
    if (!point.listed) {
        point.listed = true;
        point.next = loggedPoints;
        loggedPoints = &point;
    }
}

bool writeTraceLine(const std::atomic<float>& timer, std::string_view code) {
    std::lock_guard<std::mutex> lock(traceMutex);
    appendTraceLine(timer.load(std::memory_order_relaxed), code);
    return true;
}

void rearmTracePoints() {
    std::lock_guard<std::mutex> lock(traceMutex);
    // next is read before the links are cleared. Each node is fully unlinked, so the point can
    // rejoin the list after its next line.
    for (TracePoint* point = loggedPoints; point != nullptr;) {
        TracePoint* next = point->next;
        point->logged.store(false, std::memory_order_release);
        point->listed = false;
        point->next = nullptr;
        point = next;
    }
    loggedPoints = nullptr;
}

void emptyTraceFile() {
    std::lock_guard<std::mutex> lock(traceMutex);
    emptyDebugFile(traceFilePath);
}
