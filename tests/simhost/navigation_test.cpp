/*
 * Tests airport lookup through the SDK navigation calls against a small airport fixture. The
 * `Navigation` fixture loads that file into each fresh world. The `nearest` helper finds the
 * closest airport to a position and reads back its identifier. Other tests check which fields the
 * info call fills, how name and ident fragments and nav types narrow a search, and how long texts
 * are cut. Separate suites check that malformed airport files are refused, and run against the
 * full cached airport list when it exists.
 */
#include "host_fixture.h"
#include "support/temp_sim_root.h"
#include "support/test_paths.h"

#include "XPLMNavigation.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

class Navigation : public HostTest {
protected:
    // This replaces the base SetUp so that the reset also loads the airport fixture.
    void SetUp() override {
        simhost::WorldOptions options;
        options.airportsFile = testpaths::fixture("navigation/airports_small.json");
        simhost::reset(options);
    }
};

// Gives an empty string when no airport is found. The 32-byte buffer is zeroed so the returned
// text is terminated even if nothing is written.
std::string nearest(float lat, float lon) {
    const XPLMNavRef ref = XPLMFindNavAid(nullptr, nullptr, &lat, &lon, nullptr, xplm_Nav_Airport);
    if (ref == XPLM_NAV_NOT_FOUND) {
        return "";
    }
    char id[32] = {};
    XPLMGetNavAidInfo(ref, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, id, nullptr,
                      nullptr);
    return id;
}

TEST_F(Navigation, TheNearestAirportIsFound) {
    struct Case {
        float lat, lon;
        const char* id;
    };
    const Case cases[] = {{47.45f, 8.56f, "LSZH"},
                          {46.2f, 6.1f, "LSGG"},
                          {46.9f, 7.5f, "LSZB"},
                          {51.47f, -0.45f, "EGLL"},
                          {51.2f, -0.15f, "EGKK"},
                          {-33.9f, 151.2f, "YSSY"},
                          {-37.0f, 174.8f, "NZAA"},
                          {40.6f, -73.8f, "KJFK"},
                          // across the date line: Auckland, not Sydney
                          {-37.0f, -179.9f, "NZAA"}};
    for (const auto& c : cases) {
        EXPECT_EQ(nearest(c.lat, c.lon), c.id) << c.lat << "," << c.lon;
    }
}

// Null pointers ask for nothing, so only type, position, height and name are filled. Heights are
// in metres: 1417 ft × 0.3048 ≈ 431.9 m.
TEST_F(Navigation, InfoFillsOnlyWhatIsAskedForWithHeightsInMetres) {
    float lat = 47.45f, lon = 8.56f;
    const XPLMNavRef ref = XPLMFindNavAid(nullptr, nullptr, &lat, &lon, nullptr, xplm_Nav_Airport);
    XPLMNavType type = 0;
    float outLat = 0, outLon = 0, height = 0;
    char name[256] = {};
    XPLMGetNavAidInfo(ref, &type, &outLat, &outLon, &height, nullptr, nullptr, nullptr, name,
                      nullptr);
    EXPECT_EQ(type, xplm_Nav_Airport);
    EXPECT_NEAR(outLat, 47.458056f, 1e-5);
    EXPECT_NEAR(outLon, 8.548056f, 1e-5);
    EXPECT_NEAR(height, 1417 * 0.3048f, 1e-3);
    EXPECT_STREQ(name, "Z\xc3\xbcrich Airport");

    // A not-found reference must write nothing, so the buffer keeps its old text.
    char untouched[32] = "unchanged";
    XPLMGetNavAidInfo(XPLM_NAV_NOT_FOUND, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      untouched, nullptr, nullptr);
    EXPECT_STREQ(untouched, "unchanged");
}

