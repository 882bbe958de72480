// The real plug-in flying in the simulated simulator with live weather off: the cloud enhancer
// reshaping emptied layers, and the nearest-airport loop's searches of the navigation data.

#include "support/flight.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace {

const std::string base = "sim/weather/region/cloud_base_msl_m";
const std::string tops = "sim/weather/region/cloud_tops_msl_m";
const std::string type = "sim/weather/region/cloud_type";

// The real plug-in, live weather off and Enhance Weather on: the simulator's three layers emptied
// 15 s into the flight with the ground 10 degrees above its dew point are reshaped within the
// watcher's 20 s, step by step, and stay.
TEST(CloudEnhancerFlight, EmptiedLayersAreReshapedWithoutJumps) {
    using nlohmann::json;
    const json scenario = {
        {"set",
         {{"sim/weather/region/cloud_coverage_percent", {0.5, 0.375, 0.25}},
          {"sim/weather/region/temperatures_aloft_deg_c[1]", 16},
          {"sim/weather/region/dewpoint_deg_c[1]", 6}}},
        {"events",
         json::array({json{{"at", 15},
                           {"set", {{"sim/weather/region/cloud_coverage_percent", {0, 0, 0}}}}}})}};
    const std::vector<std::string> traced = {base, tops, type};
    Flight flight(scenario, 70.0, traced, R"({"onControlEnhanceWeather":1})");
    ASSERT_EQ(flight.exitCode(), 0);
    const auto& rows = flight.trace();
    ASSERT_GT(rows.size(), 1000u);
    const double expectedBase = 432.0 + 1247.0;
    double reachedAt = -1.0;
    for (std::size_t n = 1; n < rows.size(); ++n) {
        for (int layer = 0; layer < 3; ++layer) {
            for (const std::string& name : {base, tops}) {
                const std::string column = name + "[" + std::to_string(layer) + "]";
                const double before = rows[n - 1].at(column), after = rows[n].at(column);
                EXPECT_LE(std::fabs(after - before),
                          std::fmax(std::fabs(before) / 10.0, 0.01) * 1.0001)
                    << column << " at " << rows[n].at("time");
            }
        }
        if (reachedAt < 0.0 && rows[n].at(base + "[2]") == expectedBase) {
            reachedAt = rows[n].at("time");
        }
    }
    ASSERT_GT(reachedAt, 15.0);
    EXPECT_LT(reachedAt, 15.0 + 20.0 + 1.0);
    const auto& last = rows.back();
    for (int layer = 0; layer < 3; ++layer) {
        const std::string i = "[" + std::to_string(layer) + "]";
        EXPECT_EQ(last.at(base + i), expectedBase);
        EXPECT_EQ(last.at(tops + i), expectedBase + 2000.0);
        EXPECT_FLOAT_EQ(static_cast<float>(last.at(type + i)), 2.2f);
        EXPECT_EQ(flight.tracedAt(base + i, reachedAt + 10.0), expectedBase);
    }
}

// The real plug-in with live weather off: nothing else searches the navigation data, so every
// search is the nearest-airport loop's.
TEST(NearestAirportFlight, AsksTheNavigationDataOncePerTenSecondsAfterTheWarmUp) {
    Flight flight(nlohmann::json::object(), 80.0);
    ASSERT_EQ(flight.exitCode(), 0);
    const auto searches = flight.report()["navigation_searches"].get<std::vector<double>>();
    ASSERT_GE(searches.size(), 5u);
    EXPECT_GT(searches.front(), 19.0);
    EXPECT_LT(searches.front(), 19.0 + 10.5);
    for (std::size_t i = 1; i < searches.size(); ++i) {
        EXPECT_NEAR(searches[i] - searches[i - 1], 10.0, 0.05) << i;
    }
    EXPECT_GT(searches.back(), 80.0 - 10.5);
}

} // namespace
