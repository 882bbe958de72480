#pragma once
// The plug-in's own clock: the frame period in force and the time summed from it since load.

#include <atomic>

// 1/30 s: the longest frame period the clock accepts, and its value at load.
constexpr float maxFramePeriod = 0.033333335f;

struct FrameClock {
    // The simulator's frame period, kept within (0, 1/30]. Written on the main thread only.
    std::atomic<float> framePeriod{maxFramePeriod};
    // Sum of framePeriod since load, never reset. Written on the main thread only; worker
    // threads read it (trace time stamps, download waits), hence atomic.
    std::atomic<float> pluginTimer{0.0f};
};

extern FrameClock frameClock;