TEST_F(Navigation, FragmentsAndTypesNarrowTheSearch) {
    char id[32] = {};
    // Without a position, the last match in the database.
    XPLMNavRef ref = XPLMFindNavAid(nullptr, "EG", nullptr, nullptr, nullptr, xplm_Nav_Airport);
    XPLMGetNavAidInfo(ref, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, id, nullptr,
                      nullptr);
    EXPECT_STREQ(id, "EGKK");
    float lat = 51.47f, lon = -0.45f;
    // The position is near London, but the name fragment limits the search to Geneva, so the
    // result is LSGG.
    ref = XPLMFindNavAid("Geneva", nullptr, &lat, &lon, nullptr, xplm_Nav_Airport);
    XPLMGetNavAidInfo(ref, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, id, nullptr,
                      nullptr);
    EXPECT_STREQ(id, "LSGG");
    EXPECT_EQ(XPLMFindNavAid(nullptr, nullptr, &lat, &lon, nullptr, xplm_Nav_VOR),
              XPLM_NAV_NOT_FOUND);
    EXPECT_EQ(XPLMFindNavAid(nullptr, "ZZZZ", nullptr, nullptr, nullptr, xplm_Nav_Airport),
              XPLM_NAV_NOT_FOUND);
}

// The SDK buffers are 32 and 256 bytes, so the copies are cut to 31 and 255 characters plus a
// terminator. Each array has one guard byte past that size, set to 'X', which must stay untouched.
// Reference 0 is expected to be the single airport just loaded. An empty `elevation_ft` is
// accepted.
TEST_F(Navigation, LongTextsAreCutToTheSdksBufferSizes) {
    const auto folder = makeTempFolder("simhost_nav");
    const auto file = folder / "long_airport.json";
    const std::string longId(40, 'A'), longName(300, 'n');
    std::ofstream(file) << R"([{"ident":")" << longId << R"(","name":")" << longName
                        << R"(","latitude_deg":"1","longitude_deg":"2","elevation_ft":""}])";
    simhost::loadAirports(file.string());
    std::filesystem::remove_all(folder);
    char id[33], name[257];
    id[32] = 'X';
    name[256] = 'X';
    XPLMGetNavAidInfo(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, id, name, nullptr);
    EXPECT_EQ(std::string(id), longId.substr(0, 31));
    EXPECT_EQ(std::string(name), longName.substr(0, 255));
    EXPECT_EQ(id[32], 'X');
    EXPECT_EQ(name[256], 'X');
}

// Each text fails in a different way: it is not JSON, it is an object instead of an array, an
// entry lacks an ident, or a latitude is not a number.
TEST(NavigationFiles, BadAirportListsAreRefused) {
    const auto folder = makeTempFolder("simhost_nav");
    const auto file = folder / "bad_airports.json";
    const char* cases[] = {"not json", "{}", R"([{"name":"no ident"}])",
                           R"([{"ident":"X","latitude_deg":"north","longitude_deg":"1"}])"};
    for (const char* text : cases) {
        std::ofstream(file) << text;
        EXPECT_THROW(simhost::loadAirports(file.string()), std::runtime_error) << text;
    }
    std::filesystem::remove_all(folder);
    EXPECT_THROW(simhost::loadAirports("/no/such/airports.json"), std::runtime_error);
    // This is a plain TEST with no fixture, so it resets by hand. The default world has no
    // airports, so nothing is found.
    simhost::reset();
    float lat = 0, lon = 0;
    EXPECT_EQ(XPLMFindNavAid(nullptr, nullptr, &lat, &lon, nullptr, xplm_Nav_Airport),
              XPLM_NAV_NOT_FOUND);
}

// The test is skipped when the cached list is missing. It resets at the end because no fixture
// does so.
TEST(NavigationRealData, NearestAirportsFromTheFullAirportList) {
    const std::string file = testpaths::cache("airports/airports.json");
    if (!std::filesystem::exists(file)) {
        GTEST_SKIP() << "scripts/setup has not fetched " << file;
    }
    simhost::WorldOptions options;
    options.airportsFile = file;
    simhost::reset(options);
    EXPECT_GT(simhost::airportCount(), 4000u);
    EXPECT_EQ(nearest(47.45f, 8.56f), "LSZH");
    EXPECT_EQ(nearest(51.47f, -0.45f), "EGLL");
    simhost::reset();
}

} // namespace
