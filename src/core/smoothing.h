#pragma once
// The per-frame helpers: move a value a little toward its target, advance a timer by one frame.
// Both run hundreds of times per frame and allocate nothing.

#include "core/frame_clock.h"

#include <atomic>
#include <cmath>

// Moves current toward target by a tenth of its own magnitude, at least 0.01, and takes the
// target exactly when the step reaches or passes it.
inline void stepToward(float& current, float target) {
    float step = std::fabs(current) / 10.0f;
    if (step < 0.01f) {
        step = 0.01f;
    }
    if (target > current) {
        current = current + step;
        if (current >= target) {
            current = target;
        }
    } else if (current > target) {
        current = current - step;
        if (current <= target) {
            current = target;
        }
    }
}

// Adds the frame clock's frame period; no limit and no wrap, callers reset their own timers.
inline void advanceTimer(float& timer) {
    timer = timer + frameClock.framePeriod.load(std::memory_order_relaxed);
}

// The same for a timer that worker threads read (pluginTimer). One writer: the main thread.
inline void advanceTimer(std::atomic<float>& timer) {
    timer.store(timer.load(std::memory_order_relaxed) +
                    frameClock.framePeriod.load(std::memory_order_relaxed),
                std::memory_order_relaxed);
}
