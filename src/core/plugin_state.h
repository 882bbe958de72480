#pragma once
// The process-wide state of the plug-in's lifecycle, zero at load.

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
    float runningTimeReadBack = 0.0f;
    float stoppingTimeReadBack = 0.0f;
    std::uint8_t initialResetDone = 0;
    std::uint8_t runtimeAtlasRebuilt = 0;
    std::uint8_t splashWindowCreated = 0;
};

extern PluginState pluginState;

// Warm-up requests, raised by the engine cycle and served by their flight loops.
extern std::uint8_t weatherRegenRequest;
extern std::uint8_t timeNudgeRequest;

// Timeout of every download in seconds; read by the download workers.
extern std::atomic<float> connectionTimeoutSeconds;
