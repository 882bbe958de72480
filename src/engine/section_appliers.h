#pragma once
// The five section appliers, called by runEngineCycle in this order once the plug-in is ready.
// Each takes its section's switch setting (1 = on, any other value = off) and its byte of
// SectionRestoredFlags, and moves the section's rendering controls toward the targets of the
// settings. Main thread only.

#include <cstdint>

void applyAtmosphere(std::int32_t& atmosphereSwitch, std::uint8_t& restored);
void applyClouds(std::int32_t& cloudsSwitch, std::uint8_t& restored);
void applyWater(std::int32_t& waterSwitch, std::uint8_t& restored);
void applyLights(std::int32_t& lightsSwitch, std::uint8_t& restored);
void applyShadows(std::int32_t& shadowSwitch, std::uint8_t& restored);

// The cirrus scale the enhancer of the simulator's own clouds aims at, handed over by the engine
// cycle before the sections run: the clouds section's cirrus source while the enhancer is on and
// live weather is off.
void setEnhancerCirrusTarget(float target);
