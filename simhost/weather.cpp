// Weather: the aircraft weather follows the region weather (which plug-ins write) every frame,
// read at the aircraft's position, so that what a plug-in writes can be read back both ways.

#include "host_state.h"

#include <algorithm>
#include <cmath>

namespace simhost {

namespace {

// Scale for the pairings whose source and target names differ in speed unit: a region value of 10
// becomes 19.43844 in the aircraft dataref.
constexpr double knotsPerMs = 1.943844;

struct Copy {
    const char* from;
    const char* to;
    double scale;
};
// Each pairing has updateWeather multiply every element of from by scale into to.
const Copy copies[] = {
    {"sim/weather/region/cloud_base_msl_m", "sim/weather/aircraft/cloud_base_msl_m", 1},
    {"sim/weather/region/cloud_coverage_percent", "sim/weather/aircraft/cloud_coverage_percent", 1},
    {"sim/weather/region/cloud_tops_msl_m", "sim/weather/aircraft/cloud_tops_msl_m", 1},
    {"sim/weather/region/cloud_type", "sim/weather/aircraft/cloud_type", 1},
    {"sim/weather/region/dewpoint_deg_c", "sim/weather/aircraft/dewpoint_deg_c", 1},
    {"sim/weather/region/shear_direction_degt", "sim/weather/aircraft/shear_direction_degt", 1},
    {"sim/weather/region/shear_speed_msc", "sim/weather/aircraft/shear_speed_kts", knotsPerMs},
    {"sim/weather/region/temperatures_aloft_deg_c", "sim/weather/aircraft/temperatures_aloft_deg_c",
     1},
    {"sim/weather/region/turbulence", "sim/weather/aircraft/turbulence", 1},
    {"sim/weather/region/wind_altitude_msl_m", "sim/weather/aircraft/wind_altitude_msl_m", 1},
    {"sim/weather/region/wind_direction_degt", "sim/weather/aircraft/wind_direction_degt", 1},
    {"sim/weather/region/wind_speed_msc", "sim/weather/aircraft/wind_speed_kts", knotsPerMs},
    {"sim/weather/region/visibility_reported_sm", "sim/weather/aircraft/visibility_reported_sm", 1},
    {"sim/weather/region/rain_percent", "sim/weather/aircraft/precipitation_on_aircraft_ratio", 1},
};
// Number of pairings, so refs.from and refs.to hold one pointer per copies entry at the same
// index.
constexpr int copyCount = sizeof(copies) / sizeof(copies[0]);

struct WeatherRefs {
    Dataref* from[copyCount];
    Dataref* to[copyCount];
    Dataref *levelAltitudes, *levelTemperatures, *dewpoints, *qnh, *elevation, *ambient, *barometer,
        *humidity;
};
// Pointers looked up by resetWeather; updateWeather dereferences them without checking, so
// resetWeather must run first.
WeatherRefs refs;

// Linear in altitude between the two levels around it, held at the ends.
double atAltitude(const Dataref* altitudes, const Dataref* values, double altitude) {
    // n is the shorter array, so a level without a value is ignored. Example: altitudes {0, 1000},
    // values {15, 5}, altitude 250 gives t = 0.25 and 12.5; altitude 2000 gives 5.
    const int n = static_cast<int>(std::min(altitudes->values.size(), values->values.size()));
    if (n == 0) {
        return 0;
    }
    if (altitude <= altitudes->values[0]) {
        return values->values[0];
    }
    for (int i = 1; i < n; ++i) {
        const double a0 = altitudes->values[i - 1], a1 = altitudes->values[i];
        // A pair whose altitudes do not rise is skipped, which keeps a1 - a0 above zero in the
        // division.
        if (altitude <= a1 && a1 > a0) {
            const double t = (altitude - a0) / (a1 - a0);
            return values->values[i - 1] + t * (values->values[i] - values->values[i - 1]);
        }
    }
    return values->values[n - 1];
}

double saturation(double celsius) {
    // Only ratios of this are used, so equal dewpoint and temperature give a ratio of 1.
    return std::exp(17.625 * celsius / (243.04 + celsius));
}

} // namespace

void resetWeather() {
    for (int i = 0; i < copyCount; ++i) {
        refs.from[i] = catalogueRef(copies[i].from);
        refs.to[i] = catalogueRef(copies[i].to);
        // Each copy target, and below the three computed values, is flagged derived; the region
        // sources are not.
        refs.to[i]->derived = true;
    }
    refs.levelAltitudes = catalogueRef("sim/weather/region/temperature_altitude_msl_m");
    refs.levelTemperatures = catalogueRef("sim/weather/region/temperatures_aloft_deg_c");
    refs.dewpoints = catalogueRef("sim/weather/region/dewpoint_deg_c");
    refs.qnh = catalogueRef("sim/weather/region/qnh_pas");
    refs.elevation = catalogueRef("sim/flightmodel/position/elevation");
    refs.ambient = catalogueRef("sim/weather/aircraft/temperature_ambient_deg_c");
    refs.barometer = catalogueRef("sim/weather/aircraft/barometer_current_pas");
    refs.humidity = catalogueRef("sim/weather/aircraft/relative_humidity_sealevel_percent");
    for (Dataref* ref : {refs.ambient, refs.barometer, refs.humidity}) {
        ref->derived = true;
    }
}

void setWeatherFollowsRegion(bool on) {
    world().weatherFollowsRegion = on;
}

void updateWeather() {
    World& w = world();
    // When following is off, nothing here changes the aircraft datarefs.
    if (!w.weatherFollowsRegion) {
        return;
    }
    for (int i = 0; i < copyCount; ++i) {
        Dataref* to = refs.to[i];
        const Dataref* from = refs.from[i];
        // Copies only up to the shorter array, element by element; extra target elements are left
        // as they were.
        const std::size_t n = std::min(to->values.size(), from->values.size());
        for (std::size_t k = 0; k < n; ++k) {
            modelSet(to, from->values[k] * copies[i].scale, static_cast<int>(k));
        }
    }
    const double altitude = modelGet(refs.elevation);
    // Ambient temperature is the region temperature profile interpolated at the aircraft's
    // elevation.
    modelSet(refs.ambient, atAltitude(refs.levelAltitudes, refs.levelTemperatures, altitude));
    modelSet(refs.barometer,
             modelGet(refs.qnh) * std::pow(std::fmax(0.0, 1.0 - 2.25577e-5 * altitude), 5.25588));
    // Humidity uses what modelGet returns for the region temperatures and dewpoints, not the
    // interpolated ambient; equal values give 100, and the cap holds 100 when the dewpoint is
    // higher.
    const double t0 = modelGet(refs.levelTemperatures), d0 = modelGet(refs.dewpoints);
    modelSet(refs.humidity, std::fmin(100.0, 100.0 * saturation(d0) / saturation(t0)));
}

} // namespace simhost
