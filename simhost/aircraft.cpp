// The aircraft: position, velocity and elevation, moved every frame along the great circle of its
// track, and the local coordinates that XPLMLocalToWorld and XPLMWorldToLocal convert.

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

// Local coordinates are a flat frame tangent to the sphere at the reference point: x east, y up,
// z south, in metres, as the simulator's OpenGL frame. A straight line in it stays straight when
// the reference point moves, so a position carried along the velocity lands where the aircraft,
// flying its great circle, will be.
struct Vec3 {
    double x, y, z;
};
Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator*(double k, Vec3 a) {
    return {k * a.x, k * a.y, k * a.z};
}
double dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Earth-centred coordinates of a point at an altitude above the sphere.
Vec3 earthCentred(double lat, double lon, double alt) {
    const double r = earthRadius + alt;
    return {r * std::cos(lat * deg) * std::cos(lon * deg),
            r * std::cos(lat * deg) * std::sin(lon * deg), r * std::sin(lat * deg)};
}

// East, north and up at a point of the sphere.
struct Basis {
    Vec3 east, north, up;
};
Basis basisAt(double lat, double lon) {
    const double sf = std::sin(lat * deg), cf = std::cos(lat * deg);
    const double sl = std::sin(lon * deg), cl = std::cos(lon * deg);
    return {{-sl, cl, 0.0}, {-sf * cl, -sf * sl, cf}, {cf * cl, cf * sl, sf}};
}

void toLocal(double lat, double lon, double alt, double& x, double& y, double& z) {
    const World& w = world();
    const Basis b = basisAt(w.refLat, w.refLon);
    const Vec3 d = earthCentred(lat, lon, alt) - earthCentred(w.refLat, w.refLon, 0.0);
    x = dot(d, b.east);
    y = dot(d, b.up);
    z = -dot(d, b.north);
}

void toWorld(double x, double y, double z, double& lat, double& lon, double& alt) {
    const World& w = world();
    const Basis b = basisAt(w.refLat, w.refLon);
    const Vec3 p = earthCentred(w.refLat, w.refLon, 0.0) + x * b.east + y * b.up + (-z) * b.north;
    const double r = std::sqrt(dot(p, p));
    lat = std::asin(std::fmax(-1.0, std::fmin(1.0, p.z / r))) / deg;
    lon = std::atan2(p.y, p.x) / deg;
    alt = r - earthRadius;
}

// The aircraft's velocity in local coordinates: along its track at its ground speed, tangent to
// the sphere where it is, seen from the reference point's frame.
void localVelocity(double lat, double lon, double& vx, double& vy, double& vz) {
    const World& w = world();
    const Basis a = basisAt(lat, lon);
    const Vec3 v = (w.groundspeed * std::sin(w.track * deg)) * a.east +
                   (w.groundspeed * std::cos(w.track * deg)) * a.north + w.verticalSpeed * a.up;
    const Basis r = basisAt(w.refLat, w.refLon);
    vx = dot(v, r.east);
    vy = dot(v, r.up);
    vz = -dot(v, r.north);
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
    double vx, vy, vz;
    localVelocity(lat, lon, vx, vy, vz);
    storeValue(*refs.vx, 0, vx);
    storeValue(*refs.vy, 0, vy);
    storeValue(*refs.vz, 0, vz);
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
    const Basis r = basisAt(w.refLat, w.refLon);
    const Vec3 v =
        modelGet(refs.vx) * r.east + modelGet(refs.vy) * r.up + (-modelGet(refs.vz)) * r.north;
    const Basis a = basisAt(modelGet(refs.lat), modelGet(refs.lon));
    const double east = dot(v, a.east), north = dot(v, a.north);
    w.groundspeed = std::hypot(east, north);
    if (w.groundspeed > 0) {
        w.track = std::fmod(std::atan2(east, north) / deg + 360.0, 360.0);
    }
    w.verticalSpeed = dot(v, a.up);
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
    // Along the great circle of the track; the track turns as the circle does.
    const double f1 = modelGet(refs.lat) * deg, l1 = modelGet(refs.lon) * deg;
    const double t = w.track * deg;
    const double a = w.groundspeed * dt / earthRadius;
    const double f2 =
        std::asin(std::fmax(-1.0, std::fmin(1.0, std::sin(f1) * std::cos(a) +
                                                     std::cos(f1) * std::sin(a) * std::cos(t))));
    const double l2 = l1 + std::atan2(std::sin(t) * std::sin(a) * std::cos(f1),
                                      std::cos(a) - std::sin(f1) * std::sin(f2));
    if (w.groundspeed > 0) {
        const double back = std::atan2(std::sin(l1 - l2) * std::cos(f1),
                                       std::cos(f2) * std::sin(f1) -
                                           std::sin(f2) * std::cos(f1) * std::cos(l1 - l2));
        w.track = std::fmod(back / deg + 180.0 + 360.0, 360.0);
    }
    setPosition(f2 / deg, l2 / deg, modelGet(refs.elevation) + w.verticalSpeed * dt);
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
