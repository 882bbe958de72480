#pragma once
// The process-wide state of the plug-in that every layer reads: whether it is turned off and
// ready, the start-up countdown and run time, VR and the main window's visibility, the two
// warm-up requests and the download time-out. Zero at load. Main thread, but for the time-out.

#include <atomic>
#include <cstdint>

struct PluginState {
    std::uint8_t turnedOff = 0;
    std::uint8_t pluginReady = 0;  // set once startupCountdown reaches 12 s
    float startupCountdown = 0.0f; // seconds since start or the last full reset
    std::uint8_t inVr = 0;
    std::uint8_t mainWindowVisible = 0;
    float runningTime = 0.0f;  // published as "cirelumo/running_time"
    float stoppingTime = 0.0f; // published as "cirelumo/stopping_time", stays 0
    // The two published values as read back: another plug-in's value is what the rest then sees.
    float runningTimeReadBack = 0.0f;
    float stoppingTimeReadBack = 0.0f;
};

extern PluginState pluginState;

// Seconds of flight and of start-up countdown after which the warm-up requests come, live weather
// and the nearest airport start; the time nudge waits for twice as long.
constexpr float warmUpDelay = 19.0f;

// Warm-up requests, raised by the engine cycle and served by their flight loops.
extern std::uint8_t weatherRegenRequest;
extern std::uint8_t timeNudgeRequest;

// Timeout of every download in seconds; read by the download workers.
extern std::atomic<float> connectionTimeoutSeconds;

// For the full reset: not ready, the countdown and the run time back to 0, no window shown, not
// in VR, no warm-up request pending. turnedOff is the lifecycle's to set.
void resetPluginStateForFullReset();
// As at load, the time-out included.
void resetPluginStateToLoad();
