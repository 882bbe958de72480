#include "weather/live/service_urls.h"

#include "core/core.h"

#include <array>
#include <charconv>
#include <cstdlib>

namespace {

std::string metarBase = defaultMetarServer;
std::string forecastBase = defaultForecastServer;

constexpr const char* metarPath =
    "/api/data/dataserver?dataSource=metars&requestType=retrieve&format=xml"
    "&hoursBeforeNow=3&mostRecent=true&stationString=";
constexpr const char* forecastTail = "&current_weather=true&windspeed_unit=kn&forecast_days=1";

constexpr std::array<const char*, 12> groundQuantities = {
    "temperature_2m", "dewpoint_2m",       "precipitation_probability",
    "weathercode",    "pressure_msl",      "cloudcover_low",
    "cloudcover_mid", "cloudcover_high",   "visibility",
    "windspeed_10m",  "winddirection_10m", "windgusts_10m",
};
constexpr std::array<const char*, 13> pressureLevels = {
    "1000", "950", "900", "800", "700", "600", "500", "400", "300", "250", "200", "150", "100",
};
constexpr std::array<const char*, 16> cloudLevels = {
    "1000", "975", "950", "925", "900", "850", "800", "700",
    "600",  "500", "400", "300", "250", "200", "150", "100",
};

std::string serverFromEnvironment(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    std::string server = value != nullptr ? value : "";
    if (isBlank(server)) {
        return fallback;
    }
    while (!server.empty() && server.back() == '/') {
        server.pop_back();
    }
    return server;
}

std::string joinHourlyNames() {
    std::string names;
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

std::string pointQuery(double latitude, double longitude) {
    return "?latitude=" + percentEncode(formatQueryCoordinate(latitude)) +
           "&longitude=" + percentEncode(formatQueryCoordinate(longitude));
}

} // namespace

void readServiceServers() {
    metarBase = serverFromEnvironment("CIRELUMO_METAR_SERVER", defaultMetarServer);
    forecastBase = serverFromEnvironment("CIRELUMO_FORECAST_SERVER", defaultForecastServer);
}

const std::string& metarServer() {
    return metarBase;
}

const std::string& forecastServer() {
    return forecastBase;
}

const std::string& hourlyForecastNames() {
    static const std::string names = joinHourlyNames();
    return names;
}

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
    if (result.ec != std::errc{}) {
        return "0.000000";
    }
    return std::string(buffer, result.ptr);
}

std::string metarQueryUrl(std::string_view icao) {
    return metarBase + metarPath + percentEncode(icao);
}

std::string forecastQueryUrl(double latitude, double longitude) {
    return forecastBase + "/v1/forecast" + pointQuery(latitude, longitude) +
           "&hourly=" + hourlyForecastNames() + forecastTail;
}

std::string elevationQueryUrl(double latitude, double longitude) {
    return forecastBase + "/v1/elevation" + pointQuery(latitude, longitude);
}
