// Simulated time: frame period, flight time, zulu and local time with the day wrap, the system
// clock, pause, and the sun's elevation that follows from them.

#include "host_state.h"

#include <cmath>
#include <stdexcept>

namespace simhost {

namespace {

constexpr double daySeconds = 86400.0;
constexpr double pi = 3.14159265358979323846;

// Looked up once by resetTime and used by every function below, so resetTime must run before any
// of them.
struct TimeRefs {
    Dataref *flightTime, *period, *zulu, *local, *day, *useSystem, *pausedRef, *sunPitch, *lat,
        *lon;
};
TimeRefs refs;

// Works for negatives too: -1 gives ((-1%365)+365)%365 = 364, and 365 gives 0.
int wrapDay(int day) {
    return ((day % 365) + 365) % 365;
}

// Keeps zulu time inside one day, moving the date across midnight either way.
void normalizeZulu() {
    World& w = world();
    // A non-finite zulu would make the day count below non-finite, so it restarts at 0.
    if (!std::isfinite(w.zulu)) {
        w.zulu = 0;
    }
    int day = static_cast<int>(modelGet(refs.day));
    // floor moves negative times back a day: zulu -10 gives days -1, zulu 86390 and the date one
    // day earlier; 90000 gives days 1 and zulu 3600.
    const double days = std::floor(w.zulu / daySeconds);
    if (days != 0) {
        w.zulu -= days * daySeconds;
        day = wrapDay(day + static_cast<int>(days));
        storeValue(*refs.day, 0, day);
    }
    storeValue(*refs.zulu, 0, w.zulu);
}

// Whole hours from the longitude, rounded: 8.55 degrees gives round(0.57) = 1, an offset of 3600
// s.
double timeZoneOffset() {
    return std::round(modelGet(refs.lon) / 15.0) * 3600.0;
}

void updateLocalTime() {
    // fmod keeps the sign, so zulu 1800 at longitude -75 gives -16200, moved to 70200.
    double local = std::fmod(world().zulu + timeZoneOffset(), daySeconds);
    if (local < 0) {
        local += daySeconds;
    }
    storeValue(*refs.local, 0, local);
}

// Solar elevation from the date, the time and the position; accurate to a degree or so.
double sunPitchDegrees() {
    const double lat = modelGet(refs.lat) * pi / 180.0;
    const double day = modelGet(refs.day);
    const double declination = -23.44 * pi / 180.0 * std::cos(2.0 * pi / 365.0 * (day + 10.0));
    // Solar noon falls where zulu hours plus longitude/15 reach 12, and each hour from it turns
    // the hour angle by 15 degrees.
    const double solarHours = world().zulu / 3600.0 + modelGet(refs.lon) / 15.0;
    const double hourAngle = (solarHours - 12.0) * 15.0 * pi / 180.0;
    const double s = std::sin(lat) * std::sin(declination) +
                     std::cos(lat) * std::cos(declination) * std::cos(hourAngle);
    // Clamping keeps asin defined when rounding pushes s just past 1 or -1.
    return std::asin(std::fmax(-1.0, std::fmin(1.0, s))) * 180.0 / pi;
}

} // namespace

void resetTime() {
    World& w = world();
    refs = {catalogueRef("sim/time/total_flight_time_sec"),
            catalogueRef("sim/time/framerate_period"),
            catalogueRef("sim/time/zulu_time_sec"),
            catalogueRef("sim/time/local_time_sec"),
            catalogueRef("sim/time/local_date_days"),
            catalogueRef("sim/time/use_system_time"),
            catalogueRef("sim/time/paused"),
            catalogueRef("sim/graphics/scenery/sun_pitch_degrees"),
            catalogueRef("sim/flightmodel/position/latitude"),
            catalogueRef("sim/flightmodel/position/longitude")};
    w.flightTime = modelGet(refs.flightTime);
    w.zulu = modelGet(refs.zulu);
    w.systemClockUtc = w.zulu;
    w.elapsed = 0;
    w.frame = 0;
    storeValue(*refs.period, 0, 1.0 / w.fps);
    refs.sunPitch->derived = true;
    refs.local->derived = false;
    // Writes to these datarefs move the world model rather than only the stored value.
    refs.flightTime->onWrite = [] { world().flightTime = modelGet(refs.flightTime); };
    refs.zulu->onWrite = [] {
        world().zulu = modelGet(refs.zulu);
        normalizeZulu();
        updateLocalTime();
    };
    refs.local->onWrite = [] {
        // A local time earlier than the offset makes zulu negative, and normalizeZulu then moves
        // the date back a day.
        world().zulu = modelGet(refs.local) - timeZoneOffset();
        normalizeZulu();
        updateLocalTime();
    };
    // A zero, negative or non-finite period leaves fps unchanged.
    refs.period->onWrite = [] {
        const double period = modelGet(refs.period);
        if (period > 0 && std::isfinite(period)) {
            world().fps = 1.0 / period;
        }
    };
    // Local time and sun pitch are both computed from zulu, so zulu is normalized first.
    normalizeZulu();
    updateLocalTime();
    modelSet(refs.sunPitch, sunPitchDegrees());
}

void advanceTime(double dt) {
    World& w = world();
    w.elapsed += dt;
    w.systemClockUtc += dt;
    if (w.systemClockUtc >= daySeconds) {
        w.systemClockUtc -= daySeconds;
    }
    if (!w.paused) {
        w.flightTime += dt;
        storeValue(*refs.flightTime, 0, w.flightTime);
    }
    if (modelGet(refs.useSystem) != 0) {
        // A system clock more than half a day behind zulu has wrapped: zulu 86390 with the clock
        // at 5 gives 43205 < 86390, so the date advances.
        if (w.systemClockUtc + daySeconds / 2 < w.zulu) { // the system clock passed midnight
            storeValue(*refs.day, 0, wrapDay(static_cast<int>(modelGet(refs.day)) + 1));
        }
        w.zulu = w.systemClockUtc;
        normalizeZulu();
    } else if (!w.paused) {
        w.zulu += dt;
        normalizeZulu();
    }
    updateLocalTime();
    // The period records the step actually taken, not 1/fps.
    storeValue(*refs.period, 0, dt);
    storeValue(*refs.pausedRef, 0, w.paused ? 1 : 0);
    modelSet(refs.sunPitch, sunPitchDegrees());
}

void setFps(double rate) {
    // Written as !(rate > 0) so that NaN is also rejected.
    if (!(rate > 0) || !std::isfinite(rate)) {
        throw std::invalid_argument("frame rate must be a positive number");
    }
    world().fps = rate;
    storeValue(*refs.period, 0, 1.0 / rate);
}

double fps() {
    return world().fps;
}

void setPaused(bool on) {
    world().paused = on;
    storeValue(*refs.pausedRef, 0, on ? 1 : 0);
}

bool paused() {
    return world().paused;
}

void setSystemClock(double utcSecondsOfDay) {
    // fmod keeps the sign, so -60 becomes 86340.
    double t = std::fmod(utcSecondsOfDay, daySeconds);
    world().systemClockUtc = t < 0 ? t + daySeconds : t;
}

} // namespace simhost
