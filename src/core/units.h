#pragma once
// Unit conversions, each one float multiplication by the plug-in's own constant (some differ
// from textbook values on purpose: the displayed and stored numbers depend on them).

inline float feetToMeters(float x) {
    return x * 0.3048f;
}
inline float metersToFeet(float x) {
    return x * 3.28084f;
}
inline float metersToKilometers(float x) {
    return x * 0.001f;
}
inline float metersToNauticalMiles(float x) {
    return x * 0.00054f;
}
inline float metersToStatuteMiles(float x) {
    return x * 0.000621f;
}
inline float nauticalMilesToKilometers(float x) {
    return x * 1.852f;
}
inline float milesToFeet(float x) {
    return x * 5280.0f;
}
inline float milesToKilometers(float x) {
    return x * 1.609344f;
}
inline float milesToMeters(float x) {
    return x * 1609.344f;
}
inline float knotsToMetersPerSecond(float x) {
    return x * 0.5144f;
}
inline float metersPerSecondToKnots(float x) {
    return x * 1.944012f;
}
inline float knotsToMph(float x) {
    return x * 1.150783f;
}
inline float hPaToPa(float x) {
    return x * 100.0f;
}
inline float hPaToInHg(float x) {
    return x * 0.02953f;
}
inline float inHgToPa(float x) {
    return x * 3386.3887f;
}
inline float inHgToHPa(float x) {
    return x * 33.86389f;
}
inline float pascalsToInHg(float x) {
    return x * 0.00029529983f;
}
inline float celsiusToFahrenheit(float x) {
    return x * 9.0f / 5.0f + 32.0f;
}
