// The aircraft: position, velocity and elevation, moved every frame along its track, and the
// local coordinates that XPLMLocalToWorld and XPLMWorldToLocal convert.

#include "host_state.h"

#include "XPLMGraphics.h"

#include <cmath>

namespace simhost {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double deg = pi / 180.0;
constexpr double earthRadius = 6378145.0;
constexpr double knots = 0.514444;          // m/s per knot
constexpr double feetPerMinute = 0.00508;   // m/s per ft/min
constexpr double recentreDistance = 100000; // m from the reference point, as the simulator shifts

struct AircraftRefs {
    Dataref *lat, *lon, *elevation, *x, *y, *z, *vx, *vy, *vz, *groundspeed, *hpath, *psi, *agl,
        *viewMsl, *viewAgl;
};
AircraftRefs refs;

void toLocal(double lat, double lon, double alt, double& x, double& y, double& z) {
    const World& w = world();
    x = (lon - w.refLon) * deg * earthRadius * std::cos(w.refLat * deg);
    y = alt;
    z = -(lat - w.refLat) * deg * earthRadius;
}

void toWorld(double x, double y, double z, double& lat, double& lon, double& alt) {
    const World& w = world();
    lat = w.refLat - z / (earthRadius * deg);
    const double c = std::cos(w.refLat * deg);
    lon = w.refLon + (c > 1e-9 ? x / (earthRadius * deg * c) : 0.0);
    alt = y;
}

double wrapLon(double lon) {
    lon = std::fmod(lon + 180.0, 360.0);
    return (lon < 0 ? lon + 360.0 : lon) - 180.0;
}

// Rewrites every value that follows from the position and velocity.
void publish() {
    World& w = world();
    const double lat = modelGet(refs.lat), lon = modelGet(refs.lon);
    const double alt = modelGet(refs.elevation);
    double x, y, z;
    toLocal(lat, lon, alt, x, y, z);
    if (std::fabs(x) > recentreDistance || std::fabs(z) > recentreDistance) {
        w.refLat = lat;
        w.refLon = lon;
        toLocal(lat, lon, alt, x, y, z);
    }
    storeValue(*refs.x, 0, x);
    storeValue(*refs.y, 0, y);
    storeValue(*refs.z, 0, z);
    storeValue(*refs.vx, 0, w.groundspeed * std::sin(w.track * deg));
    storeValue(*refs.vy, 0, w.verticalSpeed);
    storeValue(*refs.vz, 0, -w.groundspeed * std::cos(w.track * deg));
    storeValue(*refs.groundspeed, 0, w.groundspeed);
    storeValue(*refs.hpath, 0, w.track);
    storeValue(*refs.psi, 0, w.track);
    const double agl = std::fmax(0.0, alt - w.groundElevation);
    modelSet(refs.agl, agl);
    modelSet(refs.viewMsl, alt);
    modelSet(refs.viewAgl, agl);
}

void setPosition(double lat, double lon, double alt) {
    storeValue(*refs.lat, 0, std::fmax(-89.999, std::fmin(89.999, lat)));
    storeValue(*refs.lon, 0, wrapLon(lon));
    storeValue(*refs.elevation, 0, alt);
}

// A write to the velocity in local coordinates changes the ground speed, track and climb.
void velocityWritten() {
    World& w = world();
    const double vx = modelGet(refs.vx), vz = modelGet(refs.vz);
    w.groundspeed = std::hypot(vx, vz);
    if (w.groundspeed > 0) {
        w.track = std::fmod(std::atan2(vx, -vz) / deg + 360.0, 360.0);
    }
    w.verticalSpeed = modelGet(refs.vy);
    publish();
}

// A write to the local position moves the aircraft there.
void localWritten() {
    double lat, lon, alt;
    toWorld(modelGet(refs.x), modelGet(refs.y), modelGet(refs.z), lat, lon, alt);
    setPosition(lat, lon, alt);
    publish();
}

} // namespace

