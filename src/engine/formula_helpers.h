#pragma once
// Limits used by the appliers' formulas. A value that is not a number passes through them
// unchanged, so that a formula without a value stays without one and its control is held.

inline float atLeast(float x, float low) {
    return x < low ? low : x;
}

inline float atMost(float x, float high) {
    return x > high ? high : x;
}

inline float limitTo(float x, float low, float high) {
    return atMost(atLeast(x, low), high);
}
