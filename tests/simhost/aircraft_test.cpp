/*
 * Drives the simulated aircraft with the host's state setters and frame runner, then checks the
 * position datarefs against one another. Latitude and longitude are compared with local x/y/z
 * through XPLMLocalToWorld, and the local velocity with ground speed and track. Writes to the
 * local position or velocity must carry back onto the aircraft state. Tests that loop over cases
 * call simhost::reset first, so one case's position and reference point cannot leak into the next.
 * The aircraft weather values are checked after runFrame, which is when they are seen to follow
 * what was written to the region.
 */
#include "host_fixture.h"

#include "XPLMDataAccess.h"
#include "XPLMGraphics.h"

#include <cmath>

namespace {

using Aircraft = HostTest;

// Degrees-to-radians factor and the sphere radius in metres that the tests use to turn angles into
// ground distance; one degree of arc is earthRadius * deg, about 111,319 m.
constexpr double deg = 3.14159265358979323846 / 180.0;
constexpr double earthRadius = 6378145.0;

double value(const char* name) {
    return simhost::getValue(name);
}

// Converts the published local position back to world coordinates and requires it to land on the
// published latitude, longitude and elevation, which holds only if the host keeps both sets in
// step, including after it moves the local reference point.
void expectLocalMatchesWorld() {
    double lat = 0, lon = 0, alt = 0;
    XPLMLocalToWorld(value("sim/flightmodel/position/local_x"),
                     value("sim/flightmodel/position/local_y"),
                     value("sim/flightmodel/position/local_z"), &lat, &lon, &alt);
    EXPECT_NEAR(lat, value("sim/flightmodel/position/latitude"), 1e-9);
    EXPECT_NEAR(lon, value("sim/flightmodel/position/longitude"), 1e-9);
    EXPECT_NEAR(alt, value("sim/flightmodel/position/elevation"), 1e-6);
}

TEST_F(Aircraft, MovesAlongItsTrackAtItsGroundSpeed) {
    struct Case {
        double lat, track, dLatDeg, dLonDeg;
    };
    // 100 kts is 51.4444 m/s, so a minute covers 3086.66 m; dividing by the metres per degree
    // gives arc, about 0.02773 degree.
    const double metres = 100 * 0.514444 * 60; // 100 kts for one minute
    const double arc = metres / (earthRadius * deg);
    // At 60 degrees latitude a degree of longitude is half as long (cos 60 = 0.5), so flying west
    // the same distance changes longitude by -2 * arc; tracks 0 and 180 change only latitude, 90
    // and 270 only longitude.
    const Case cases[] = {
        {0, 90, 0, arc}, {0, 0, arc, 0}, {60, 270, 0, -2 * arc}, {10, 180, -arc, 0}};
    for (const auto& c : cases) {
        simhost::reset();
        simhost::AircraftState s;
        s.lat = c.lat;
        s.lon = 10;
        s.groundspeedKts = 100;
        s.trackDeg = c.track;
        simhost::setAircraft(s);
        simhost::runSeconds(60);
        const auto now = simhost::aircraft();
        // 1e-4 degree is about 11 m of latitude; the track printed on failure tells the cases
        // apart.
        EXPECT_NEAR(now.lat - c.lat, c.dLatDeg, 1e-4) << c.track;
        EXPECT_NEAR(now.lon - 10, c.dLonDeg, 1e-4) << c.track;
        // The horizontal local velocity is x (east) and z (south); its length must equal 100 kts
        // in m/s whatever the track, and the vertical component is left out.
        EXPECT_NEAR(std::hypot(value("sim/flightmodel/position/local_vx"),
                               value("sim/flightmodel/position/local_vz")),
                    100 * 0.514444, 1e-3);
        expectLocalMatchesWorld();
    }
}

TEST_F(Aircraft, LocalCoordinatesPointEastUpSouthAndStayConsistentFarAway) {
    simhost::AircraftState s;
    s.lat = 45;
    s.lon = 7;
    s.groundspeedKts = 600;
    s.trackDeg = 135; // south-east
    simhost::setAircraft(s);
    simhost::runSeconds(10);
    // Local x grows east and local z grows south, so a south-east track makes both positive after
    // 10 s.
    EXPECT_GT(value("sim/flightmodel/position/local_x"), 0);
    EXPECT_GT(value("sim/flightmodel/position/local_z"), 0);
    // Far from the reference point the simulator moves it; positions stay consistent.
    simhost::runSeconds(600);
    // After 610 s at 600 kts the aircraft is about 188 km from its start, some 133 km of it east;
    // local_x staying within about 100 km shows the reference point was moved under it.
    EXPECT_LT(std::fabs(value("sim/flightmodel/position/local_x")), 100001);
    expectLocalMatchesWorld();
    double x, y, z, lat, lon, alt;
    // A round trip from world to local and back, for a point away from the aircraft, must
    // reproduce it to 1e-9, so both conversions use the same current reference point.
    XPLMWorldToLocal(44.5, 7.5, 300, &x, &y, &z);
    XPLMLocalToWorld(x, y, z, &lat, &lon, &alt);
    EXPECT_NEAR(lat, 44.5, 1e-9);
    EXPECT_NEAR(lon, 7.5, 1e-9);
    EXPECT_NEAR(alt, 300, 1e-9);
}

// A plug-in predicts where the aircraft will be by carrying its local position along its local
// velocity and converting back: that point must be where the host then flies it, also across the
// moves of the reference point and at high latitude.
TEST_F(Aircraft, PositionPredictedFromTheLocalVelocityIsWhereTheAircraftWillBe) {
    struct Case {
        double lat, lon, track, knots, seconds;
    };
    // Four cases start near one airport at different tracks, speeds and horizons; the others cover
    // the southern hemisphere, a high latitude of 65 degrees, and a track across the 180 degree
    // meridian.
    const Case cases[] = {
        {47.458056, 8.548056, 0, 250, 600},
        {47.458056, 8.548056, 90, 250, 600},
        {47.458056, 8.548056, 225, 480, 600},
        {47.458056, 8.548056, 45, 480, 1800},
        {-33.9, 151.2, 135, 300, 900},
        {65.0, -20.0, 60, 450, 300},
        {0.0, 179.9, 80, 400, 60},
    };
    for (const Case& c : cases) {
        simhost::reset();
        simhost::AircraftState s;
        s.lat = c.lat;
        s.lon = c.lon;
        s.trackDeg = c.track;
        s.groundspeedKts = c.knots;
        simhost::setAircraft(s);
        simhost::runSeconds(30); // under way, the reference point already behind
        // The prediction is a straight line in the local frame: position plus velocity times the
        // horizon, on each of the three axes.
        const double x = value("sim/flightmodel/position/local_x") +
                         value("sim/flightmodel/position/local_vx") * c.seconds;
        const double y = value("sim/flightmodel/position/local_y") +
                         value("sim/flightmodel/position/local_vy") * c.seconds;
        const double z = value("sim/flightmodel/position/local_z") +
                         value("sim/flightmodel/position/local_vz") * c.seconds;
        double lat = 0, lon = 0, alt = 0;
        XPLMLocalToWorld(x, y, z, &lat, &lon, &alt);
        // The host runs whole frames, so the time actually flown can exceed the seconds asked for;
        // it is measured rather than assumed.
        const double start = simhost::elapsedSeconds();
        simhost::runSeconds(c.seconds);
        const double flown = simhost::elapsedSeconds() - start;
        const simhost::AircraftState now = simhost::aircraft();
        // The frames end on a frame boundary: allow the distance of one frame. The point on the
        // tangent falls short of the arc flown by d^3 / 3R^2 (0.7 km of 444 km); beyond that,
        // 0.05 % of the way.
        const double metres = c.knots * 0.514444 * c.seconds;
        // For 250 kts over 600 s the way is 77,167 m. That gives 3.8 m of tangent shortfall plus
        // 38.6 m of proportional slack, plus one frame's travel if the run overshot.
        const double allowed = c.knots * 0.514444 * (flown - c.seconds) +
                               metres * metres * metres / (3 * earthRadius * earthRadius) +
                               0.0005 * metres;
        // Latitude difference turned into metres north on the same sphere.
        const double north = (now.lat - lat) * deg * earthRadius;
        double dLon = now.lon - lon;
        // Wraps the longitude difference into -180..180: with a prediction at 179.95 and the
        // aircraft at -179.8, the raw -359.75 becomes 0.25 degree.
        dLon -= 360.0 * std::round(dLon / 360.0);
        // A degree of longitude shrinks with the cosine of latitude, taken here at the aircraft's
        // current latitude.
        const double east = dLon * deg * earthRadius * std::cos(now.lat * deg);
        EXPECT_LT(std::hypot(north, east), allowed)
            << c.lat << " " << c.lon << " track " << c.track << " for " << c.seconds << " s";
    }
}

TEST_F(Aircraft, WritingTheLocalPositionOrVelocityMovesTheAircraft) {
    // Local x points east, so writing 1000 m must raise the longitude past 8.548056.
    XPLMSetDatad(XPLMFindDataRef("sim/flightmodel/position/local_x"), 1000);
    EXPECT_GT(simhost::aircraft().lon, 8.548056);
    expectLocalMatchesWorld();
    // North of the reference point's frame; 1 km east of it, the meridian leans by 0.01 degree.
    XPLMSetDataf(XPLMFindDataRef("sim/flightmodel/position/local_vz"), -50);
    // Local z points south, so -50 m/s is 50 m/s northward: 50 / 0.514444 = 97.19 kts on a track
    // of about 0 degrees.
    EXPECT_NEAR(simhost::aircraft().groundspeedKts, 50 / 0.514444, 1e-3);
    EXPECT_NEAR(simhost::aircraft().trackDeg, 0, 0.02);
}

TEST_F(Aircraft, ViewElevationsFollowTheAircraftUnlessTheHostPinsThem) {
    simhost::AircraftState s;
    s.elevationM = 800;
    s.groundElevationM = 300;
    simhost::setAircraft(s);
    // The view elevations follow the aircraft as soon as it is set: MSL is the aircraft's 800 m
    // and AGL is 800 - 300 = 500.
    EXPECT_EQ(value("sim/graphics/view/view_elevation_msl_mtrs"), 800);
    EXPECT_EQ(value("sim/graphics/view/view_elevation_agl_mtrs"), 500);
    // Once the host sets the AGL value itself, later frames leave it at 5 instead of recomputing
    // 500.
    simhost::setValue("sim/graphics/view/view_elevation_agl_mtrs", 5);
    simhost::runFrame();
    EXPECT_EQ(value("sim/graphics/view/view_elevation_agl_mtrs"), 5);
}

TEST_F(Aircraft, AircraftWeatherFollowsWhatIsWrittenToTheRegion) {
    // Region wind speeds of 0..12 m/s, one for each level of the 13-element array.
    float speeds[13];
    for (int i = 0; i < 13; ++i) {
        speeds[i] = static_cast<float>(i);
    }
    XPLMSetDatavf(XPLMFindDataRef("sim/weather/region/wind_speed_msc"), speeds, 0, 13);
    XPLMSetDataf(XPLMFindDataRef("sim/weather/region/visibility_reported_sm"), 3);
    simhost::runFrame();
    // Level 10 holds 10 m/s, which the aircraft array reports as 10 / 0.514444 = 19.43844 kts,
    // while the region array keeps the m/s value written.
    EXPECT_NEAR(simhost::getValue("sim/weather/aircraft/wind_speed_kts", 10), 19.43844, 1e-4);
    EXPECT_FLOAT_EQ(XPLMGetDataf(XPLMFindDataRef("sim/weather/aircraft/visibility_reported_sm")),
                    3.0f);
    EXPECT_EQ(simhost::getValue("sim/weather/region/wind_speed_msc", 10), 10);
    // Below the lowest level the ambient temperature is the lowest level's.
    simhost::AircraftState s;
    // At elevation 0 the ambient temperature must equal level 0 of the region, and the current
    // barometer must equal the region's QNH.
    s.elevationM = 0;
    simhost::setAircraft(s);
    simhost::runFrame();
    EXPECT_EQ(simhost::getValue("sim/weather/aircraft/temperature_ambient_deg_c"),
              simhost::getValue("sim/weather/region/temperatures_aloft_deg_c", 0));
    EXPECT_NEAR(simhost::getValue("sim/weather/aircraft/barometer_current_pas"),
                simhost::getValue("sim/weather/region/qnh_pas"), 1e-3);
}

} // namespace