void resetAircraft() {
    World& w = world();
    refs = {catalogueRef("sim/flightmodel/position/latitude"),
            catalogueRef("sim/flightmodel/position/longitude"),
            catalogueRef("sim/flightmodel/position/elevation"),
            catalogueRef("sim/flightmodel/position/local_x"),
            catalogueRef("sim/flightmodel/position/local_y"),
            catalogueRef("sim/flightmodel/position/local_z"),
            catalogueRef("sim/flightmodel/position/local_vx"),
            catalogueRef("sim/flightmodel/position/local_vy"),
            catalogueRef("sim/flightmodel/position/local_vz"),
            catalogueRef("sim/flightmodel/position/groundspeed"),
            catalogueRef("sim/flightmodel/position/hpath"),
            catalogueRef("sim/flightmodel/position/psi"),
            catalogueRef("sim/flightmodel/position/y_agl"),
            catalogueRef("sim/graphics/view/view_elevation_msl_mtrs"),
            catalogueRef("sim/graphics/view/view_elevation_agl_mtrs")};
    w.refLat = modelGet(refs.lat);
    w.refLon = modelGet(refs.lon);
    w.groundspeed = modelGet(refs.groundspeed);
    w.track = modelGet(refs.hpath);
    w.verticalSpeed = 0;
    w.groundElevation = modelGet(refs.elevation) - modelGet(refs.agl);
    for (Dataref* ref : {refs.agl, refs.viewMsl, refs.viewAgl}) {
        ref->derived = true;
    }
    refs.lat->onWrite = refs.lon->onWrite = refs.elevation->onWrite = [] { publish(); };
    refs.x->onWrite = refs.y->onWrite = refs.z->onWrite = [] { localWritten(); };
    refs.vx->onWrite = refs.vy->onWrite = refs.vz->onWrite = [] { velocityWritten(); };
    refs.groundspeed->onWrite = [] {
        world().groundspeed = modelGet(refs.groundspeed);
        publish();
    };
    refs.hpath->onWrite = [] {
        world().track = modelGet(refs.hpath);
        publish();
    };
    publish();
}

void advanceAircraft(double dt) {
    World& w = world();
    if (w.paused || (w.groundspeed == 0 && w.verticalSpeed == 0)) {
        return;
    }
    const double lat = modelGet(refs.lat), lon = modelGet(refs.lon);
    const double north = w.groundspeed * std::cos(w.track * deg) * dt;
    const double east = w.groundspeed * std::sin(w.track * deg) * dt;
    const double c = std::fmax(1e-6, std::cos(lat * deg));
    setPosition(lat + north / (earthRadius * deg), lon + east / (earthRadius * deg * c),
                modelGet(refs.elevation) + w.verticalSpeed * dt);
    publish();
}

void setAircraft(const AircraftState& state) {
    World& w = world();
    w.groundspeed = state.groundspeedKts * knots;
    w.track = std::fmod(std::fmod(state.trackDeg, 360.0) + 360.0, 360.0);
    w.verticalSpeed = state.verticalSpeedFpm * feetPerMinute;
    w.groundElevation = state.groundElevationM;
    setPosition(state.lat, state.lon, state.elevationM);
    w.refLat = modelGet(refs.lat);
    w.refLon = modelGet(refs.lon);
    publish();
}

AircraftState aircraft() {
    const World& w = world();
    AircraftState s;
    s.lat = modelGet(refs.lat);
    s.lon = modelGet(refs.lon);
    s.elevationM = modelGet(refs.elevation);
    s.groundspeedKts = w.groundspeed / knots;
    s.trackDeg = w.track;
    s.verticalSpeedFpm = w.verticalSpeed / feetPerMinute;
    s.groundElevationM = w.groundElevation;
    return s;
}

} // namespace simhost

using namespace simhost;

XPLM_API void XPLMWorldToLocal(double inLatitude, double inLongitude, double inAltitude,
                               double* outX, double* outY, double* outZ) {
    if (!onMainThread("XPLMWorldToLocal")) {
        return;
    }
    double x, y, z;
    toLocal(inLatitude, inLongitude, inAltitude, x, y, z);
    if (outX) {
        *outX = x;
    }
    if (outY) {
        *outY = y;
    }
    if (outZ) {
        *outZ = z;
    }
}

XPLM_API void XPLMLocalToWorld(double inX, double inY, double inZ, double* outLatitude,
                               double* outLongitude, double* outAltitude) {
    if (!onMainThread("XPLMLocalToWorld")) {
        return;
    }
    double lat, lon, alt;
    toWorld(inX, inY, inZ, lat, lon, alt);
    if (outLatitude) {
        *outLatitude = lat;
    }
    if (outLongitude) {
        *outLongitude = wrapLon(lon);
    }
    if (outAltitude) {
        *outAltitude = alt;
    }
}
