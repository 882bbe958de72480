#pragma once
// Limits used by the appliers' formulas, and a formula two appliers share. A value that is not a
// number passes through the limits unchanged, so that a formula without a value stays without one
// and its control is held.

inline float atLeast(float x, float low) {
    return x < low ? low : x;
}

inline float atMost(float x, float high) {
    return x > high ? high : x;
}

inline float limitTo(float x, float low, float high) {
    return atMost(atLeast(x, low), high);
}

// The minimum exposure inside the cockpit, for the atmosphere and the lights: the sun's pitch (at
// most the maximum, at least 5) times the ambient setting, held between 10 and 1 below the
// maximum. While the sun stands at or above a maximum below 5 the minimum stays as it is.
inline float cockpitMinimumExposure(float sun, float maximum, float ambient, float minimum) {
    if (sun >= maximum && maximum < 5.0f) {
        return minimum;
    }
    const float a = sun >= maximum ? maximum : atLeast(sun, 5.0f);
    const float t = a * ambient;
    return t >= maximum - 1.0f ? maximum - 1.0f : t <= maximum - 10.0f ? maximum - 10.0f : t;
}
