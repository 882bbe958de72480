#pragma once
// The airport nearest to the aircraft, with the ground level the weather code stands on: the
// reference ground elevation and the simulator's temperature and dew point at the weather level
// that holds it. Main thread only; refreshed every 10 s once the warm-up has passed.

#include <array>

struct NearestAirportInfo {
    float latitude = 0.0f;  // degrees
    float longitude = 0.0f; // degrees
    float elevation = 0.0f; // metres, as the navigation data gives it
    char id[32] = {};       // ICAO identifier, zero-terminated
    // deg C: the region temperature and dew point of the level holding referenceGroundElevation.
    float groundLevelTemperature = 0.0f;
    float groundLevelDewpoint = 0.0f;
    char name[256] = {}; // zero-terminated
    // Metres above sea level: the forecast point's ground while live weather is on, else the
    // ground under the view.
    float referenceGroundElevation = 0.0f;
};
extern NearestAirportInfo nearestAirportInfo;

// Enable-time loop: every frame until the flight has run 3 s, then every 10 s, refreshing the
// record once the warm-up has passed.
float nearestAirportFlightLoop(float, float, int, void*);

// Fills nearestAirportInfo from the navigation data and the live snapshot.
void refreshNearestAirport();

// The weather level (0..12) whose altitude band holds elevation: 0 when levelAltitudes[0] is at or
// above it, else the first k with levelAltitudes[k-1] < elevation <= levelAltitudes[k], else 12
// when it lies above levelAltitudes[12]; -1 when none does (altitudes not ascending).
int groundLevelIndex(const std::array<float, 13>& levelAltitudes, float elevation);

// For the full reset: every number 0, the identifier and name empty.
void resetNearestAirportForFullReset();
