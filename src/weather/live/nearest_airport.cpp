// The nearest airport, as far as it stands so far.

#include "weather/live/nearest_airport.h"

#include "simdata/simdata.h"

NearestAirportInfo nearestAirportInfo;

float nearestAirportFlightLoop(float, float, int, void*) {
    if (flightTimeSeconds() <= 3.0f) {
        return -1.0f;
    }
    return 10.0f;
}

void resetNearestAirportForFullReset() {
    nearestAirportInfo = NearestAirportInfo{};
}
