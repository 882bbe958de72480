/*
 * Tracks the airport nearest the aircraft and the temperature and dewpoint at the reference ground
 * level. After the warm-up, a flight loop calls refreshNearestAirport every 10 seconds. That call
 * asks the navigation database for the nearest airport, then picks the weather level holding the
 * ground elevation and copies that level's values.
 */
#include "weather/live/nearest_airport.h"

#include "XPLMNavigation.h"
#include "core/core.h"
#include "settings/settings.h"
#include "simdata/simdata.h"
#include "weather/live/live_weather_state.h"

#include <cstring>

NearestAirportInfo nearestAirportInfo;

namespace {

// Copies the whole buffer, then forces a terminator, so the record stays terminated even when the
// SDK filled the buffer to its end.
template <std::size_t N> void copyTerminated(char (&to)[N], const char (&from)[N]) {
    std::memcpy(to, from, N);
    to[N - 1] = '\0';
}

// An empty database (or one with no airport) answers no airport: the record then names none
// rather than keeping one the aircraft has long left.
void findNearestAirport(NearestAirportInfo& info) {
    float latitude = liveSnapshot.latitude;
    float longitude = liveSnapshot.longitude;
    const XPLMNavRef airport =
        XPLMFindNavAid(nullptr, nullptr, &latitude, &longitude, nullptr, xplm_Nav_Airport);
    float airportLatitude = 0.0f, airportLongitude = 0.0f, height = 0.0f;
    // Zeroed buffers, so a lookup that finds no airport leaves an empty id and name.
    char id[sizeof info.id] = {};
    char name[sizeof info.name] = {};
    if (airport != XPLM_NAV_NOT_FOUND) {
        XPLMGetNavAidInfo(airport, nullptr, &airportLatitude, &airportLongitude, &height, nullptr,
                          nullptr, id, name, nullptr);
    }
    info.latitude = airportLatitude;
    info.longitude = airportLongitude;
    info.elevation = height;
    copyTerminated(info.id, id);
    copyTerminated(info.name, name);
}

} // namespace

// Returns the first level whose altitude is at or above elevation, and 12 above the top level. For
// example, with altitudes 0, 500, 1000 and elevation 700, the result is 2. It returns -1 only when
// no test holds, as with a NaN elevation.
int groundLevelIndex(const std::array<float, 13>& levelAltitudes, float elevation) {
    if (levelAltitudes[0] >= elevation) {
        return 0;
    }
    for (int k = 1; k < 13; ++k) {
        if (levelAltitudes[k - 1] < elevation && elevation <= levelAltitudes[k]) {
            return k;
        }
    }
    if (elevation > levelAltitudes[12]) {
        return 12;
    }
    return -1;
}

void refreshNearestAirport() {
    CLM_REQUIRE_MAIN_THREAD("refreshNearestAirport");
    NearestAirportInfo& info = nearestAirportInfo;
    findNearestAirport(info);
    // With live weather on, the decoded forecast point elevation is used; otherwise, the ground
    // below the view point (MSL minus AGL).
    info.referenceGroundElevation =
        settingsValues.LiveWeatherSwitch == 1
            ? liveWeatherState.forecastPointElevation
            : liveSnapshot.view_elevation_msl_mtrs - liveSnapshot.view_elevation_agl_mtrs;
    const int level = groundLevelIndex(liveSnapshot.region_temperature_altitude_msl_m,
                                       info.referenceGroundElevation);
    // On -1, the previous temperature and dewpoint are kept.
    if (level >= 0) {
        info.groundLevelTemperature = liveSnapshot.region_temperatures_aloft_deg_c[level];
        info.groundLevelDewpoint = liveSnapshot.region_dewpoint_deg_c[level];
    }
}

float nearestAirportFlightLoop(float, float, int, void*) {
    if (flightTimeSeconds() <= 3.0f) {
        // A negative return asks X-Plane to call again after that many flight loops, here the next
        // frame.
        return -1.0f;
    }
    if (liveSnapshot.total_flight_time_sec > warmUpDelay &&
        pluginState.startupCountdown > warmUpDelay) {
        refreshNearestAirport();
    }
    // A positive return is seconds until the next call.
    return 10.0f;
}

void resetNearestAirportForFullReset() {
    nearestAirportInfo = NearestAirportInfo{};
}
