/*
 * Builds the three weather query URLs from two base servers and fixed paths. readServiceServers
 * sets metarBase and forecastBase from the environment, checking each value with isServiceBaseUrl
 * and falling back to the defaults. The query builders then append a fixed path, the
 * percent-encoded identifier or the coordinates from formatQueryCoordinate, and, for the forecast,
 * the hourly name list, which is built once on first use. The bases are plain namespace globals,
 * so a configured server is used only by queries built after readServiceServers has run.
 */
#include "weather/live/service_urls.h"

#include "core/core.h"

#include <array>
#include <charconv>
#include <cstdlib>

namespace {

// Both start as the defaults, so a query built before readServiceServers still has a server;
// readServiceServers overwrites both.
std::string metarBase = defaultMetarServer;
std::string forecastBase = defaultForecastServer;

// The identifier is appended right after the trailing "stationString=", so this must stay the last
// key of the path.
constexpr const char* metarPath =
    "/api/data/dataserver?dataSource=metars&requestType=retrieve&format=xml"
    "&hoursBeforeNow=3&mostRecent=true&stationString=";
// This follows the last hourly name, and its leading '&' separates it from that name.
constexpr const char* forecastTail = "&current_weather=true&windspeed_unit=kn&forecast_days=1";

// Surface quantities: they go into the list as they are, with no level and no unit.
constexpr std::array<const char*, 12> groundQuantities = {
    "temperature_2m", "dewpoint_2m",       "precipitation_probability",
    "weathercode",    "pressure_msl",      "cloudcover_low",
    "cloudcover_mid", "cloudcover_high",   "visibility",
    "windspeed_10m",  "winddirection_10m", "windgusts_10m",
};
// Each level becomes a suffix with "hPa", as in "temperature_500hPa". This list is used for
// temperature, dew point, wind speed, wind direction and geopotential height.
constexpr std::array<const char*, 13> pressureLevels = {
    "1000", "950", "900", "800", "700", "600", "500", "400", "300", "250", "200", "150", "100",
};
// Only cloud cover uses this list, which adds levels between those of pressureLevels.
constexpr std::array<const char*, 16> cloudLevels = {
    "1000", "975", "950", "925", "900", "850", "800", "700",
    "600",  "500", "400", "300", "250", "200", "150", "100",
};

// Only text is lowered, and only ASCII 'A'..'Z', so the prefix must already be lower case to
// match.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isLetterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c);
}

bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// A host name or an IPv4 address: letters, digits, '-', '.' and '_', starting with a letter or a
// digit.
bool isHostName(std::string_view host) {
    if (host.empty() || !isLetterOrDigit(host.front())) {
        return false;
    }
    for (char c : host) {
        if (!isLetterOrDigit(c) && c != '-' && c != '.' && c != '_') {
            return false;
        }
    }
    return true;
}

// "[...]" around hexadecimal digits, ':' and '.' (an IPv4 tail), with at least one ':'.
bool isBracketedAddress(std::string_view host) {
    // The shortest form accepted is "[::]".
    if (host.size() < 4 || host.front() != '[' || host.back() != ']') {
        return false;
    }
    const std::string_view inside = host.substr(1, host.size() - 2);
    for (char c : inside) {
        if (!isHexDigit(c) && c != ':' && c != '.') {
            return false;
        }
    }
    // Requiring a ':' keeps a bracketed plain IPv4 address out.
    return inside.find(':') != std::string_view::npos;
}

