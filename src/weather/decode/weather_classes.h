#pragma once
// Named classes of continuous weather values: turbulence, intensity and the runway condition. The
// names are constant texts that live as long as the program. (The simulator's default cloud type
// names belong to the cloud layer model.)

// "Mild", "Moderate" or "Severe turbulence" by the turbulence ratio 0..1, else "None turbulence".
const char* turbulenceName(float ratio);
// "None", "Light", "Moderate", "Heavy" or "Severe" by a ratio 0..1, else "UNDEFINED".
const char* intensityName(float ratio);

// Runway condition from the temperature (deg C) and the wetness ratio 0..1: its name, and its code
// 0..15 as written to the simulator's runway friction.
const char* runwayConditionName(float celsius, float wetness);
float runwayConditionCode(float celsius, float wetness);
// The name of the code class holding a runway condition code.
const char* runwayConditionCodeName(float code);

// (v - lo) / (hi - lo) x 100, held between 1 and 100; NaN stays NaN.
float percentOfRange(float v, float lo, float hi);
