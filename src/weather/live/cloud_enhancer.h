#pragma once
// The enhancer of the simulator's own clouds, as far as it stands so far: the cirrus scale it
// aims at (read by the clouds section) and the write-back of the simulator's own cloud layers
// once it is switched off. Main thread only.

#include <cstdint>

// The cirrus scale the enhancer aims at; the clouds section takes it as its cirrus source while
// the enhancer is on and live weather is off.
extern float enhancerCirrusTarget;
// 1 once the simulator's own cloud layers have been written back after the enhancer went off.
// Nothing is to be written back before the enhancer has run, hence 1 at load; the full reset
// sets it to 1 as well.
extern std::uint8_t enhancerRestored;

// Per ready engine cycle past the warm-up while live weather is off, after the section appliers.
void updateCloudLayers(std::uint8_t& onControlEnhanceWeather);

// As at load.
void resetCloudEnhancerToLoad();

// Enable-time loop: every 20 s once the flight has run 14 s.
float cloudWatchFlightLoop(float, float, int, void*);
