// A settings save that fails tells the simulator's log, once per cause: in the real plug-in's
// flight (the start's saves, the autosave, the disable's and the stop's), and at once from the
// disable's and the stop's own save, before they return.

#include "XPLMDefs.h"
#include "core/core.h"
#include "settings/settings.h"
#include "simdata/simdata.h"
#include "simhost.h"
#include "support/flight.h"
#include "support/temp_sim_root.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

PLUGIN_API void XPluginDisable(void);
PLUGIN_API void XPluginStop(void);

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

const std::string folderLine =
    "Cirelumo: could not save Settings.json: Settings.json.tmp: Is a directory";

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// 70 s: the saves of the start, an autosave at about 60 s, the disable's and the stop's.
TEST(FailedSaveFlight, AFolderHoldingAFileIsLoggedOnceAnEmptyOneIsCleared) {
    const struct {
        const char* name;
        bool holdsAFile;
    } cases[] = {{"an empty folder", false}, {"a folder holding a file", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path pluginFolder;
        const Flight flight(json::object(), 70, {}, R"({"AtmosphereSwitch":0})",
                            [&](const fs::path& folder) {
                                pluginFolder = folder;
                                fs::create_directory(folder / "Settings.json.tmp");
                                if (c.holdsAFile) {
                                    writeTextFile(folder / "Settings.json.tmp/inside.txt", "kept");
                                }
                            });
        EXPECT_EQ(flight.exitCode(), 0);
        const std::string log = flight.logText();
        EXPECT_EQ(occurrences(log, "Cirelumo: could not save"), c.holdsAFile ? 1u : 0u) << log;
        if (c.holdsAFile) {
            EXPECT_NE(log.find(folderLine + "\n"), std::string::npos) << log;
            EXPECT_EQ(flight.pluginFile("Settings.json.tmp/inside.txt"), "kept");
            // The file kept what it held before the start: the start's repair could not add the
            // settings it lacked.
            EXPECT_EQ(flight.pluginFile("Settings.json"), R"({"AtmosphereSwitch":0})");
        } else {
            EXPECT_EQ(flight.settings().size(), 101u);
        }
    }
}

class FailedSaveAtTeardown : public ::testing::Test {
protected:
    void SetUp() override {
        simhost::reset();
        pluginState = PluginState{};
        settingsValues = SettingsValues{};
        datarefLookupFlightLoop(0, 0, 0, nullptr);
        takeQueuedLogLines();
    }
    void TearDown() override {
        unregisterOwnDatarefs();
        pluginState = PluginState{};
        settingsValues = SettingsValues{};
        simhost::reset();
    }

    static std::size_t logged(const std::string& line) {
        const auto lines = simhost::logLines();
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }

    TempSimRoot root; // the saves land in its plug-in folder
};

// Each entry point meets a cause of its own, so each line shows that entry point's save.
TEST_F(FailedSaveAtTeardown, TheDisablesAndTheStopsSaveAreLoggedBeforeTheyReturn) {
    fs::create_directory(root.pluginFile("Settings.json.tmp"));
    writeTextFile(root.pluginFile("Settings.json.tmp/inside.txt"), "kept");
    XPluginDisable();
    EXPECT_EQ(logged(folderLine), 1u);

    fs::remove_all(root.pluginFile("Settings.json.tmp"));
    writeTextFile(root.pluginFile("Settings.json"), "{}");
    fs::permissions(root.pluginFile("Settings.json"), fs::perms::owner_read);
    XPluginStop();
    EXPECT_EQ(logged("Cirelumo: could not save Settings.json: the file is read-only"), 1u);
    EXPECT_EQ(logged(folderLine), 1u);
    EXPECT_EQ(readTextFile(root.pluginFile("Settings.json")), "{}");
}

} // namespace
