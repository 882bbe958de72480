// The three service queries: their fixed paths and keys, the 93 hourly names, the coordinates as
// the forecast service reads them in any locale, the servers from the environment, and the typed
// airport identifiers that may go into a query.

#include "support/comma_locale.h"
#include "weather/live/service_urls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Points the queries at the given servers for the life of the object.
class Servers {
public:
    Servers(const char* metar, const char* forecast) {
        set("CIRELUMO_METAR_SERVER", metar);
        set("CIRELUMO_FORECAST_SERVER", forecast);
        readServiceServers();
    }
    ~Servers() {
        unsetenv("CIRELUMO_METAR_SERVER");
        unsetenv("CIRELUMO_FORECAST_SERVER");
        readServiceServers();
    }

private:
    static void set(const char* name, const char* value) {
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
};

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);) {
        parts.push_back(part);
    }
    return parts;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The value of key in a URL's query, "" when absent.
std::string queryValue(const std::string& url, const std::string& key) {
    const std::string query = url.substr(url.find('?') + 1);
    for (const std::string& pair : split(query, '&')) {
        if (pair.rfind(key + "=", 0) == 0) {
            return pair.substr(key.size() + 1);
        }
    }
    return "";
}

TEST(ServiceUrls, TheMetarQueryCarriesTheStationLast) {
    const Servers servers("http://127.0.0.1:8080", "http://127.0.0.1:8081");
    EXPECT_EQ(metarQueryUrl("LSZH"),
              "http://127.0.0.1:8080/api/data/dataserver?dataSource=metars"
              "&requestType=retrieve&format=xml&hoursBeforeNow=3&mostRecent=true"
              "&stationString=LSZH");
    // No airport near enough: the station is empty.
    EXPECT_TRUE(endsWith(metarQueryUrl(""), "&mostRecent=true&stationString="));
    // An identifier from the navigation data cannot add a key.
    EXPECT_EQ(queryValue(metarQueryUrl("K&X=1"), "stationString"), "K%26X%3D1");
}

TEST(ServiceUrls, ForecastAndElevationAskForThePointWithTheFixedKeys) {
    const Servers servers(nullptr, "http://localhost:9000");
    const std::string forecast = forecastQueryUrl(47.458056, 8.548056);
    EXPECT_EQ(forecast.rfind("http://localhost:9000/v1/forecast?latitude=47.458057"
                             "&longitude=8.548056&hourly=",
                             0),
              0u)
        << forecast;
    EXPECT_TRUE(endsWith(forecast, "hPa&current_weather=true&windspeed_unit=kn&forecast_days=1"));
    EXPECT_EQ(elevationQueryUrl(47.458056, 8.548056),
              "http://localhost:9000/v1/elevation?latitude=47.458057&longitude=8.548056");
}

TEST(ServiceUrls, TheHourlyParameterHoldsTheNinetyThreeNamesInOrder) {
    const std::vector<std::string> names =
        split(queryValue(forecastQueryUrl(0.0, 0.0), "hourly"), ',');
    ASSERT_EQ(names.size(), hourlyForecastNameCount);
    const std::vector<std::string> ground = {
        "temperature_2m", "dewpoint_2m",       "precipitation_probability",
        "weathercode",    "pressure_msl",      "cloudcover_low",
        "cloudcover_mid", "cloudcover_high",   "visibility",
        "windspeed_10m",  "winddirection_10m", "windgusts_10m"};
    const std::vector<std::string> levels = {"1000", "950", "900", "800", "700", "600", "500",
                                             "400",  "300", "250", "200", "150", "100"};
    const std::vector<std::string> cloudLevels = {"1000", "975", "950", "925", "900", "850",
                                                  "800",  "700", "600", "500", "400", "300",
                                                  "250",  "200", "150", "100"};
    std::vector<std::string> expected = ground;
    for (const char* stem : {"temperature_", "dewpoint_"}) {
        for (const std::string& level : levels) {
            expected.push_back(stem + level + "hPa");
        }
    }
    for (const std::string& level : cloudLevels) {
        expected.push_back("cloudcover_" + level + "hPa");
    }
    for (const char* stem : {"windspeed_", "winddirection_", "geopotential_height_"}) {
        for (const std::string& level : levels) {
            expected.push_back(stem + level + "hPa");
        }
    }
    EXPECT_EQ(names, expected);
}

TEST(ServiceUrls, CoordinatesAreTheNarrowedFloatWithSixDecimalsInAnyLocale) {
    struct Case {
        double degrees;
        const char* text;
    };
    const Case cases[] = {
        {-75.05, "-75.050003"}, // the float nearest -75.05
        {0.0, "0.000000"},          {8.5, "8.500000"},  {-0.0000001, "-0.000000"},
        {179.999999, "180.000000"}, {1e-7, "0.000000"},
    };
    const CommaLocale comma;
    ASSERT_TRUE(comma.active()) << comma.missing;
    for (const Case& c : cases) {
        EXPECT_EQ(formatQueryCoordinate(c.degrees), c.text) << c.degrees;
    }
    // Both queries carry the same point, the minus sign included.
    const std::string forecast = forecastQueryUrl(-33.946111, 151.177222);
    const std::string elevation = elevationQueryUrl(-33.946111, 151.177222);
    EXPECT_EQ(queryValue(forecast, "latitude"), "-33.946110");
    EXPECT_EQ(queryValue(elevation, "latitude"), "-33.946110");
    EXPECT_EQ(queryValue(forecast, "longitude"), queryValue(elevation, "longitude"));
}

