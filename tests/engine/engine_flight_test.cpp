// The real plug-in flying in the simhost executable with a fresh simulator root: what the
// engine writes to the simulator's rendering controls, seen from the simulator's side.

#include "support/flight.h"

#include "core/smoothing.h"
#include "simdata/managed_datarefs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using json = nlohmann::json;

// The plug-in's lights texture counts as installed for this simulator version.
const std::string lightsInstalled =
    R"({"lightsFileInstalled":1,"store_sim_version_xplane_internal_version":120400.0)";

std::string settingsWith(const std::string& members) {
    return lightsInstalled + (members.empty() ? "" : "," + members) + "}";
}

std::string control(const std::string& name) {
    return "sim/private/controls/" + name;
}

// The main loop starts after 3 s of flight; the engine is ready 12 s later.
constexpr double readyAt = 15.0;

TEST(EngineFlight, NothingMovesBeforeReadyThenEachControlStepsToItsTarget) {
    const std::vector<std::string> traced = {
        control("lighting/E_sun_lx"),
        control("skyc/shadow_offset_clean"),
        control("new_clouds/density"),
        control("new_clouds/high_freq_rat"),
        control("water/foam_bias"),
        control("water/spectrum/fetch_lo_m"),
        control("lights/photobb/celly2"),
        control("lights/photobb/cellx2"),
        control("shadow/csm/far_limit_exterior"),
    };
    Flight flight(
        json::object(), 30, traced,
        settingsWith(R"("slider_shadow_visibility_exterior":2.0,"selectedCloudsFormation":4)"));
    ASSERT_EQ(flight.exitCode(), 0);
    const auto& rows = flight.trace();
    ASSERT_GT(rows.size(), 800u);
    for (const std::string& name : traced) {
        SCOPED_TRACE(name);
        const double start = rows.front().at(name);
        const float target = static_cast<float>(rows.back().at(name));
        EXPECT_NE(static_cast<float>(start), target) << "the test needs a control that moves";
        std::size_t first = 1;
        while (first < rows.size() && rows[first].at(name) == start) {
            ++first;
        }
        ASSERT_LT(first, rows.size());
        EXPECT_GE(rows[first].at("time"), readyAt);
        EXPECT_LT(rows[first].at("time"), readyAt + 0.1);
        for (std::size_t i = first; i < rows.size(); ++i) {
            float expected = static_cast<float>(rows[i - 1].at(name));
            stepToward(expected, target);
            ASSERT_EQ(static_cast<float>(rows[i].at(name)), expected)
                << "at " << rows[i].at("time") << " s";
        }
        EXPECT_EQ(static_cast<float>(flight.tracedAt(name, 25.0)), target);
    }
}

TEST(EngineFlight, ASectionSwitchedOffWritesTheSimulatorsValuesOnceAndStops) {
    Flight flight(json::object(), 25, {}, settingsWith(R"("WaterSwitch":0,"ShadowSwitch":2)"));
    ASSERT_EQ(flight.exitCode(), 0);
    const json& datarefs = flight.report()["datarefs"];
    int checked = 0;
    for (const ManagedDataref& entry : managedDatarefs) {
        const bool water = entry.section == DatarefSection::Water;
        const bool shadows = entry.section == DatarefSection::Shadows;
        if (!water && !shadows) {
            continue;
        }
        ASSERT_TRUE(datarefs.contains(entry.name)) << entry.name;
        // Once when the section is found off, once more by the disable's reset at the end.
        EXPECT_EQ(datarefs[entry.name]["writes"].get<int>(), 2) << entry.name;
        ++checked;
    }
    EXPECT_EQ(checked, 27);
    // The sections that are on write every frame once ready.
    EXPECT_GT(datarefs[control("lighting/E_sun_lx")]["writes"].get<int>(), 250);
}

TEST(EngineFlight, WithoutTheLightsTextureTheLightsGiveTheSimulatorsValuesBackAndStayOff) {
    Flight flight(json::object(), 25);
    ASSERT_EQ(flight.exitCode(), 0);
    const json& datarefs = flight.report()["datarefs"];
    for (const ManagedDataref& entry : managedDatarefs) {
        if (entry.section == DatarefSection::Lights ||
            entry.section == DatarefSection::AtmosphereAndLights) {
            const int writes =
                datarefs.contains(entry.name) ? datarefs[entry.name]["writes"].get<int>() : 0;
            // Once when the section is found off, once more by the disable's reset at the end.
            EXPECT_EQ(writes, 2) << entry.name;
        }
    }
    // The lights are held off, and the saved settings say so.
    EXPECT_EQ(flight.settings()["LightsSwitch"].get<int>(), 0);
    EXPECT_GT(datarefs[control("water/foam_bias")]["writes"].get<int>(), 250);
}

} // namespace
