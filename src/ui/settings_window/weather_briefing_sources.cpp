// The simulator's weather for the Weather Briefing, taken from the live snapshot of this frame.

#include "ui/settings_window/weather_briefing.h"

#include "simdata/simdata.h"

#include <algorithm>
#include <array>

namespace {

// N is deduced from both arguments, so a snapshot array and a target array of different lengths
// fail to compile instead of overrunning the target.
template <std::size_t N> void copyInto(const std::array<float, N>& from, float (&to)[N]) {
    std::copy(from.begin(), from.end(), to);
}

} // namespace

// Fills weather from the global live snapshot: each per-level array is copied element by element
// and each single value is assigned; members of weather not named here keep whatever they held
// before the call.
void readSimulatorWeatherFromSnapshot(SimulatorWeather& weather) {
    // A reference, so every value read below is what liveSnapshot holds at the moment of the call.
    const LiveSnapshot& s = liveSnapshot;
    weather.aircraftLatitude = s.latitude;
    weather.aircraftLongitude = s.longitude;
    copyInto(s.aircraft_temperatures_aloft_deg_c, weather.temperatures);
    copyInto(s.aircraft_dewpoint_deg_c, weather.dewpoints);
    copyInto(s.aircraft_wind_direction_degt, weather.windDirections);
    copyInto(s.aircraft_wind_speed_kts, weather.windSpeeds);
    copyInto(s.aircraft_wind_altitude_msl_m, weather.levelAltitudes);
    copyInto(s.aircraft_shear_speed_kts, weather.shearSpeeds);
    copyInto(s.aircraft_shear_direction_degt, weather.shearDirections);
    copyInto(s.aircraft_turbulence, weather.turbulence);
    copyInto(s.aircraft_cloud_coverage_percent, weather.cloudCoverage);
    copyInto(s.aircraft_cloud_base_msl_m, weather.cloudBase);
    copyInto(s.aircraft_cloud_tops_msl_m, weather.cloudTops);
    copyInto(s.aircraft_cloud_type, weather.cloudType);
    // Single values are assigned unconverted, so weather keeps the snapshot's units and types for
    // each of them.
    weather.temperatureAmbient = s.aircraft_temperature_ambient_deg_c;
    weather.visibility = s.aircraft_visibility_reported_sm;
    weather.barometer = s.aircraft_barometer_current_pas;
    weather.precipitation = s.aircraft_precipitation_on_aircraft_ratio;
    weather.humidity = s.aircraft_relative_humidity_sealevel_percent;
    // The region arrays go into their own members, separate from the aircraft's cloud arrays
    // above.
    copyInto(s.region_cloud_coverage_percent, weather.regionCloudCoverage);
    copyInto(s.region_cloud_base_msl_m, weather.regionCloudBase);
    copyInto(s.region_cloud_tops_msl_m, weather.regionCloudTops);
    copyInto(s.region_cloud_type, weather.regionCloudType);
    weather.qnh = s.region_qnh_pas;
    weather.rain = s.region_rain_percent;
    weather.runwayFriction = s.region_runway_friction;
    weather.waveDirection = s.region_wave_dir;
    weather.waveSpeed = s.region_wave_speed;
    weather.waveLength = s.region_wave_length;
    weather.waveAmplitude = s.region_wave_amplitude;
}