TEST(ServiceUrls, ServersComeFromTheEnvironmentOrTheDefaults) {
    {
        const Servers unset(nullptr, nullptr);
        EXPECT_EQ(metarServer(), "https://aviationweather.gov");
        EXPECT_EQ(forecastServer(), "https://api.open-meteo.com");
    }
    {
        const Servers blank(" ", "");
        EXPECT_EQ(metarServer(), "https://aviationweather.gov");
        EXPECT_EQ(forecastServer(), "https://api.open-meteo.com");
    }
    {
        const Servers mirror("https://metar.example.org:8443/", "http://10.0.0.2:8080//");
        EXPECT_EQ(metarServer(), "https://metar.example.org:8443");
        EXPECT_EQ(elevationQueryUrl(1.0, 2.0),
                  "http://10.0.0.2:8080/v1/elevation?latitude=1.000000&longitude=2.000000");
    }
}

// Only an http:// or https:// server with a host and an optional port is taken: a file, another
// protocol or a URL with more in it would let the variable read local files or speak to any port.
// Anything else keeps the public service and gives one line for the simulator's log, without the
// value itself.
TEST(ServiceUrls, AServerVariableThatIsNoHttpServerIsIgnoredWithOneLogLine) {
    struct Case {
        const char* value;
        const char* server; // nullptr: refused
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"HTTPS://Metar.Example.org", "HTTPS://Metar.Example.org"},
        {"https://metar.example.org:65535/", "https://metar.example.org:65535"},
        {"http://[::1]:8080", "http://[::1]:8080"},
        {"http://weather_mirror", "http://weather_mirror"},
        {"file:///etc/passwd", nullptr},
        {"FILE://localhost/etc/passwd", nullptr},
        {"gopher://127.0.0.1:70", nullptr},
        {"dict://127.0.0.1:11211", nullptr},
        {"ftp://mirror.example.org", nullptr},
        {"127.0.0.1:8080", nullptr},
        {"http:/host", nullptr},
        {"http://", nullptr},
        {"http://:8080", nullptr},
        {"http://-host", nullptr},
        {"http://host:", nullptr},
        {"http://host:0", nullptr},
        {"http://host:65536", nullptr},
        {"http://host:80a", nullptr},
        {"http://user:secret@host", nullptr},
        {"http://host/path", nullptr},
        {"http://host?key=1", nullptr},
        {"http://host#part", nullptr},
        {"http://ho st", nullptr},
        {"http://%68ost", nullptr},
        {"http://[::1", nullptr},
        {"http://[::1]x", nullptr},
        {"http://[::g]", nullptr},
        {"http://[]", nullptr},
        {" http://host", nullptr},
        {"http://host\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        setenv("CIRELUMO_METAR_SERVER", c.value, 1);
        unsetenv("CIRELUMO_FORECAST_SERVER");
        const std::vector<std::string> lines = readServiceServers();
        if (c.server != nullptr) {
            EXPECT_EQ(metarServer(), c.server);
            EXPECT_TRUE(lines.empty());
            continue;
        }
        EXPECT_EQ(metarServer(), defaultMetarServer);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("Cirelumo: CIRELUMO_METAR_SERVER ", 0), 0u) << lines[0];
        EXPECT_EQ(lines[0].find("passwd"), std::string::npos) << lines[0];
    }
    // Each variable is judged on its own.
    setenv("CIRELUMO_METAR_SERVER", "http://127.0.0.1:8080", 1);
    setenv("CIRELUMO_FORECAST_SERVER", "file:///tmp/forecast.json", 1);
    const std::vector<std::string> lines = readServiceServers();
    EXPECT_EQ(metarServer(), "http://127.0.0.1:8080");
    EXPECT_EQ(forecastServer(), defaultForecastServer);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Cirelumo: CIRELUMO_FORECAST_SERVER ", 0), 0u) << lines[0];
    unsetenv("CIRELUMO_METAR_SERVER");
    unsetenv("CIRELUMO_FORECAST_SERVER");
    readServiceServers();
}

TEST(ServiceUrls, OnlyLettersAndDigitsOfATypedIdentifierGoIntoAQuery) {
    struct Case {
        const char* typed;
        const char* icao; // nullptr: refused
    };
    const Case cases[] = {
        {"KJFK", "KJFK"},
        {"kjfk", "KJFK"},
        {"eGlL", "EGLL"},
        {"K", "K"},
        {"X01", "X01"},
        {"ABCDEFG", "ABCDEFG"},
        {"", nullptr},
        {"ABCDEFGH", nullptr},
        {"KJ&FK", nullptr},
        {"K#X", nullptr},
        {"K JFK", nullptr},
        {" KJFK", nullptr},
        {"KJ%46", nullptr},
        {"KJ/FK", nullptr},
        {"LS\xc3\x9cH", nullptr},
        {"KJFK?a=1", nullptr},
    };
    for (const Case& c : cases) {
        std::string icao = "previous";
        const bool accepted = normaliseTypedIcao(c.typed, icao);
        if (c.icao != nullptr) {
            EXPECT_TRUE(accepted) << c.typed;
            EXPECT_EQ(icao, c.icao) << c.typed;
        } else {
            EXPECT_FALSE(accepted) << c.typed;
            EXPECT_EQ(icao, "") << c.typed;
        }
    }
}

TEST(ServiceUrls, PercentEncodingKeepsOnlyTheUnreservedCharacters) {
    EXPECT_EQ(percentEncode("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(percentEncode("a b&c=d#e/f?g%h"), "a%20b%26c%3Dd%23e%2Ff%3Fg%25h");
    EXPECT_EQ(percentEncode("\xc3\x9c"), "%C3%9C");
}

} // namespace
