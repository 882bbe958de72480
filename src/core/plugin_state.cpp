/*
 * Defines the shared state and its two resets. The full reset keeps the turned-off flag and the
 * time-out; the load reset sets both back as well.
 */
#include "core/plugin_state.h"

PluginState pluginState;
std::uint8_t weatherRegenRequest = 0;
std::uint8_t timeNudgeRequest = 0;
std::atomic<float> connectionTimeoutSeconds{60.0f};

void resetPluginStateForFullReset() {
    // Saved before the reassignment below wipes it.
    const std::uint8_t turnedOff = pluginState.turnedOff;
    pluginState = PluginState{};
    pluginState.turnedOff = turnedOff;
    weatherRegenRequest = 0;
    timeNudgeRequest = 0;
}

void resetPluginStateToLoad() {
    pluginState = PluginState{};
    weatherRegenRequest = 0;
    timeNudgeRequest = 0;
    connectionTimeoutSeconds.store(60.0f, std::memory_order_relaxed);
}
