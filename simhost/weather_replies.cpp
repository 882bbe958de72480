// The weather services' answers from a folder of reply files (see README.md, "Weather web
// services"). Runs on the server's threads: no world state, only the folder.

#include "weather_replies.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace simhost {

// Request paths matched exactly by weatherReplyFor; any other path, even one with a trailing
// slash, gets 404.
const char* const metarPath = "/api/data/dataserver";
const char* const forecastPath = "/v1/forecast";
const char* const elevationPath = "/v1/elevation";

namespace {

// The aviation weather server's reply when no METAR matched, as recorded from the server, under
// the XML declaration its replies begin with.
const char* const emptyMetarReply =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<response xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XML-Schema-instance" version="1.2" xsi:noNamespaceSchemaLocation="http://aviationweather.gov/adds/schema/metar1_2.xsd">
<request_index>60222216</request_index>
<data_source name="metars"/>
<request type="retrieve"/>
<errors/>
<warnings/>
<time_taken_ms>7</time_taken_ms>
<data num_results="0"/>
</response>
)";

// The forecast service's error object, in its shape; the reason is ours.
const char* const missingPointReply =
    R"({"reason":"Parameter 'latitude' and 'longitude' must be numbers","error":true})";

const char* const xmlType = "text/xml";
const char* const jsonType = "application/json";

// The reply for unknown paths and for forecast or elevation requests with no file to send.
WeatherReply notFound() {
    return {404, "text/plain", "Not Found"};
}

bool readWhole(const fs::path& file, std::string& out) {
    std::error_code ec;
    // The error_code form turns a missing or unreadable path into false instead of an exception;
    // directories are refused too.
    if (!fs::is_regular_file(file, ec)) {
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A stream that failed without reaching end of file, such as one that never opened, means
    // nothing usable was read.
    if (!in && !in.eof()) {
        return false;
    }
    out = text.str();
    return true;
}

std::string param(const std::multimap<std::string, std::string>& params, const char* key) {
    // A missing key gives an empty string, which parseNumber and stationFileName both reject.
    const auto it = params.find(key);
    return it == params.end() ? std::string() : it->second;
}

// A whole decimal number, read the same whatever the process locale.
bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) {
        return false;
    }
    // from_chars accepts a leading minus but not a plus, so one plus is skipped: "+51.5" reads as
    // 51.5, while "++1", " 1" and "51.5x" fail because the whole text must be consumed; "nan" and
    // "inf" fail the finite check.
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(begin, end, out);
    return error == std::errc() && stop == end && std::isfinite(out);
}

bool parsePoint(const std::string& latText, const std::string& lonText, double& lat, double& lon) {
    // Bounds are inclusive: latitude 90 and longitude -180 pass, 90.5 does not.
    return parseNumber(latText, lat) && parseNumber(lonText, lon) && std::fabs(lat) <= 90 &&
           std::fabs(lon) <= 180;
}

// Only letters and digits name a file: a station can never reach outside metar/.
std::string stationFileName(const std::string& station) {
    // Seven characters at most, each a letter or digit, upper-cased: "egll" becomes "EGLL.xml";
    // "EG/LL" or an empty station gives an empty name.
    if (station.empty() || station.size() > 7) {
        return {};
    }
    std::string name;
    for (const char c : station) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            return {};
        }
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name + ".xml";
}

WeatherReply metarReply(const std::string& folder, const std::string& station) {
    const std::string name = stationFileName(station);
    std::string body;
    if (!name.empty() && readWhole(fs::path(folder) / "metar" / name, body)) {
        return {200, xmlType, body};
    }
    // Status 200 even when nothing matched, with the recorded empty reply, whether the station was
    // malformed or simply has no file.
    return {200, xmlType, emptyMetarReply};
}

