/*
 * Turns weather-replay's command line into a ReplayOptions, or nullopt with a one-line reason in
 * error. The loop only pairs each option with the argument after it, writing into the matching
 * field, or into local strings for --point and --airport. The checks after the loop run in a fixed
 * order, so the first failure names the fault: no METAR reply without a whole live decode, then an
 * unknown station, then a station mixed with live-only options, then malformed coordinates.
 */
#include "replay_options.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace {

bool isStationName(std::string_view name) {
    return name == "departure" || name == "arrival" || name == "alternate";
}

// The whole text must parse as a finite number no larger than limit in magnitude. With limit 90,
// "-33.9" passes, while "12abc" (text left over), "1e999" (out of range), "inf", "+5" (from_chars
// takes no plus sign) and "" all fail.
bool readDegrees(std::string_view text, double limit, double& degrees) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), degrees);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(degrees) &&
           std::fabs(degrees) <= limit;
}

// "LAT,LON" in degrees.
bool readPoint(std::string_view text, double& latitude, double& longitude) {
    // Splits at the first comma only, so in "10,20,30" the longitude text "20,30" fails; with no
    // comma, neither half is read.
    const std::size_t comma = text.find(',');
    return comma != std::string_view::npos && readDegrees(text.substr(0, comma), 90.0, latitude) &&
           readDegrees(text.substr(comma + 1), 180.0, longitude);
}

} // namespace

std::optional<ReplayOptions> parseReplayOptions(int argc, char** argv, std::string& error) {
    ReplayOptions options;
    std::string point;
    std::string airport;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        std::string* target = nullptr;
        if (option == "--metar") {
            target = &options.metarFile;
        } else if (option == "--forecast") {
            target = &options.forecastFile;
        } else if (option == "--elevation") {
            target = &options.elevationFile;
        } else if (option == "--station") {
            target = &options.station;
        } else if (option == "--settings") {
            target = &options.settingsFile;
        } else if (option == "--point") {
            target = &point;
        } else if (option == "--airport") {
            target = &airport;
        } else {
            error = "unknown option '" + std::string(option) + "'; " + replayUsage;
            return std::nullopt;
        }
        // An empty next argument counts as missing, which keeps "empty means not given" true for
        // every field. Any other next argument is taken as the value, so "--metar --forecast"
        // names a file "--forecast". A repeated option keeps its last value.
        if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
            error = std::string(option) + " needs a value; " + replayUsage;
            return std::nullopt;
        }
        *target = argv[++i];
    }
    // wholeLiveDecode is true when a forecast or elevation reply is given, so "--forecast f" alone
    // passes without a METAR reply.
    if (options.metarFile.empty() && !options.wholeLiveDecode()) {
        error = std::string("no reply given; ") + replayUsage;
        return std::nullopt;
    }
    if (!options.station.empty() && !isStationName(options.station)) {
        error = "unknown station '" + options.station + "'; " + replayUsage;
        return std::nullopt;
    }
    if (!options.station.empty() &&
        (options.wholeLiveDecode() || !point.empty() || !airport.empty())) {
        error = "a station table is decoded from a METAR reply alone; " + std::string(replayUsage);
        return std::nullopt;
    }
    if (!point.empty() && !readPoint(point, options.pointLatitude, options.pointLongitude)) {
        error = "--point takes LAT,LON in degrees, not '" + point + "'";
        return std::nullopt;
    }
    if (!airport.empty()) {
        const std::size_t comma = airport.find(',');
        // comma == 0 refuses an empty ICAO such as ",1,2"; the text after the first comma must
        // then be a whole LAT,LON.
        if (comma == 0 || comma == std::string::npos ||
            !readPoint(std::string_view(airport).substr(comma + 1), options.airportLatitude,
                       options.airportLongitude)) {
            error = "--airport takes ICAO,LAT,LON, not '" + airport + "'";
            return std::nullopt;
        }
        // Set only after the coordinates are read, so a present airportIcao always comes with
        // valid airport coordinates.
        options.airportIcao = airport.substr(0, comma);
    }
    return options;
}
