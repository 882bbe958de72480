/*
 * Collects log lines from any thread in a mutex-guarded vector capped at 256 lines, counting each
 * line refused while it is full. The main thread swaps the whole vector out at once and adds one
 * line reporting the count.
 */
#include "core/log_queue.h"

#include <mutex>
#include <utility>

namespace {

constexpr std::size_t maxQueuedLines = 256;

std::mutex queueMutex;
std::vector<std::string> queued; // guarded by queueMutex
std::size_t dropped = 0;         // guarded by queueMutex

} // namespace

void queueLogLine(std::string line) {
    // The catch covers both a failing lock and a failing push_back; lock_guard releases the mutex
    // while unwinding.
    try {
        std::lock_guard<std::mutex> lock(queueMutex);
        if (queued.size() < maxQueuedLines) {
            queued.push_back(std::move(line));
        } else {
            ++dropped;
        }
    } catch (...) {
        // Out of memory: the line is lost, the plug-in goes on.
    }
}

std::vector<std::string> takeQueuedLogLines() {
    std::vector<std::string> lines;
    std::size_t droppedLines = 0;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        // The swap hands over the buffer without copying and leaves the shared vector empty, so
        // the lock is held only briefly.
        lines.swap(queued);
        droppedLines = dropped;
        dropped = 0;
    }
    if (droppedLines != 0) {
        lines.push_back("Cirelumo: " + std::to_string(droppedLines) + " log lines were dropped");
    }
    return lines;
}
