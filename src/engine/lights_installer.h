#pragma once
// Puts the plug-in's lights texture in place of the simulator's and records the install.

#include <cstdint>

void installLightsFile(std::uint8_t& lightsFileInstalled);
