#include "core/plugin_state.h"

PluginState pluginState;
std::uint8_t weatherRegenRequest = 0;
std::uint8_t timeNudgeRequest = 0;
std::atomic<float> connectionTimeoutSeconds{60.0f};
