// The lights-texture installer on a fresh simulator root: which files the simulator's lights
// folder holds afterwards, what the settings record, and that the simulator's own texture is
// never lost, whatever fails.

#include "core/trace.h"
#include "engine/lights_texture_installer.h"
#include "settings/settings_values.h"
#include "simhost.h"
#include "support/planted_link.h"
#include "support/temp_sim_root.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <sys/fsuid.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using FolderFiles = std::map<std::string, std::string>; // name -> content

const std::string pngBackup = "1000_lights_close_clmBac_v1.1.8-p3.png";
const std::string ddsBackup = "1000_lights_close_clmBac_v1.1.8-p3.dds";
const std::string texturePng = "1000_lights_close.png";
const std::string textureDds = "1000_lights_close.dds";
const std::string pluginBytes = "the plug-in's lights texture";

FolderFiles folderFiles(const fs::path& folder) {
    FolderFiles files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename().string()] = readTextFile(entry.path());
    }
    return files;
}

// File access as an ordinary user for the life of the object, so that folder permissions bind
// also when the tests run as root (the file-system identity is per thread and drops the
// file-access capabilities).
class UnprivilegedFiles {
public:
    UnprivilegedFiles() : wasRoot_(geteuid() == 0) {
        if (wasRoot_) {
            setfsgid(65534);
            setfsuid(65534);
        }
    }
    ~UnprivilegedFiles() {
        if (wasRoot_) {
            setfsuid(0);
            setfsgid(0);
        }
    }
    UnprivilegedFiles(const UnprivilegedFiles&) = delete;
    UnprivilegedFiles& operator=(const UnprivilegedFiles&) = delete;

private:
    bool wasRoot_;
};

class LightsTextureInstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        simhost::WorldOptions options;
        options.root = root.root().string();
        simhost::reset(options);
        lites = root.root() / "Resources/bitmaps/world/lites";
        // Every test lays out the lights folder itself.
        fs::remove(lites / texturePng);
        writeTextFile(root.pluginFile(texturePng), pluginBytes);
        settingsValues = SettingsValues{};
        traceControl.traceEnabled = false;
        rearmTracePoints();
    }
    void TearDown() override {
        fs::permissions(lites, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
        traceControl.traceEnabled = false;
        rearmTracePoints();
        settingsValues = SettingsValues{};
        simhost::reset();
    }

    // Empties the lights folder, then writes the given files into it.
    void layOut(const FolderFiles& files) {
        for (const auto& entry : folderFiles(lites)) {
            fs::remove(lites / entry.first);
        }
        for (const auto& [name, content] : files) {
            writeTextFile(lites / name, content);
        }
    }
    std::string traceText() const { return readTextFile(root.pluginFile("clmDebugPP.txt")); }

    TempSimRoot root;
    fs::path lites;
};

