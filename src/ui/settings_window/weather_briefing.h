#pragma once
// The Weather Briefing: the simulator's own weather at the aircraft, in its weather region, aloft
// at its 13 levels, on the sea and at the nearest airport. On every frame it is drawn it rewrites
// 148 entries of the local weather table (all but TIME, which the header writes) from the
// simulator's weather and the nearest airport, then shows them in seven blocks.

#include <cstdint>

struct NearestAirportInfo;
struct RowContext;
struct WeatherTable;

// The simulator's weather as the live snapshot read it this frame: a source written "aircraft"
// is sim/weather/aircraft/, "region" sim/weather/region/.
struct SimulatorWeather {
    float aircraftLatitude = 0.0f; // sim/flightmodel/position/latitude, degrees
    float aircraftLongitude = 0.0f;
    // Aircraft, per level 0..12.
    float temperatures[13] = {};    // temperatures_aloft_deg_c
    float dewpoints[13] = {};       // dewpoint_deg_c
    float windDirections[13] = {};  // wind_direction_degt
    float windSpeeds[13] = {};      // wind_speed_kts
    float levelAltitudes[13] = {};  // wind_altitude_msl_m
    float shearSpeeds[13] = {};     // shear_speed_kts
    float shearDirections[13] = {}; // shear_direction_degt
    float turbulence[13] = {};
    // Aircraft, per cloud layer 0..2.
    float cloudCoverage[3] = {}; // cloud_coverage_percent (a fraction)
    float cloudBase[3] = {};     // cloud_base_msl_m
    float cloudTops[3] = {};     // cloud_tops_msl_m
    float cloudType[3] = {};
    float temperatureAmbient = 0.0f; // temperature_ambient_deg_c
    float visibility = 0.0f;         // visibility_reported_sm
    float barometer = 0.0f;          // barometer_current_pas
    float precipitation = 0.0f;      // precipitation_on_aircraft_ratio
    float humidity = 0.0f;           // relative_humidity_sealevel_percent
    // Region, per cloud layer.
    float regionCloudCoverage[3] = {};
    float regionCloudBase[3] = {};
    float regionCloudTops[3] = {};
    float regionCloudType[3] = {};
    // Region.
    float qnh = 0.0f;  // qnh_pas
    float rain = 0.0f; // rain_percent
    float runwayFriction = 0.0f;
    float waveDirection = 0.0f;
    float waveSpeed = 0.0f; // m/s
    float waveLength = 0.0f;
    float waveAmplitude = 0.0f;
};

// The convective flags the briefing names its cloud layers with, kept between frames.
struct BriefingCloudFlags {
    std::uint8_t aircraftCumulonimbus[3] = {};
    std::uint8_t aircraftToweringCumulus[3] = {};
    std::uint8_t areaCumulonimbus[3] = {};
    std::uint8_t areaToweringCumulus[3] = {};
};

// Where the live weather stands, for the cloud flags: with live weather on and a report or a
// forecast decoded, the live layers' flags name the simulator's layers.
struct BriefingLiveWeather {
    std::int32_t liveWeatherSwitch = 0;
    std::uint8_t metarPresent = 0;
    std::uint8_t forecastPresent = 0;
    const std::uint8_t* cumulonimbusFlags = nullptr;    // 3 bytes, or null
    const std::uint8_t* toweringCumulusFlags = nullptr; // 3 bytes, or null
};

// Writes the 148 entries of the local weather table from weather and airport, and the cloud
// flags. Main thread. An entry whose text and value are already in the table is left alone.
void writeLocalBriefing(const SimulatorWeather& weather, const NearestAirportInfo& airport,
                        const BriefingLiveWeather& live, BriefingCloudFlags& flags,
                        WeatherTable& localTable);

// The simulator's weather of this frame, as the plug-in reads it each frame.
void readSimulatorWeatherFromSnapshot(SimulatorWeather& weather);

// The Weather Briefing sub-page: writes the table (when the window has the services) and shows
// it.
void drawWeatherBriefingPage(const RowContext& context);
