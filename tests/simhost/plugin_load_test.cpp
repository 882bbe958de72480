/*
 * Tests loading real plug-in binaries into the simulated host through `loadPlugin`, using a probe
 * plug-in built with the tests. The `PluginLoading` fixture gives each test its own temporary
 * simulator root and the small airport fixture, and removes the root afterwards. The main test
 * traces the probe through start, frames, menu clicks, messages, disable and enable, and unload.
 * After each step it checks the host's log, menus, datarefs, flight loop records and leftover
 * report. Other tests cover files written under the root, the OpenGL state at start, and the error
 * text for failed loads.
 */
#include "host_fixture.h"
#include "support/temp_sim_root.h"
#include "support/test_paths.h"

#include "XPLMDataAccess.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

std::string probePath() {
    return testpaths::binary("tests/plugins/host_probe/lin_x64/host_probe.xpl");
}

// Needs an exact match of a whole log line, not a substring.
bool hasLine(const std::string& line) {
    const auto lines = simhost::logLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class PluginLoading : public HostTest {
protected:
    void SetUp() override {
        // A folder of its own: other builds may run the same test at the same time.
        root_ = makeTempFolder("simhost_plugin") / "root";
        simhost::WorldOptions options;
        options.root = root_.string();
        options.airportsFile = testpaths::fixture("navigation/airports_small.json");
        simhost::reset(options);
    }
    void TearDown() override {
        simhost::reset();
        // This removes the parent folder made by `makeTempFolder`, not just the root inside it.
        std::filesystem::remove_all(root_.parent_path());
    }
    std::filesystem::path root_;
};

TEST_F(PluginLoading, AProbeLoadedThroughDlopenUsesEveryService) {
    std::string error;
    const XPLMPluginID id = simhost::loadPlugin(probePath(), error);
    ASSERT_NE(id, 0) << error;
    const auto info = simhost::plugins().front();
    EXPECT_EQ(info.name, "Host Probe");
    EXPECT_EQ(info.signature, "cirelumo.test.host_probe");
    EXPECT_TRUE(info.enabled);
    EXPECT_EQ(simhost::menuItems(),
              (std::vector<std::vector<std::string>>{{"Plugins", "Host Probe"},
                                                     {"Plugins", "Host Probe", "Log"},
                                                     {"Plugins", "Host Probe", "Say hello"}}));
    EXPECT_EQ(simhost::ownDatarefs(),
              (std::vector<std::string>{"host_probe/counter", "host_probe/frames"}));

    // Four seconds at 30 frames per second is 120 frames, which the probe's frames dataref must
    // show.
    simhost::runSeconds(4);
    EXPECT_TRUE(hasLine("host_probe: nearest airport LSZH"));
    EXPECT_TRUE(hasLine("host_probe: local position matches"));
    EXPECT_EQ(simhost::commandRuns("sim/operation/regen_weather"), 1u);
    EXPECT_EQ(simhost::getArray("sim/weather/region/cloud_coverage_percent"),
              (std::vector<double>{0.25, 0.5, 0.75}));
    EXPECT_NEAR(simhost::getValue("host_probe/counter"), 4.0, 1e-3);
    EXPECT_EQ(simhost::getValue("host_probe/frames"), 120);

    EXPECT_TRUE(simhost::clickMenu({"Plugins", "Host Probe", "Say hello"}));
    EXPECT_TRUE(hasLine("host_probe: hello"));
    simhost::sendMessage(109);
    simhost::sendMessage(110);
    EXPECT_TRUE(hasLine("host_probe: message 109 from 0 vr=1"));
    EXPECT_TRUE(hasLine("host_probe: message 110 from 0 vr=1"));
    EXPECT_EQ(simhost::getValue("sim/graphics/VR/enabled"), 0);

    // Disabled, its callbacks stop and its own datarefs are not good.
    ASSERT_TRUE(simhost::disablePlugin(id));
    XPLMDataRef frames = XPLMFindDataRef("host_probe/frames");
    EXPECT_EQ(XPLMIsDataRefGood(frames), 0);
    simhost::runFrames(30);
    EXPECT_TRUE(simhost::enablePlugin(id));
    EXPECT_EQ(XPLMGetDatai(frames), 120);

    const auto loops = simhost::flightLoops();
    std::vector<std::string> during;
    for (const auto& loop : loops) {
        during.push_back(loop.registeredDuring);
    }
    // Start: every frame, once; enable: one second, created; frame 31: the late loop; enable
    // again after the disable.
    EXPECT_EQ(during,
              (std::vector<std::string>{"XPluginStart", "XPluginStart", "XPluginEnable",
                                        "XPluginEnable", "31", "XPluginEnable", "XPluginEnable"}));

    simhost::unloadPlugins();
    const auto report = simhost::report();
    // Every count left after stop must be zero, yet the report still keeps the last value of the
    // probe's dataref.
    EXPECT_EQ(report["left_after_stop"]["cirelumo.test.host_probe"],
              nlohmann::json::parse(
                  R"({"flight_loops":0,"command_handlers":0,"menus":0,"datarefs":[]})"));
    EXPECT_EQ(report["datarefs"]["host_probe/frames"]["value"], 120);
    EXPECT_TRUE(hasLine("host_probe: stop"));
    EXPECT_TRUE(simhost::errors().empty());
    EXPECT_TRUE(simhost::offThreadCalls().empty());
}

// Building the root copies simulator resources into it, and log lines end up in its `Log.txt` once
// the plug-in is unloaded.
TEST_F(PluginLoading, TheRootHoldsTheSimulatorsFilesAndItsLog) {
    EXPECT_TRUE(std::filesystem::exists(root_ / "Resources/fonts/Roboto-Regular.ttf"));
    EXPECT_TRUE(
        std::filesystem::exists(root_ / "Resources/bitmaps/world/lites/1000_lights_close.png"));
    std::string error;
    ASSERT_NE(simhost::loadPlugin(probePath(), error), 0) << error;
    simhost::unloadPlugins();
    std::ifstream log(root_ / "Log.txt");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("host_probe: start\n"), std::string::npos);
    EXPECT_NE(text.find("host_probe: stop\n"), std::string::npos);
}

// As in the simulator, OpenGL is current before a plug-in starts: no graphics call has made it.
TEST_F(PluginLoading, APluginFindsOpenGLCurrentAtItsStart) {
    std::string error;
    ASSERT_NE(simhost::loadPlugin(probePath(), error), 0) << error;
    EXPECT_TRUE(hasLine("host_probe: OpenGL at start: current"));
    simhost::unloadPlugins();
    EXPECT_TRUE(simhost::errors().empty());
}

TEST_F(PluginLoading, LoadFailuresSayWhy) {
    std::string error;
    EXPECT_EQ(simhost::loadPlugin("/no/such/plugin.xpl", error), 0);
    EXPECT_NE(error.find("cannot load plug-in /no/such/plugin.xpl"), std::string::npos) << error;
    // This library loads as a shared object but lacks the plug-in entry point, so it fails for a
    // different reason than a missing file.
    EXPECT_EQ(simhost::loadPlugin("libm.so.6", error), 0);
    EXPECT_NE(error.find("has no entry point XPluginStart"), std::string::npos) << error;
}

} // namespace
