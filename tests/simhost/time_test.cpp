/*
 * Tests the simulated clock datarefs at the default 30 frames per second, where each frame adds
 * 1/30 s. It covers zulu time wrapping at midnight and moving the date, how written times are
 * folded into the day, local time from the longitude, pause, system-time mode, the frame period,
 * and drift over a long run.
 */
#include "host_fixture.h"

#include "XPLMDataAccess.h"

#include <cmath>

namespace {

using SimulatedTime = HostTest;

double zulu() {
    return simhost::getValue("sim/time/zulu_time_sec");
}
double day() {
    return simhost::getValue("sim/time/local_date_days");
}

TEST_F(SimulatedTime, ZuluTimeWrapsAtMidnightAndMovesTheDate) {
    // 86399.9921875 is exactly representable as a float, so nothing is lost through the float
    // dataref.
    simhost::setValue("sim/time/zulu_time_sec", 86399.9921875); // a float
    const double startDay = day();
    simhost::runFrame();
    // 86399.9921875 plus one 1/30 s frame passes 86400 by about 0.0255 s, and the clock restarts
    // from there.
    EXPECT_NEAR(zulu(), 0.0078125 + 1.0 / 30 - 0.0156250, 1e-4);
    EXPECT_EQ(day(), startDay + 1);
}

TEST_F(SimulatedTime, WritesOfZuluTimeAreKeptInsideTheDay) {
    struct Case {
        float written;
        double stored;
        int dayChange;
    };
    // Each write is reduced modulo 86400 and the whole days are carried into the date: 90000 gives
    // 3600 and +1, -100 gives 86300 and -1, and 172900 gives 100 and +2.
    const Case cases[] = {
        {90000, 3600, 1}, {-100, 86300, -1}, {43200, 43200, 0}, {86400, 0, 1}, {172900, 100, 2}};
    for (const auto& c : cases) {
        simhost::reset();
        const double startDay = day();
        XPLMSetDataf(XPLMFindDataRef("sim/time/zulu_time_sec"), c.written);
        EXPECT_NEAR(zulu(), c.stored, 1e-3) << c.written;
        EXPECT_EQ(day(), startDay + c.dayChange) << c.written;
    }
}

TEST_F(SimulatedTime, LocalTimeFollowsZuluWithTheTimeZoneOfTheLongitude) {
    struct Case {
        double lon, zulu, local;
    };
    // The offset is whole hours from the longitude: 8.5° east gives +1 h (46800), and 75° west
    // gives -5 h, so 3600 wraps to 86400 - 14400.
    const Case cases[] = {{8.5, 43200, 46800}, {-75, 3600, 86400 - 14400}, {0, 100, 100}};
    for (const auto& c : cases) {
        simhost::reset();
        simhost::AircraftState s;
        s.lon = c.lon;
        simhost::setAircraft(s);
        simhost::setValue("sim/time/zulu_time_sec", c.zulu);
        EXPECT_NEAR(simhost::getValue("sim/time/local_time_sec"), c.local, 1e-3) << c.lon;
    }
    // Writing the local time moves zulu time.
    simhost::setValue("sim/time/local_time_sec", 200);
    // The last case left the longitude at 0, so a local time of 200 is also a zulu time of 200.
    EXPECT_NEAR(zulu(), 200, 1e-3);
}

TEST_F(SimulatedTime, PauseStopsFlightTimeClockAndAircraft) {
    simhost::AircraftState s;
    s.groundspeedKts = 200;
    simhost::setAircraft(s);
    simhost::runFrames(30);
    const double flight = simhost::getValue("sim/time/total_flight_time_sec");
    const double clock = zulu();
    const double lat = simhost::aircraft().lat;
    simhost::setPaused(true);
    simhost::runFrames(30);
    EXPECT_EQ(simhost::getValue("sim/time/total_flight_time_sec"), flight);
    EXPECT_EQ(zulu(), clock);
    EXPECT_EQ(simhost::aircraft().lat, lat);
    EXPECT_EQ(simhost::getValue("sim/time/paused"), 1);
    // Elapsed host time still counts paused frames: 60 frames at 1/30 s make 2.0 s.
    EXPECT_NEAR(simhost::elapsedSeconds(), 2.0, 1e-9);
}

TEST_F(SimulatedTime, UseSystemTimeFollowsTheSystemClockAndOverridesWrites) {
    simhost::setSystemClock(3600);
    simhost::setValue("sim/time/use_system_time", 1);
    simhost::runFrame();
    // The system clock of 3600 s plus one frame.
    EXPECT_NEAR(zulu(), 3600 + 1.0 / 30, 1e-3);
    XPLMSetDataf(XPLMFindDataRef("sim/time/zulu_time_sec"), 50000);
    simhost::runFrame();
    // The write of 50000 was overridden, and the clock only moved one more frame along the system
    // clock.
    EXPECT_NEAR(zulu(), 3600 + 2.0 / 30, 1e-3);
    // Off again, the clock runs on from wherever it was put.
    simhost::setValue("sim/time/use_system_time", 0);
    XPLMSetDataf(XPLMFindDataRef("sim/time/zulu_time_sec"), 50000);
    simhost::runFrames(30);
    // 50000 plus 30 frames of 1/30 s gives 50001.
    EXPECT_NEAR(zulu(), 50001, 1e-2);
}

TEST_F(SimulatedTime, TheFramePeriodFollowsTheFrameRate) {
    EXPECT_FLOAT_EQ(XPLMGetDataf(XPLMFindDataRef("sim/time/framerate_period")), 1.0f / 30.0f);
    simhost::setValue("sim/time/framerate_period", 0.05);
    // A period of 0.05 s is 20 frames per second, so 20 frames add 1.0 s of flight time.
    EXPECT_NEAR(simhost::fps(), 20.0, 1e-5);
    simhost::runFrames(20);
    EXPECT_NEAR(simhost::getValue("sim/time/total_flight_time_sec"), 1.0, 1e-6);
}

TEST_F(SimulatedTime, ATenMinuteFlightKeepsExactTime) {
    simhost::runSeconds(600);
    // 600 s at 30 fps is 18000 frames, and zulu time moves from 43200 to 43800.
    EXPECT_EQ(simhost::frameNumber(), 18000);
    EXPECT_NEAR(simhost::getValue("sim/time/total_flight_time_sec"), 600.0, 1e-3);
    EXPECT_NEAR(zulu(), 43800.0, 1e-2);
}

} // namespace
