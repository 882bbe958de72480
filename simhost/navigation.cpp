// The navigation database: airports from a JSON airport list (OurAirports' fields), searched as
// XPLMFindNavAid does. Only airports exist; every other kind of aid is simply not found.

#include "host_state.h"

#include "XPLMNavigation.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace simhost {

namespace {

// Degrees to radians.
constexpr double deg = 3.14159265358979323846 / 180.0;

double field(const nlohmann::json& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end()) {
        throw std::runtime_error(std::string("airport without ") + key);
    }
    if (it->is_number()) {
        return it->get<double>();
    }
    if (it->is_string()) {
        const std::string text = it->get<std::string>();
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // A string must parse as a whole, finite number: "12.5" gives 12.5, while "", "12 ft" or
        // "nan" throw.
        if (!text.empty() && *end == '\0' && std::isfinite(value)) {
            return value;
        }
    }
    throw std::runtime_error(std::string("airport with a bad ") + key);
}

// Great-circle distance on a unit sphere (haversine); enough to rank airports.
double angularDistance(double lat1, double lon1, double lat2, double lon2) {
    const double dLat = (lat2 - lat1) * deg, dLon = (lon2 - lon1) * deg;
    const double a =
        std::sin(dLat / 2) * std::sin(dLat / 2) +
        std::cos(lat1 * deg) * std::cos(lat2 * deg) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // fmax keeps 1 - a from going negative through rounding; equal points give 0 and opposite
    // points give pi.
    return 2 * std::atan2(std::sqrt(a), std::sqrt(std::fmax(0.0, 1 - a)));
}

bool contains(const std::string& text, const char* fragment) {
    // A null fragment matches every text, and so does an empty one.
    return !fragment || text.find(fragment) != std::string::npos;
}

void copyText(char* out, const std::string& text, std::size_t capacity) {
    // A capacity of 32 copies at most 31 bytes plus a terminator and cuts longer text, so capacity
    // must be at least 1.
    const std::size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

const Airport* airportAt(XPLMNavRef ref) {
    const auto& airports = world().airports;
    // A nav ref is simply the index into the airport list.
    return ref >= 0 && ref < static_cast<int>(airports.size()) ? &airports[ref] : nullptr;
}

} // namespace

void loadAirports(const std::string& jsonFile) {
    std::ifstream in(jsonFile);
    if (!in) {
        throw std::runtime_error("cannot read the airport list " + jsonFile);
    }
    nlohmann::json list;
    try {
        list = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error("the airport list " + jsonFile + " is not JSON: " + e.what());
    }
    if (!list.is_array()) {
        throw std::runtime_error("the airport list " + jsonFile + " is not a JSON array");
    }
    // The list is built aside and stored only after every entry parses, so a failing file leaves
    // the previous airports in place.
    std::vector<Airport> airports;
    airports.reserve(list.size());
    for (const auto& entry : list) {
        if (!entry.is_object() || !entry.contains("ident") || !entry["ident"].is_string()) {
            throw std::runtime_error("the airport list " + jsonFile +
                                     " has an entry without ident");
        }
        Airport airport;
        airport.id = entry["ident"].get<std::string>();
        // A missing name gives an empty name.
        airport.name = entry.value("name", std::string());
        try {
            airport.lat = static_cast<float>(field(entry, "latitude_deg"));
            airport.lon = static_cast<float>(field(entry, "longitude_deg"));
            // Absent, null or empty-string elevations count as 0 m; otherwise feet are multiplied
            // by 0.3048, so 1000 ft gives 304.8 m.
            airport.elevationM = entry.contains("elevation_ft") &&
                                         !entry["elevation_ft"].is_null() &&
                                         !(entry["elevation_ft"].is_string() &&
                                           entry["elevation_ft"].get<std::string>().empty())
                                     ? static_cast<float>(field(entry, "elevation_ft") * 0.3048)
                                     : 0.0f;
        } catch (const std::runtime_error& e) {
            // The message names both the file and the airport's ident.
            throw std::runtime_error("the airport list " + jsonFile + ": " + airport.id + ": " +
                                     e.what());
        }
        airports.push_back(std::move(airport));
    }
    world().airports = std::move(airports);
}

std::size_t airportCount() {
    return world().airports.size();
}

const std::vector<double>& navigationSearches() {
    return world().navigationSearches;
}

// The list is cleared first, so after a reset with no file, or with a file that fails, no airports
// exist.
void resetNavigation(const WorldOptions& options) {
    world().airports.clear();
    world().navigationSearches.clear();
    if (!options.airportsFile.empty()) {
        loadAirports(options.airportsFile);
    }
}

} // namespace simhost

