#pragma once
// The airport nearest to the aircraft, with the ground level the weather code stands on.
// Main thread only.

#include <string>

struct NearestAirportInfo {
    double latitude = 0.0, longitude = 0.0; // degrees
    float elevation = 0.0f;                 // metres
    std::string icao, name;
    // deg C: the region weather of the first level at or above the reference ground elevation.
    float groundLevelTemperature = 0.0f;
    float groundLevelDewpoint = 0.0f;
    // Metres above sea level: the forecast point's ground while live weather is on, else the
    // ground under the view.
    float referenceGroundElevation = 0.0f;
};
extern NearestAirportInfo nearestAirportInfo;

// Enable-time loop: every 10 s once the flight has run 3 s.
float nearestAirportFlightLoop(float, float, int, void*);

// For the full reset: every number 0, the identifier and name empty.
void resetNearestAirportForFullReset();