double greatCircleRadians(double lat1, double lon1, double lat2, double lon2) {
    const double toRad = 3.14159265358979323846 / 180.0;
    const double dLat = (lat2 - lat1) * toRad;
    const double dLon = (lon2 - lon1) * toRad;
    const double a =
        std::sin(dLat / 2) * std::sin(dLat / 2) +
        std::cos(lat1 * toRad) * std::cos(lat2 * toRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Central angle in radians, enough because it is only compared; (0, 0) to (0, 90) gives pi/2.
    // The clamp keeps rounding from making 1 - a negative.
    return 2 * std::atan2(std::sqrt(a), std::sqrt(std::max(0.0, 1 - a)));
}

struct CoordinateFile {
    std::string name;
    double lat, lon;
};

// "<kind>_<lat>_<lon>.json", in name order.
std::vector<CoordinateFile> coordinateFiles(const std::string& folder, const std::string& kind) {
    std::vector<CoordinateFile> files;
    const std::string prefix = kind + "_";
    const std::string suffix = ".json";
    std::error_code ec;
    // Any directory error ends the scan, so a missing folder gives an empty list rather than an
    // exception.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        const std::string point =
            name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        // The first underscore splits the point: "forecast_51.5_-0.1.json" gives 51.5 and -0.1,
        // while "forecast_51.5_-0.1_b.json" is skipped because "-0.1_b" is not a number.
        const auto split = point.find('_');
        double lat = 0, lon = 0;
        if (split != std::string::npos &&
            parsePoint(point.substr(0, split), point.substr(split + 1), lat, lon) &&
            it->is_regular_file(ec)) {
            files.push_back({name, lat, lon});
        }
    }
    // Name order makes the nearest-file choice repeatable when two files are equally far.
    std::sort(files.begin(), files.end(),
              [](const CoordinateFile& a, const CoordinateFile& b) { return a.name < b.name; });
    return files;
}

WeatherReply pointReply(const std::string& folder, const std::string& kind,
                        const std::multimap<std::string, std::string>& params) {
    double lat = 0, lon = 0;
    const bool hasPoint =
        parsePoint(param(params, "latitude"), param(params, "longitude"), lat, lon);
    const std::string file = coordinateFileFor(folder, kind, hasPoint, lat, lon);
    if (file.empty()) {
        // With no plain file either, a query lacking a usable point gets the service's 400 only
        // when coordinate-named files exist; otherwise 404.
        return !hasPoint && !coordinateFiles(folder, kind).empty()
                   ? WeatherReply{400, jsonType, missingPointReply}
                   : notFound();
    }
    std::string body;
    // A file removed or unreadable after it was chosen also gives 404.
    if (!readWhole(file, body)) {
        return notFound();
    }
    return {200, jsonType, body};
}

} // namespace

std::string coordinateFileFor(const std::string& folder, const std::string& kind, bool hasPoint,
                              double lat, double lon) {
    const auto files = coordinateFiles(folder, kind);
    if (hasPoint && !files.empty()) {
        // Starts from the first file and replaces it only on a strictly smaller distance, so ties
        // keep the earlier name.
        const CoordinateFile* nearest = &files.front();
        double best = greatCircleRadians(lat, lon, nearest->lat, nearest->lon);
        for (const CoordinateFile& f : files) {
            const double d = greatCircleRadians(lat, lon, f.lat, f.lon);
            if (d < best) {
                best = d;
                nearest = &f;
            }
        }
        return (fs::path(folder) / nearest->name).string();
    }
    // Without a usable point, or with no coordinate files, the plain "<kind>.json" is used if it
    // is a regular file; an empty string means no file.
    const fs::path plain = fs::path(folder) / (kind + ".json");
    std::error_code ec;
    return fs::is_regular_file(plain, ec) ? plain.string() : std::string();
}

WeatherReply weatherReplyFor(const std::string& folder, const std::string& path,
                             const std::multimap<std::string, std::string>& params) {
    // The METAR answer depends only on "stationString"; other parameters are ignored.
    if (path == metarPath) {
        return metarReply(folder, param(params, "stationString"));
    }
    if (path == forecastPath) {
        return pointReply(folder, "forecast", params);
    }
    if (path == elevationPath) {
        return pointReply(folder, "elevation", params);
    }
    return notFound();
}

} // namespace simhost
