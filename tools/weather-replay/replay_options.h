#pragma once
// The command line of weather-replay.

#include <optional>
#include <string>

struct ReplayOptions {
    std::string metarFile;
    std::string station; // empty: the live table's METAR step; else departure|arrival|alternate
    std::string settingsFile; // empty: factory settings with the METAR source on
};

constexpr const char* replayUsage =
    "usage: weather-replay [--settings FILE] [--station departure|arrival|alternate] --metar FILE";

// The options, or nullopt with the reason in error.
std::optional<ReplayOptions> parseReplayOptions(int argc, char** argv, std::string& error);