bool isPort(std::string_view port) {
    // Five digits at most keeps value small. "99999" is then refused by the range check, and "0"
    // by the lower bound.
    if (port.empty() || port.size() > 5) {
        return false;
    }
    long value = 0;
    for (char c : port) {
        if (!isDigit(c)) {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

// Returns the base for one variable and adds a log line to refused only when a non-blank value is
// rejected. An unset variable is read as empty and falls back silently.
std::string serverFromEnvironment(const char* variable, const char* fallback,
                                  std::vector<std::string>& refused) {
    const char* value = std::getenv(variable);
    std::string server = value != nullptr ? value : "";
    if (isBlank(server)) {
        return fallback;
    }
    while (!server.empty() && server.back() == '/') {
        server.pop_back();
    }
    if (!isServiceBaseUrl(server)) {
        // The value itself stays out of the log: it may hold anything.
        refused.push_back(std::string("Cirelumo: ") + variable +
                          " is not an http:// or https:// server (host and optional port) and "
                          "is ignored; the plug-in uses " +
                          fallback);
        return fallback;
    }
    return server;
}

// Adds 12 ground names, 26 temperature and dew point names, 16 cloud cover names and 39 wind and
// height names: 93 in all, the hourlyForecastNameCount of the header.
std::string joinHourlyNames() {
    std::string names;
    // A comma goes only between entries, so the list has no leading or trailing comma.
    const auto add = [&names](const char* stem, const char* level, const char* unit) {
        if (!names.empty()) {
            names += ',';
        }
        names += stem;
        names += level;
        names += unit;
    };
    for (const char* quantity : groundQuantities) {
        add(quantity, "", "");
    }
    // Every temperature level comes before any dew point level; the stems keep this order in the
    // query.
    for (const char* stem : {"temperature_", "dewpoint_"}) {
        for (const char* level : pressureLevels) {
            add(stem, level, "hPa");
        }
    }
    for (const char* level : cloudLevels) {
        add("cloudcover_", level, "hPa");
    }
    for (const char* stem : {"windspeed_", "winddirection_", "geopotential_height_"}) {
        for (const char* level : pressureLevels) {
            add(stem, level, "hPa");
        }
    }
    return names;
}

bool isUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// formatQueryCoordinate yields only digits, '.' and '-', all of them unreserved, so encoding
// leaves them as they are. For example, -33.5 goes in as "-33.500000".
std::string pointQuery(double latitude, double longitude) {
    return "?latitude=" + percentEncode(formatQueryCoordinate(latitude)) +
           "&longitude=" + percentEncode(formatQueryCoordinate(longitude));
}

} // namespace

// Each call reads the environment again, rewrites both bases even on fallback, and returns only
// this call's refusals.
std::vector<std::string> readServiceServers() {
    std::vector<std::string> refused;
    metarBase = serverFromEnvironment("CIRELUMO_METAR_SERVER", defaultMetarServer, refused);
    forecastBase =
        serverFromEnvironment("CIRELUMO_FORECAST_SERVER", defaultForecastServer, refused);
    return refused;
}

bool isServiceBaseUrl(std::string_view url) {
    std::string_view rest;
    if (startsWithIgnoringCase(url, "http://")) {
        rest = url.substr(7);
    } else if (startsWithIgnoringCase(url, "https://")) {
        rest = url.substr(8);
    } else {
        return false;
    }
    // The port's colon comes after the closing bracket of an IPv6 address.
    const std::size_t hostEnd = !rest.empty() && rest.front() == '[' ? rest.find(']') + 1 : 0;
    const std::size_t colon = rest.find(':', hostEnd);
    // With no colon, substr to npos takes the whole rest as the host, so any '/', '?' or '@' left
    // in it fails the host character checks.
    const std::string_view host = rest.substr(0, colon);
    if (colon != std::string_view::npos && !isPort(rest.substr(colon + 1))) {
        return false;
    }
    return !host.empty() && (host.front() == '[' ? isBracketedAddress(host) : isHostName(host));
}

const std::string& metarServer() {
    return metarBase;
}

const std::string& forecastServer() {
    return forecastBase;
}

const std::string& hourlyForecastNames() {
    // Built on the first call. C++11 makes initialising a function-local static thread-safe.
    static const std::string names = joinHourlyNames();
    return names;
}

// icao is cleared first and again on a bad character, so it is empty on every false return. For
// example, "abc1" gives "ABC1" and true, while "ab-1" gives false.
bool normaliseTypedIcao(std::string_view typed, std::string& icao) {
    icao.clear();
    if (typed.empty() || typed.size() > 7) {
        return false;
    }
    for (char c : typed) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
            icao.clear();
            return false;
        }
        icao += c;
    }
    return true;
}

std::string percentEncode(std::string_view value) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(value.size());
    for (char c : value) {
        if (isUnreserved(c)) {
            encoded += c;
        } else {
            // The cast to unsigned char makes a byte of 0x80 or above index hexDigits with 8..15
            // rather than a negative value; a space becomes "%20".
            const auto byte = static_cast<unsigned char>(c);
            encoded += '%';
            encoded += hexDigits[byte >> 4];
            encoded += hexDigits[byte & 0x0F];
        }
    }
    return encoded;
}

std::string formatQueryCoordinate(double degrees) {
    // "%f" of the float, without the process locale's decimal separator.
    const double narrowed = static_cast<double>(static_cast<float>(degrees));
    char buffer[64];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, narrowed, std::chars_format::fixed, 6);
    // 64 characters hold any float in fixed form with six decimals (at most 39 integer digits, a
    // sign, the point and 6 decimals), so this branch is only a fallback.
    if (result.ec != std::errc{}) {
        return "0.000000";
    }
    return std::string(buffer, result.ptr);
}

std::string metarQueryUrl(std::string_view icao) {
    // An empty icao leaves the query ending in "stationString=" with nothing after it.
    return metarBase + metarPath + percentEncode(icao);
}

std::string forecastQueryUrl(double latitude, double longitude) {
    return forecastBase + "/v1/forecast" + pointQuery(latitude, longitude) +
           "&hourly=" + hourlyForecastNames() + forecastTail;
}

std::string elevationQueryUrl(double latitude, double longitude) {
    return forecastBase + "/v1/elevation" + pointQuery(latitude, longitude);
}
