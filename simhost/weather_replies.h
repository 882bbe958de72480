#pragma once
// What the weather services answer from a folder of reply files, before any fault behaviour.
// Internal to simhost; pure (files only), callable from the server's threads.

#include <map>
#include <string>

namespace simhost {

struct WeatherReply {
    int status = 200;
    std::string contentType;
    std::string body;
};

// The METAR path of the aviation weather server and the two paths of the forecast service.
extern const char* const metarPath;
extern const char* const forecastPath;
extern const char* const elevationPath;

// The answer to a GET of `path` (percent-decoded) with its decoded query parameters:
// - the METAR path: FOLDER/metar/<ICAO>.xml for "stationString" (letters and digits, matched
//   upper-cased), or the server's real empty reply for an unknown, empty or malformed station;
// - the forecast and elevation paths: among "forecast_<lat>_<lon>.json" (or "elevation_...")
//   the file nearest the queried "latitude" and "longitude", else "forecast.json" (or
//   "elevation.json"); 400 with the service's error object when only coordinate-named files
//   exist and the query has no usable point; 404 when there is no file;
// - any other path: 404.
WeatherReply weatherReplyFor(const std::string& folder, const std::string& path,
                             const std::multimap<std::string, std::string>& params);

// The file a forecast or elevation request is answered from (empty when none): `kind` is
// "forecast" or "elevation"; hasPoint false when the query gave no usable coordinates.
std::string coordinateFileFor(const std::string& folder, const std::string& kind, bool hasPoint,
                              double lat, double lon);

} // namespace simhost
