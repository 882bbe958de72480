// The lights texture as the simulator's folder sees it over several sessions: installed at the
// first start with the simulator's own texture kept as the backup, left alone while the
// simulator's version stays, installed again after an update that brought back a texture of the
// simulator's (which becomes the backup), and never forced into a folder the plug-in may not
// write.

#include "flight_checks.h"
#include "simulator_install.h"
#include "support/temp_sim_root.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::string texturePng = "1000_lights_close.png";
const std::string pngBackup = "1000_lights_close_clmBac_v1.1.8-p3.png";
const std::string textureDds = "1000_lights_close.dds";
const std::string ddsBackup = "1000_lights_close_clmBac_v1.1.8-p3.dds";

std::string pluginTexture() {
    return readTextFile(testpaths::pluginDir() + "/1000_lights_close.png");
}

json pluginJson(const SimulatorInstall& sim, const std::string& name) {
    return json::parse(readTextFile(sim.pluginFolder() / name));
}

// The install record of the settings file and of the three presets.
void expectInstallRecord(const SimulatorInstall& sim, int installed, float version) {
    for (const char* file :
         {"Settings.json", "userPreset1.json", "userPreset2.json", "userPreset3.json"}) {
        SCOPED_TRACE(file);
        const json settings = pluginJson(sim, file);
        EXPECT_EQ(settings["lightsFileInstalled"], installed);
        EXPECT_EQ(settings["store_sim_version_xplane_internal_version"].get<float>(), version);
    }
}

} // namespace

TEST(LightsInstallFlight, InstalledOnceAndAgainAfterASimulatorUpdateKeepingTheOriginal) {
    SimulatorInstall sim;
    const std::string ours = pluginTexture();
    ASSERT_EQ(ours.substr(1, 3), "PNG") << "the build draws the plug-in's texture";

    // A fresh simulator: the plug-in's texture in place, the simulator's as the backup.
    expectCleanFlight(sim.fly(json::object(), 3));
    const auto installed = folderFiles(sim.lightsFolder());
    ASSERT_EQ(installed.size(), 2u);
    EXPECT_EQ(installed.at(texturePng), ours);
    const std::string original = installed.at(pngBackup);
    EXPECT_EQ(original.substr(1, 3), "PNG");
    EXPECT_NE(original, ours);
    expectInstallRecord(sim, 1, 120400.0f);

    // A second start with the same simulator changes nothing.
    const auto writtenAt = fs::last_write_time(sim.lightsFolder() / texturePng);
    expectCleanFlight(sim.fly(json::object(), 3));
    EXPECT_EQ(folderFiles(sim.lightsFolder()), installed);
    EXPECT_EQ(fs::last_write_time(sim.lightsFolder() / texturePng), writtenAt);
    expectInstallRecord(sim, 1, 120400.0f);

    // An update that leaves the plug-in's texture alone: nothing moves, the backup keeps the
    // simulator's texture, the new version is recorded.
    expectCleanFlight(sim.fly({{"set", {{"sim/version/xplane_internal_version", 120500}}}}, 3));
    EXPECT_EQ(folderFiles(sim.lightsFolder()), installed);
    expectInstallRecord(sim, 1, 120500.0f);

    // An update that brings back a texture of its own: the plug-in's texture goes in again, and
    // the backup now holds the updated simulator's texture.
    writeTextFile(sim.lightsFolder() / texturePng, "the updated simulator's texture");
    expectCleanFlight(sim.fly({{"set", {{"sim/version/xplane_internal_version", 120600}}}}, 3));
    EXPECT_EQ(folderFiles(sim.lightsFolder()),
              (std::map<std::string, std::string>{{texturePng, ours},
                                                  {pngBackup, "the updated simulator's texture"}}));
    expectInstallRecord(sim, 1, 120600.0f);
}

TEST(LightsInstallFlight, ADdsTextureIsBackedUpAndAnUpdatedDdsReplacesItsBackup) {
    SimulatorInstall sim;
    const std::string ours = pluginTexture();
    // A simulator whose texture is a DDS.
    fs::create_directories(sim.lightsFolder());
    writeTextFile(sim.lightsFolder() / textureDds, "the simulator's DDS");

    expectCleanFlight(sim.fly(json::object(), 3));
    EXPECT_EQ(folderFiles(sim.lightsFolder()),
              (std::map<std::string, std::string>{{texturePng, ours},
                                                  {ddsBackup, "the simulator's DDS"}}));
    expectInstallRecord(sim, 1, 120400.0f);

    // The update brings its DDS back: it becomes the backup, and no DDS stays beside the PNG.
    writeTextFile(sim.lightsFolder() / textureDds, "the updated DDS");
    expectCleanFlight(sim.fly({{"set", {{"sim/version/xplane_internal_version", 120500}}}}, 3));
    EXPECT_EQ(
        folderFiles(sim.lightsFolder()),
        (std::map<std::string, std::string>{{texturePng, ours}, {ddsBackup, "the updated DDS"}}));
    expectInstallRecord(sim, 1, 120500.0f);
}

TEST(LightsInstallFlight, AReadOnlyLightsFolderKeepsTheSimulatorsTextureAndThePluginRuns) {
    SimulatorInstall sim;
    fs::create_directories(sim.lightsFolder());
    writeTextFile(sim.lightsFolder() / texturePng, "the simulator's texture");
    sim.makeReadOnly(sim.lightsFolder());

    const auto flight = sim.fly(json::object(), 20, {"cirelumo/running_time"},
                                SimulatorInstall::User::Unprivileged);

    expectCleanFlight(flight);
    EXPECT_EQ(folderFiles(sim.lightsFolder()),
              (std::map<std::string, std::string>{{texturePng, "the simulator's texture"}}));
    expectInstallRecord(sim, 0, 1.0f);
    // Running: the run-time counter is still counting at the end of the flight.
    EXPECT_GT(flight.rowAt(19.9).at("cirelumo/running_time"), 10.0);
}