TEST_F(LightsTextureInstallerTest, MovesTheSimulatorsTextureAsideAndCopiesThePluginsInItsPlace) {
    struct Case {
        const char* name;
        FolderFiles before;
        FolderFiles after;
    };
    const std::vector<Case> cases = {
        {"png only",
         {{texturePng, "sim png"}},
         {{texturePng, pluginBytes}, {pngBackup, "sim png"}}},
        // The copy always arrives as the PNG, and no DDS remains.
        {"dds only",
         {{textureDds, "sim dds"}},
         {{texturePng, pluginBytes}, {ddsBackup, "sim dds"}}},
        // The PNG is preferred: the DDS stays as it is.
        {"both",
         {{texturePng, "sim png"}, {textureDds, "sim dds"}},
         {{texturePng, pluginBytes}, {pngBackup, "sim png"}, {textureDds, "sim dds"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layOut(c.before);
        settingsValues.lightsFileInstalled = 0;
        settingsValues.store_sim_version_xplane_internal_version = 1.0f;

        installLightsFile(settingsValues.lightsFileInstalled);

        EXPECT_EQ(folderFiles(lites), c.after);
        EXPECT_EQ(settingsValues.lightsFileInstalled, 1);
        EXPECT_EQ(settingsValues.store_sim_version_xplane_internal_version, 120400.0f);
    }
}

TEST_F(LightsTextureInstallerTest, AnInstallRecordedAlreadyTouchesNothing) {
    layOut({{texturePng, "sim png"}});
    settingsValues.lightsFileInstalled = 1;
    settingsValues.store_sim_version_xplane_internal_version = 120400.0f;

    installLightsFile(settingsValues.lightsFileInstalled);

    EXPECT_EQ(folderFiles(lites), (FolderFiles{{texturePng, "sim png"}}));
    EXPECT_EQ(settingsValues.lightsFileInstalled, 1);
    const auto version = simhost::counters("sim/version/xplane_internal_version");
    EXPECT_FALSE(version.found);
    EXPECT_EQ(version.reads, 0u);
}

// A reinstall (a new simulator version, or a preset or a manual install that left the record
// without a version) finds the folder an earlier install left. A texture that differs from the
// plug-in's is the simulator's newest and replaces the old backup; the plug-in's own texture is
// left in place with the backup kept; no DDS stays beside the installed PNG.
TEST_F(LightsTextureInstallerTest, AReinstallKeepsTheSimulatorsNewestTextureAsTheBackup) {
    struct Case {
        const char* name;
        FolderFiles before;
        FolderFiles after;
    };
    const std::vector<Case> cases = {
        {"an update that left the plug-in's texture in place",
         {{texturePng, pluginBytes}, {pngBackup, "sim original"}},
         {{texturePng, pluginBytes}, {pngBackup, "sim original"}}},
        {"an update that brought back the simulator's PNG",
         {{texturePng, "sim updated"}, {pngBackup, "sim original"}},
         {{texturePng, pluginBytes}, {pngBackup, "sim updated"}}},
        {"a DDS install, and an update that brought back the DDS",
         {{texturePng, pluginBytes}, {textureDds, "sim dds updated"}, {ddsBackup, "sim dds"}},
         {{texturePng, pluginBytes}, {ddsBackup, "sim dds updated"}}},
        {"a DDS install, and an update that brought back a PNG",
         {{texturePng, "sim png new"}, {ddsBackup, "sim dds"}},
         {{texturePng, pluginBytes}, {pngBackup, "sim png new"}, {ddsBackup, "sim dds"}}},
        {"a manual install: the plug-in's texture, no backup",
         {{texturePng, pluginBytes}},
         {{texturePng, pluginBytes}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layOut(c.before);
        settingsValues.lightsFileInstalled = 0;
        simhost::setValue("sim/version/xplane_internal_version", 120500);

        installLightsFile(settingsValues.lightsFileInstalled);

        EXPECT_EQ(folderFiles(lites), c.after);
        EXPECT_EQ(settingsValues.lightsFileInstalled, 1);
        EXPECT_EQ(settingsValues.store_sim_version_xplane_internal_version, 120500.0f);
    }
}

// The copy goes to a temporary name first: a link planted there is removed, never written
// through.
TEST_F(LightsTextureInstallerTest, ALinkPlantedAtTheCopysTemporaryNameLeavesItsTargetAlone) {
    layOut({{texturePng, "sim png"}});
    const PlantedLink link(root, lites / (texturePng + ".clmNew"));
    settingsValues.lightsFileInstalled = 0;

    installLightsFile(settingsValues.lightsFileInstalled);

    EXPECT_TRUE(link.victimUntouched());
    EXPECT_EQ(folderFiles(lites), (FolderFiles{{texturePng, pluginBytes}, {pngBackup, "sim png"}}));
    EXPECT_EQ(settingsValues.lightsFileInstalled, 1);
}

TEST_F(LightsTextureInstallerTest, AMissingTextureChangesNoFileAndTracesWhy) {
    struct Case {
        const char* name;
        bool pluginTexture;
        FolderFiles before;
        const char* trace;
    };
    const std::vector<Case> cases = {
        {"plug-in texture missing",
         false,
         {{texturePng, "sim png"}},
         "CLM0214S can't install lights file our Lights file is not in Cirelumo folder\n"},
        {"simulator texture missing",
         true,
         {},
         "CLM0215S can't install lights file X-Plane Lights file is not in lites folder\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.pluginTexture) {
            fs::remove(root.pluginFile(texturePng));
        }
        layOut(c.before);
        traceControl.traceEnabled = true;
        settingsValues.store_sim_version_xplane_internal_version = 1.0f;

        installLightsFile(settingsValues.lightsFileInstalled);

        EXPECT_EQ(folderFiles(lites), c.before);
        EXPECT_EQ(settingsValues.lightsFileInstalled, 0);
        EXPECT_EQ(settingsValues.store_sim_version_xplane_internal_version, 1.0f);
        const std::string trace = traceText();
        EXPECT_NE(trace.find(c.trace), std::string::npos) << trace;
        const std::string endCode = std::string(c.trace).substr(0, 7) + "E\n";
        EXPECT_NE(trace.find(endCode), std::string::npos) << trace;
        writeTextFile(root.pluginFile(texturePng), pluginBytes);
    }
}

// A folder the plug-in may not write, and a sticky folder holding the simulator's texture under
// another owner (the move is refused): the simulator keeps its texture, no backup or partial
// copy is left, and the install is recorded as not done.
TEST_F(LightsTextureInstallerTest, AFileOperationThatFailsLeavesTheSimulatorsTextureInPlace) {
    struct Case {
        const char* name;
        fs::perms folderPermissions;
        bool needsOtherOwner;
        const char* failure;
    };
    const std::vector<Case> cases = {
        {"read-only folder",
         fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
         false, "copy_file: "},
        {"texture of another owner in a sticky folder", fs::perms::all | fs::perms::sticky_bit,
         true, "rename: "},
    };
    // The simulator root is private to its creator; the unprivileged identity must reach it, and
    // write its trace lines into the plug-in's folder.
    fs::permissions(root.root(), fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
    fs::permissions(root.pluginFile(""), fs::perms::all);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsOtherOwner && geteuid() != 0) {
            continue; // the texture would be the test's own, which it may move
        }
        layOut({{texturePng, "sim png"}});
        fs::permissions(lites, c.folderPermissions);
        traceControl.traceEnabled = true;
        rearmTracePoints();
        {
            UnprivilegedFiles unprivileged;
            installLightsFile(settingsValues.lightsFileInstalled);
        }
        fs::permissions(lites, fs::perms::owner_all);

        EXPECT_EQ(folderFiles(lites), (FolderFiles{{texturePng, "sim png"}}));
        EXPECT_EQ(settingsValues.lightsFileInstalled, 0);
        const std::string trace = traceText();
        EXPECT_NE(trace.find("CLM0213S can't install lights file "), std::string::npos) << trace;
        EXPECT_NE(trace.find(c.failure), std::string::npos) << trace;
        EXPECT_NE(trace.find("CLM0213E\n"), std::string::npos) << trace;
    }
}

// The start-up check counts an unreadable version as 1: recording the same keeps the next start
// from reinstalling.
TEST_F(LightsTextureInstallerTest, AnUnreadableSimulatorVersionIsRecordedAsOne) {
    layOut({{texturePng, "sim png"}});
    simhost::removeDataref("sim/version/xplane_internal_version");
    settingsValues.store_sim_version_xplane_internal_version = 120400.0f;

    installLightsFile(settingsValues.lightsFileInstalled);

    EXPECT_EQ(settingsValues.lightsFileInstalled, 1);
    EXPECT_EQ(settingsValues.store_sim_version_xplane_internal_version, 1.0f);
}

} // namespace
