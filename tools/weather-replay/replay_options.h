#pragma once
// The command line of weather-replay.

#include <optional>
#include <string>

struct ReplayOptions {
    std::string metarFile;
    std::string forecastFile;
    std::string elevationFile;
    std::string station;      // empty: the live table; else departure|arrival|alternate
    std::string settingsFile; // empty: factory settings with the METAR source on
    // The area the live download was for: the predicted point, and the station the controller
    // chose (none: the point itself with no ICAO, as when no airport lies near).
    double pointLatitude = 0.0;
    double pointLongitude = 0.0;
    std::optional<std::string> airportIcao;
    double airportLatitude = 0.0;
    double airportLongitude = 0.0;

    // The whole live decode runs when a forecast or elevation reply is given.
    bool wholeLiveDecode() const { return !forecastFile.empty() || !elevationFile.empty(); }
};

constexpr const char* replayUsage =
    "usage: weather-replay [--settings FILE] [--station departure|arrival|alternate] "
    "--metar FILE | weather-replay [--settings FILE] [--metar FILE] [--forecast FILE] "
    "[--elevation FILE] [--point LAT,LON] [--airport ICAO,LAT,LON]";

// The options, or nullopt with the reason in error.
std::optional<ReplayOptions> parseReplayOptions(int argc, char** argv, std::string& error);
