#pragma once
// The weather applier: the one writer of the simulator's region weather while live weather runs.
// Main thread only.

#include <cstdint>

// Per controller call while the current area's download has ended with a report or a forecast:
// every region weather quantity one step toward its target in the live table.
void applyWeatherToSim();

// 1 while no live weather text report is being written.
extern std::uint8_t exportIdle;

// For the full reset.
void resetWeatherApplierForFullReset();
