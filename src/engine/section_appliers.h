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

// The ozone colour the scattering formulas use: the chosen preset while the ozone colours are on,
// the simulator's own colour once they have glided back.
struct OzoneColor {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
};
extern OzoneColor lastOzoneColor;

// The factor of the chosen cloud form; 0 after the cloud forms' restore.
extern float cloudFormFactor;

// The clouds' terrain fog clip scale: the value last applied (25 while the standard enhancement
// is on, the simulator's own after a restore), and whether it has been written since the
// enhancement's last restore or the last full reset. The pushback-planner handlers read both.
extern float fogClipScaleCurrent;
extern std::uint8_t fogClipWritten;

// The smoothed water mode, the factor M of the water formulas; 1.0 at load.
extern float waterModeValue;
