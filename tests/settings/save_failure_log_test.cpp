// A save that fails says so in the simulator's log once per cause, whichever save meets it (the
// main thread's, the background autosave); an empty folder in the temporary file's way is
// cleared, anything that may hold someone's files is kept.

#include "core/core.h"
#include "settings/settings.h"
#include "support/read_only_folder.h"
#include "support/temp_sim_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class SaveFailureLog : public ::testing::Test {
protected:
    void SetUp() override {
        settingsValues = SettingsValues{};
        takeQueuedLogLines();
    }
    void TearDown() override {
        waitForTask(TaskKind::SettingsSave);
        settingsValues = SettingsValues{};
        takeQueuedLogLines();
    }

    fs::path settingsFile() const { return root.pluginFile("Settings.json"); }
    fs::path temporary() const { return root.pluginFile("Settings.json.tmp"); }
    int savedAtmosphereSwitch() const {
        return nlohmann::json::parse(readTextFile(settingsFile())).at("AtmosphereSwitch");
    }

    // The lines the saves queued for the simulator's log since the last call.
    static std::vector<std::string> saveLines() {
        std::vector<std::string> lines;
        for (std::string& line : takeQueuedLogLines()) {
            if (line.rfind("Cirelumo: could not save ", 0) == 0) {
                lines.push_back(std::move(line));
            }
        }
        return lines;
    }

    // The background autosave, as its flight loop starts it every 60 s.
    static void autosave() {
        ASSERT_TRUE(startAutosave());
        waitForTask(TaskKind::SettingsSave);
    }

    // Every way the settings file is saved, each once: the autosave, the main thread's save
    // (start, lifecycle commands, window, disable, stop) and the start's repair.
    static void saveEveryWay() {
        autosave();
        saveSettingsFile();
        repairSettingsFile();
    }

    TempSimRoot root;
};

TEST_F(SaveFailureLog, AFolderAtTheTemporaryNameIsClearedWhenEmptyAndLoggedOnceWhenNot) {
    const struct {
        const char* name;
        bool holdsAFile;
    } cases[] = {{"an empty folder", false}, {"a folder holding a file", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settingsValues.AtmosphereSwitch = 1;
        ASSERT_EQ(saveSettings(settingsFilePath), SettingsFileStatus::Done);
        fs::create_directory(temporary());
        if (c.holdsAFile) {
            writeTextFile(temporary() / "inside.txt", "kept");
        }
        settingsValues.AtmosphereSwitch = 0;
        saveLines();

        // First the autosave alone: its worker queues the line.
        autosave();
        EXPECT_EQ(savedAtmosphereSwitch(), c.holdsAFile ? 1 : 0);
        const std::vector<std::string> expected =
            c.holdsAFile ? std::vector<std::string>{"Cirelumo: could not save Settings.json: "
                                                    "Settings.json.tmp: Is a directory"}
                         : std::vector<std::string>{};
        EXPECT_EQ(saveLines(), expected);
        EXPECT_EQ(saveSettings(settingsFilePath),
                  c.holdsAFile ? SettingsFileStatus::WriteFailed : SettingsFileStatus::Done);
        saveEveryWay();
        saveEveryWay();
        EXPECT_EQ(saveLines(), std::vector<std::string>{});
        if (c.holdsAFile) {
            EXPECT_EQ(readTextFile(temporary() / "inside.txt"), "kept");
            EXPECT_EQ(savedAtmosphereSwitch(), 1);
            // The way cleared, the next save writes and logs nothing more.
            fs::remove_all(temporary());
            autosave();
            EXPECT_EQ(savedAtmosphereSwitch(), 0);
        }
        EXPECT_FALSE(fs::exists(temporary()));
        EXPECT_EQ(saveLines(), std::vector<std::string>{});
    }
}

// The causes met in turn, each over several saves: one line per cause, also when an earlier
// cause comes back; a save that succeeds ends the run, and a cause met after it is told again.
TEST_F(SaveFailureLog, OneLinePerCauseUntilASaveSucceeds) {
    ASSERT_EQ(saveSettings(settingsFilePath), SettingsFileStatus::Done);
    const std::string folderLine =
        "Cirelumo: could not save Settings.json: Settings.json.tmp: Is a directory";
    const auto blockWithAFolder = [&] {
        fs::create_directory(temporary());
        writeTextFile(temporary() / "inside.txt", "kept");
    };
    const auto makeReadOnly = [&](bool readOnly) {
        constexpr fs::perms anyWrite =
            fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        fs::permissions(settingsFile(), readOnly ? anyWrite : fs::perms::owner_write,
                        readOnly ? fs::perm_options::remove : fs::perm_options::add);
    };

    blockWithAFolder();
    saveEveryWay();
    saveEveryWay();
    fs::remove_all(temporary());
    makeReadOnly(true);
    saveEveryWay();
    makeReadOnly(false);
    blockWithAFolder();
    saveEveryWay();
    EXPECT_EQ(saveLines(),
              (std::vector<std::string>{
                  folderLine, "Cirelumo: could not save Settings.json: the file is read-only"}));

    fs::remove_all(temporary());
    EXPECT_EQ(saveSettings(settingsFilePath), SettingsFileStatus::Done);
    EXPECT_EQ(saveLines(), std::vector<std::string>{});
    blockWithAFolder();
    saveEveryWay();
    EXPECT_EQ(saveLines(), std::vector<std::string>{folderLine});
    fs::remove_all(temporary());

    // The plug-in's folder read-only: the temporary file cannot be made in it.
    const ReadOnlyFolder readOnly(root.pluginFile(""));
    if (!readOnly.made()) {
        GTEST_SKIP() << "no folder can be made read-only to this process";
    }
    saveEveryWay();
    saveEveryWay();
    const std::vector<std::string> lines = saveLines();
    ASSERT_EQ(lines.size(), 1u);
    // "Operation not permitted" (immutable) or "Permission denied" (permissions).
    EXPECT_EQ(lines[0].rfind("Cirelumo: could not save Settings.json: Settings.json.tmp: ", 0), 0u)
        << lines[0];
}

} // namespace
