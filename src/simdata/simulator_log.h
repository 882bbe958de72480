#pragma once
// The simulator's log (Log.txt). Main thread only: workers queue their lines (core/log_queue.h)
// and the main thread writes them out here, in the order they came.

#include <string>

// Writes the lines workers queued, then this one, each with a line feed.
void writeSimulatorLog(const std::string& line);

// Writes the lines workers queued. Every frame, and before the plug-in is disabled or stopped.
void flushQueuedLogLines();
