#pragma once
// Lines for the simulator's log from any thread. Only the main thread may write the simulator's
// log; workers queue their lines here and the main thread writes them out on its next frame.

#include <string>
#include <vector>

// Any thread. Lines beyond a few hundred waiting are dropped, and the drop is counted.
void queueLogLine(std::string line);

// Main thread. The lines queued so far, oldest first, and a line telling how many were dropped
// if any; the queue is left empty.
std::vector<std::string> takeQueuedLogLines();
