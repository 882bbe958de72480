// The background save: it writes the record as it was when the save started, never overwrites
// a newer save, and keeps the order of the main thread's file operations.

#include "core/background_tasks.h"
#include "settings/settings.h"
#include "support/temp_sim_root.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

class AutosaveTest : public ::testing::Test {
protected:
    void SetUp() override { settingsValues = SettingsValues{}; }
    void TearDown() override {
        waitForTask(TaskKind::SettingsSave);
        settingsValues = SettingsValues{};
    }
    int savedLiveWeatherSwitch() const {
        return nlohmann::json::parse(readTextFile(root.pluginFile("Settings.json")))
            .at("LiveWeatherSwitch")
            .get<int>();
    }

    TempSimRoot root;
};

TEST_F(AutosaveTest, WritesTheRecordAsItWasAtTheStart) {
    settingsValues.LiveWeatherSwitch = 1;
    ASSERT_TRUE(startAutosave());
    settingsValues.LiveWeatherSwitch = 7; // changed on the main thread while the save runs
    waitForTask(TaskKind::SettingsSave);
    EXPECT_FALSE(taskRunning(TaskKind::SettingsSave));
    EXPECT_EQ(savedLiveWeatherSwitch(), 1);
}

TEST_F(AutosaveTest, NeverOverwritesALaterMainThreadSave) {
    for (int round = 0; round < 50; ++round) {
        settingsValues.LiveWeatherSwitch = 1000 + round;
        ASSERT_TRUE(startAutosave());
        settingsValues.LiveWeatherSwitch = 2000 + round;
        saveSettingsFile();
        waitForTask(TaskKind::SettingsSave);
        ASSERT_EQ(savedLiveWeatherSwitch(), 2000 + round);
    }
}

TEST_F(AutosaveTest, ALoadAfterTheStartSeesTheSavedRecord) {
    for (int round = 0; round < 50; ++round) {
        settingsValues.LiveWeatherSwitch = 1000 + round;
        ASSERT_TRUE(startAutosave());
        settingsValues.LiveWeatherSwitch = -1; // not saved: the load must bring back the saved one
        loadSettingsFile();
        ASSERT_EQ(settingsValues.LiveWeatherSwitch, 1000 + round);
        waitForTask(TaskKind::SettingsSave);
        ASSERT_EQ(savedLiveWeatherSwitch(), 1000 + round);
    }
}

TEST_F(AutosaveTest, StartsAgainOnceThePreviousSaveEnded) {
    for (int round = 0; round < 20; ++round) {
        settingsValues.LiveWeatherSwitch = round;
        while (!startAutosave()) {
            // the previous save still runs: a real caller tries again on a later frame
        }
        settingsValues.selectedLightsMode = round; // main thread keeps editing
    }
    waitForTask(TaskKind::SettingsSave);
    EXPECT_EQ(savedLiveWeatherSwitch(), 19);
}

} // namespace
