#pragma once
// The three queries of the weather web services: an airport's METAR from the aviation weather
// data server, the hourly forecast and the ground elevation of a point from the forecast service.
// Paths and query keys are fixed; the two base URLs (scheme, host, optional port) are read once at
// start from CIRELUMO_METAR_SERVER and CIRELUMO_FORECAST_SERVER, so that a mirror or a test server
// can stand in for the public services.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* defaultMetarServer = "https://aviationweather.gov";
inline constexpr const char* defaultForecastServer = "https://api.open-meteo.com";

// Main thread, at plug-in start (before any download): takes the two base URLs from the
// environment, the defaults where a variable is unset or blank. Trailing slashes are dropped. A
// variable that is not a service base URL is ignored, its default kept; the result holds one line
// for the simulator's log per variable ignored.
std::vector<std::string> readServiceServers();

// "http://" or "https://" (either case), a host (a name, an IPv4 address or a bracketed IPv6
// address) and an optional port from 1 to 65535: nothing else, no user, path, query or fragment.
bool isServiceBaseUrl(std::string_view url);
// The base URLs in force.
const std::string& metarServer();
const std::string& forecastServer();

// The hourly forecast quantities asked for, in the order of the query.
inline constexpr std::size_t hourlyForecastNameCount = 93;
const std::string& hourlyForecastNames(); // comma-joined, no spaces

// Letters and digits only, 1 to 7 of them: the form of an airport identifier that may go into a
// query. Lower-case letters are upper-cased into icao. False, with icao emptied, for anything
// else.
bool normaliseTypedIcao(std::string_view typed, std::string& icao);

// RFC 3986 percent-encoding of everything but the unreserved characters.
std::string percentEncode(std::string_view value);

// A coordinate as the queries carry it: narrowed to a 32-bit float, then plain decimal with six
// digits after the point and a leading "-" when negative, whatever the process locale.
std::string formatQueryCoordinate(double degrees);

// The queries. icao goes in percent-encoded (empty when no airport was taken); the coordinates as
// formatQueryCoordinate prints them.
std::string metarQueryUrl(std::string_view icao);
std::string forecastQueryUrl(double latitude, double longitude);
std::string elevationQueryUrl(double latitude, double longitude);
