#include "support/workers_caught_up.h"

#include "simhost.h"
#include "weather/live/task_ticket.h"

#include <chrono>
#include <cstdint>
#include <thread>

bool workersCaughtUp(double boundSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration<double>(boundSeconds);
    // A worker that begins a second pause from now has read the timer after the frame.
    const std::uint64_t waitedAlready = workerPausesBegun() + 1;
    while (simhost::workerThreads() > 0 && workerPausesBegun() <= waitedAlready) {
        if (Clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}