using namespace simhost;

XPLM_API XPLMNavRef XPLMGetFirstNavAid(void) {
    if (!onMainThread("XPLMGetFirstNavAid")) {
        return XPLM_NAV_NOT_FOUND;
    }
    return world().airports.empty() ? XPLM_NAV_NOT_FOUND : 0;
}

XPLM_API XPLMNavRef XPLMGetNextNavAid(XPLMNavRef inNavAidRef) {
    if (!onMainThread("XPLMGetNextNavAid")) {
        return XPLM_NAV_NOT_FOUND;
    }
    // Refs run from 0 to count - 1: with three airports, 1 gives 2 and 2 gives not found; negative
    // refs are refused.
    return airportAt(inNavAidRef + 1) && inNavAidRef >= 0 ? inNavAidRef + 1 : XPLM_NAV_NOT_FOUND;
}

XPLM_API XPLMNavRef XPLMFindFirstNavAidOfType(XPLMNavType inType) {
    if (!onMainThread("XPLMFindFirstNavAidOfType")) {
        return XPLM_NAV_NOT_FOUND;
    }
    // Airports are the only type held, so any other type finds nothing.
    return inType == xplm_Nav_Airport && !world().airports.empty() ? 0 : XPLM_NAV_NOT_FOUND;
}

XPLM_API XPLMNavRef XPLMFindLastNavAidOfType(XPLMNavType inType) {
    if (!onMainThread("XPLMFindLastNavAidOfType")) {
        return XPLM_NAV_NOT_FOUND;
    }
    const auto n = static_cast<int>(world().airports.size());
    return inType == xplm_Nav_Airport && n > 0 ? n - 1 : XPLM_NAV_NOT_FOUND;
}

XPLM_API XPLMNavRef XPLMFindNavAid(const char* inNameFragment, const char* inIDFragment,
                                   float* inLat, float* inLon, int* inFrequency,
                                   XPLMNavType inType) {
    if (!onMainThread("XPLMFindNavAid")) {
        return XPLM_NAV_NOT_FOUND;
    }
    // Every main-thread search is recorded with the elapsed time, including searches for other
    // types that find nothing.
    world().navigationSearches.push_back(world().elapsed);
    // Airports have no frequency, and they are the only aids this database holds.
    (void)inFrequency;
    // The type is a bit mask, so a search whose mask includes airports among other types still
    // searches them.
    if (!(inType & xplm_Nav_Airport)) {
        return XPLM_NAV_NOT_FOUND;
    }
    const auto& airports = world().airports;
    const bool nearest = inLat && inLon;
    XPLMNavRef best = XPLM_NAV_NOT_FOUND;
    double bestDistance = 0;
    for (int i = 0; i < static_cast<int>(airports.size()); ++i) {
        const Airport& a = airports[i];
        if (!contains(a.name, inNameFragment) || !contains(a.id, inIDFragment)) {
            continue;
        }
        if (!nearest) {
            // Without both coordinates, the last matching airport in the list wins.
            best = i;
            continue;
        }
        const double d = angularDistance(*inLat, *inLon, a.lat, a.lon);
        // With coordinates, the nearest match wins; at equal distance the earlier airport stays,
        // because the comparison is strict.
        if (best == XPLM_NAV_NOT_FOUND || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

XPLM_API void XPLMGetNavAidInfo(XPLMNavRef inRef, XPLMNavType* outType, float* outLatitude,
                                float* outLongitude, float* outHeight, int* outFrequency,
                                float* outHeading, char* outID, char* outName, char* outReg) {
    if (!onMainThread("XPLMGetNavAidInfo")) {
        return;
    }
    const Airport* a = airportAt(inRef);
    if (!a) {
        // An unknown ref leaves every output untouched.
        return;
    }
    if (outType) {
        *outType = xplm_Nav_Airport;
    }
    if (outLatitude) {
        *outLatitude = a->lat;
    }
    if (outLongitude) {
        *outLongitude = a->lon;
    }
    if (outHeight) {
        *outHeight = a->elevationM;
    }
    // Airports report frequency 0 and heading 0.
    if (outFrequency) {
        *outFrequency = 0;
    }
    if (outHeading) {
        *outHeading = 0;
    }
    if (outID) {
        // The ID buffer gets at most 31 characters and the name at most 255, each with a
        // terminator.
        copyText(outID, a->id, 32);
    }
    if (outName) {
        copyText(outName, a->name, 256);
    }
    if (outReg) {
        *outReg = 1;
    }
}
