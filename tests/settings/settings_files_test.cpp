// The settings and preset files: the exact text written, the conversions of hand-edited files,
// repair, blank and broken files, failed writes and the preset operations.

#include "core/background_tasks.h"
#include "settings/settings.h"
#include "settings/settings_json.h"
#include "settings_compare.h"
#include "support/planted_link.h"
#include "support/temp_sim_root.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

class SettingsFilesTest : public ::testing::Test {
protected:
    // settingsValues is one record shared by every test and by the file operations, so each test
    // starts from the defaults.
    void SetUp() override { settingsValues = SettingsValues{}; }
    void TearDown() override {
        // Waits on the SettingsSave task before the record is reset and before root, a member, is
        // destroyed after TearDown returns.
        waitForTask(TaskKind::SettingsSave);
        settingsValues = SettingsValues{};
    }

    // The tests reach the files through root, while the operations get settingsFilePath and the
    // other path constants, so both must name the same file for the expectations to hold.
    fs::path settingsFile() const { return root.pluginFile("Settings.json"); }
    std::string settingsText() const { return readTextFile(settingsFile()); }
    nlohmann::json settingsJson() const { return nlohmann::json::parse(settingsText()); }

    // As a fixture member it is built anew for each test, so one test's files never meet the next.
    TempSimRoot root;
};

// Read from the fixture on every call. This text is what a first start, a refill with the default
// record and a save of the defaults must all produce byte for byte.
std::string goldenDefaults() {
    return readTextFile(testpaths::fixture("settings/factory_defaults.json"));
}

TEST_F(SettingsFilesTest, FirstStartCreatesTheFourFilesWithTheDefaults) {
    // Each repair on a missing file creates it from the record, here the defaults, and the load
    // then reads the new settings file back.
    repairSettingsFile();
    repairUserPreset1();
    repairUserPreset2();
    repairUserPreset3();
    loadSettingsFile();
    const std::string golden = goldenDefaults();
    // Stops the test when the fixture itself has changed size, before every comparison below fails
    // against it.
    ASSERT_EQ(golden.size(), 3554u);
    EXPECT_EQ(settingsText(), golden);
    for (const char* preset : {"userPreset1.json", "userPreset2.json", "userPreset3.json"}) {
        EXPECT_EQ(readTextFile(root.pluginFile(preset)), golden) << preset;
    }
    EXPECT_EQ(differingSettings(settingsValues, SettingsValues{}), "");
    // Saving the loaded defaults again must give the same text, and the save's temporary file must
    // be gone afterwards.
    saveSettingsFile();
    EXPECT_EQ(settingsText(), golden);
    EXPECT_FALSE(fs::exists(root.pluginFile("Settings.json.tmp")));
}

TEST_F(SettingsFilesTest, SavedValuesReadBackBitExact) {
    // These are values whose text form is easy to get wrong: a float given more digits than it
    // holds, a tiny value, negative zero and one close to the largest float.
    settingsValues.slider_Transparency = 0.123456789f;
    settingsValues.slider_lights_size = 1e-7f;
    settingsValues.slider_clouds_cloudiness = -0.0f;
    settingsValues.slider_wr_glo = 3.0e38f;
    // The lowest int32 is written as an expression, since the literal 2147483648 alone is not an
    // int.
    settingsValues.windowsUISelectedColor = -2147483647 - 1;
    settingsValues.onLightsMods = 0;
    // saved is the expected result of the load below, taken before onWaterMods is set to a byte no
    // flag is saved as.
    SettingsValues saved = settingsValues;
    settingsValues.onWaterMods = 2; // a flag byte set to something other than 1 is saved as 1
    saved.onWaterMods = 1;
    EXPECT_EQ(saveSettings(settingsFilePath), SettingsFileStatus::Done);
    EXPECT_NE(settingsText().find("\"onWaterMods\":1,"), std::string::npos);
    // The float 1e-7f is widened to a double and written with the digits that double needs, so
    // reading it back gives the same float bits.
    EXPECT_NE(settingsText().find("\"slider_lights_size\":1.0000000116860974e-07"),
              std::string::npos);
    // Negative zero keeps its sign in the text.
    EXPECT_NE(settingsText().find("\"slider_clouds_cloudiness\":-0.0"), std::string::npos);
    // Reset first, so every value must come from the file.
    settingsValues = SettingsValues{};
    EXPECT_EQ(loadSettings(settingsFilePath), SettingsFileStatus::Done);
    EXPECT_EQ(differingSettings(settingsValues, saved), "");
}

TEST_F(SettingsFilesTest, HandEditedFileIsReadWithTheConversionsAndWrittenBackCompact) {
    // The text holds a byte-order mark, CRLF line ends and spaces. It also has booleans and
    // fractions where numbers are expected, and keys the record does not hold.
    const std::string text = "\xEF\xBB\xBF{\r\n"
                             "  \"onOzoneColors\": true,\r\n"
                             "  \"onCloudsForms\": 0.5,\r\n"
                             "  \"onWaterMods\": 2,\r\n"
                             "  \"onLightsMods\": -1,\r\n"
                             "  \"onControlFogSpotlights\": 1.0,\r\n"
                             "  \"selectedLightsMode\": 2.9,\r\n"
                             "  \"selectedWaterMode\": -2.9,\r\n"
                             "  \"WaterSwitch\": false,\r\n"
                             "  \"slider_lights_size\": 3,\r\n"
                             "  \"slider_wr_glo\": true,\r\n"
                             "  \"slider_clouds_scale\": 1e-1,\r\n"
                             "  \"slider_clouds_details\": 7,\r\n"
                             "  \"liveweatherDistancetoAPTupdatesitems_current\": 2,\r\n"
                             "  \"slider_weather_transition_speed\": 0.5,\r\n"
                             "  \"slider_weather_accuracy\": \"high\",\r\n"
                             "  \"foo\": 1\r\n"
                             "}\r\n";
    writeTextFile(settingsFile(), text);
    // Set opposite to what the file holds, so the expectations show the load wrote these fields.
    settingsValues.onCloudsForms = 1;
    settingsValues.onControlFogSpotlights = 0;
    loadSettingsFile();
    EXPECT_EQ(settingsValues.onOzoneColors, 1);
    // onCloudsForms, set to 1 above, reads 0.5 as 0, while onWaterMods reads 2 and onLightsMods
    // reads -1 as 1. selectedLightsMode and selectedWaterMode drop the fraction toward zero, 2.9
    // to 2 and -2.9 to -2.
    EXPECT_EQ(settingsValues.onCloudsForms, 0);
    EXPECT_EQ(settingsValues.onWaterMods, 1);
    EXPECT_EQ(settingsValues.onLightsMods, 1);
    EXPECT_EQ(settingsValues.onControlFogSpotlights, 1);
    EXPECT_EQ(settingsValues.selectedLightsMode, 2);
    EXPECT_EQ(settingsValues.selectedWaterMode, -2);
    EXPECT_EQ(settingsValues.WaterSwitch, 0);
    EXPECT_EQ(settingsValues.slider_lights_size, 3.0f);
    // A boolean in a float field reads as 1.0, and 1e-1 reads as 0.1f.
    EXPECT_EQ(settingsValues.slider_wr_glo, 1.0f);
    EXPECT_EQ(settingsValues.slider_clouds_scale, 0.1f);
    // Missing keys keep their values.
    EXPECT_EQ(settingsValues.AtmosphereSwitch, 1);

    // The save writes from the record, so the hand-edited layout, the byte-order mark and the
    // unknown keys do not survive.
    saveSettingsFile();
    const std::string written = settingsText();
    // There is no blank of any kind anywhere: the save writes compact JSON starting right at the
    // brace.
    EXPECT_EQ(written.find_first_of(" \r\n\t"), std::string::npos);
    EXPECT_EQ(written.substr(0, 2), "{\"");
    EXPECT_EQ(written.back(), '}');
    EXPECT_NE(written.find("\"onOzoneColors\":1,"), std::string::npos);
    EXPECT_NE(written.find("\"selectedLightsMode\":2,"), std::string::npos);
    // An int field is written without a fraction and this float field with one, so 3 becomes 3.0.
    EXPECT_NE(written.find("\"slider_lights_size\":3.0,"), std::string::npos);
    // These are keys the file held that the record does not, and the save drops them.
    for (const char* gone :
         {"slider_clouds_details", "liveweatherDistancetoAPTupdatesitems_current",
          "slider_weather_transition_speed", "slider_weather_accuracy", "\"foo\""}) {
        EXPECT_EQ(written.find(gone), std::string::npos) << gone;
    }
    // The member count catches a key added to or lost from the written set.
    EXPECT_EQ(settingsJson().size(), 101u);
}

TEST_F(SettingsFilesTest, OutOfRangeNumbersSaturateOrKeepTheField) {
    struct Case {
        const char* member;
        const char* check;
    };
    // Non-default values, so a field that keeps its value can be told from one reset to its
    // default.
    settingsValues.slider_lights_size = 0.25f;
    settingsValues.slider_wr_glo = 0.5f;
    settingsValues.slider_wr_fm_bs = 0.75f;
    settingsValues.slider_fog_spotlights = 0.125f;
    // The file holds integers far past int32 and past 64 bits, floats past a float's range, and
    // values of the wrong kind.
    writeTextFile(settingsFile(), R"({"LightsSwitch":1e12,"ShadowSwitch":-1e12,)"
                                  R"("WaterSwitch":99999999999999999999,)"
                                  R"("CloudsSwitch":18446744073709551615,)"
                                  R"("AtmosphereSwitch":-9223372036854775808,)"
                                  R"("onLightsMods":4294967296,)"
                                  R"("slider_lights_size":1e39,"slider_wr_glo":-1e39,)"
                                  R"("slider_wr_fm_bs":null,"slider_fog_spotlights":"2",)"
                                  R"("slider_wr_dp_rat":3.4028235e38,"LiveWeatherSwitch":[1],)"
                                  R"("selectedWaterMode":{"a":1}})");
    loadSettingsFile();
    constexpr std::int32_t largest = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    // Integers saturate at the int32 limits whatever their size, including ones beyond any 64-bit
    // integer.
    EXPECT_EQ(settingsValues.LightsSwitch, largest);
    EXPECT_EQ(settingsValues.ShadowSwitch, lowest);
    EXPECT_EQ(settingsValues.WaterSwitch, largest);
    EXPECT_EQ(settingsValues.CloudsSwitch, largest);
    EXPECT_EQ(settingsValues.AtmosphereSwitch, lowest);
    EXPECT_EQ(settingsValues.onLightsMods, 1); // 2^32 is not 0
    // 1e39 and -1e39 lie past any float, and null or a string is no number, so each of these four
    // fields keeps the value set above.
    EXPECT_EQ(settingsValues.slider_lights_size, 0.25f);
    EXPECT_EQ(settingsValues.slider_wr_glo, 0.5f);
    EXPECT_EQ(settingsValues.slider_wr_fm_bs, 0.75f);
    EXPECT_EQ(settingsValues.slider_fog_spotlights, 0.125f);
    // 3.4028235e38 is just above the largest float yet rounds to it, so it is stored rather than
    // kept out.
    EXPECT_EQ(settingsValues.slider_wr_dp_rat, std::numeric_limits<float>::max());
    // An array leaves LiveWeatherSwitch at its default of 0.
    EXPECT_EQ(settingsValues.LiveWeatherSwitch, 0);
    EXPECT_EQ(settingsValues.selectedWaterMode, 1);
}

TEST_F(SettingsFilesTest, NonFiniteFloatIsSavedAsNullAndLoadsAsNothing) {
    // Neither value has a JSON number form.
    settingsValues.slider_ozone_r = std::numeric_limits<float>::quiet_NaN();
    settingsValues.slider_ozone_g = -std::numeric_limits<float>::infinity();
    saveSettingsFile();
    // The check expects the two keys side by side, slider_ozone_g first.
    EXPECT_NE(settingsText().find("\"slider_ozone_g\":null,\"slider_ozone_r\":null"),
              std::string::npos);
    settingsValues = SettingsValues{};
    loadSettingsFile();
    // null reads as no value, so after the reset both fields keep their default of 1.0.
    EXPECT_EQ(settingsValues.slider_ozone_r, 1.0f);
    EXPECT_EQ(settingsValues.slider_ozone_g, 1.0f);
}

TEST_F(SettingsFilesTest, BlankOrMissingFilesGetTheCurrentValues) {
    // A value other than the default, so the refill can be seen to use the current record.
    settingsValues.windowsUISelectedColor = 4;
    const SettingsValues current = settingsValues;
    // Text made only of blanks counts as blank, form feed and vertical tab included.
    for (const char* blank : {"", " \r\n\t", "\v\f \n"}) {
        writeTextFile(settingsFile(), blank);
        // The load leaves the record as it was and writes the current values into the blank file.
        EXPECT_EQ(loadSettings(settingsFilePath), SettingsFileStatus::BlankRefilled);
        EXPECT_EQ(differingSettings(settingsValues, current), "");
        EXPECT_EQ(settingsJson()["windowsUISelectedColor"], 4);
        writeTextFile(settingsFile(), blank);
        EXPECT_EQ(repairSettings(settingsFilePath), SettingsFileStatus::BlankRefilled);
        EXPECT_EQ(settingsJson()["windowsUISelectedColor"], 4);
    }
    // A missing preset is created by its load, also from the current record.
    fs::remove(root.pluginFile("userPreset2.json"));
    loadUserPreset2();
    EXPECT_EQ(nlohmann::json::parse(
                  readTextFile(root.pluginFile("userPreset2.json")))["windowsUISelectedColor"],
              4);
}

TEST_F(SettingsFilesTest, BrokenFileIsKeptAsBadAndRefilled) {
    const std::string golden = goldenDefaults();
    // Each text fails JSON parsing or is not a single object.
    const char* broken[] = {
        "{\"AtmosphereSwitch\":0,\"CloudsSwitch\":", // truncated
        "\x01\x02garbage",                           // garbage
        "[1,2,3]",                                   // not an object
        "\"text\"",                                  // not an object
        "{\"AtmosphereSwitch\":0} trailing",         // text after the value
        "{\"AtmosphereSwitch\":0, // comment\n}",    // comments are not JSON
        "{\"slider_wr_glo\":1e999}",                 // a number no double holds
    };
    for (const char* text : broken) {
        // Every text goes through both operations. It is written again each time because the
        // previous operation refilled the file.
        for (auto operation : {loadSettings, repairSettings}) {
            writeTextFile(settingsFile(), text);
            // Clears the previous .bad, so the check below sees this operation's copy.
            fs::remove(root.pluginFile("Settings.json.bad"));
            EXPECT_EQ(operation(settingsFilePath), SettingsFileStatus::BadRefilled) << text;
            // The broken text is kept byte for byte as .bad, while the file now holds the factory
            // text and the record is unchanged.
            EXPECT_EQ(readTextFile(root.pluginFile("Settings.json.bad")), text);
            EXPECT_EQ(settingsText(), golden) << text;
            EXPECT_EQ(differingSettings(settingsValues, SettingsValues{}), "") << text;
        }
    }
}

TEST_F(SettingsFilesTest, BrokenFileStaysWhenItCannotBeKept) {
    writeTextFile(settingsFile(), "{broken");
    // A folder at the .bad name, so the broken text cannot be set aside.
    fs::create_directory(root.pluginFile("Settings.json.bad"));
    EXPECT_EQ(loadSettings(settingsFilePath), SettingsFileStatus::BadKept);
    // Without a place for the copy, the broken file is neither moved nor refilled.
    EXPECT_EQ(settingsText(), "{broken");
}

// Files no settings file can be, generated here: nested too deep for the record copy and the
// dump, which recurse once per level, or too large to read on the main thread.
std::string nestedFile(int levels) {
    // The object is level 1; the arrays under the unknown key "x" make the rest.
    const auto arrays = static_cast<std::size_t>(levels - 1);
    // nestedFile(3) gives {"AtmosphereSwitch":0,"x":[[]]}, the object and two arrays making three
    // levels.
    return "{\"AtmosphereSwitch\":0,\"x\":" + std::string(arrays, '[') + std::string(arrays, ']') +
           "}";
}

using FileOperation = SettingsFileStatus (*)(const std::string&);

TEST_F(SettingsFilesTest, FilesNestedTooDeepAreBadBeforeAnythingRecurses) {
    const std::string golden = goldenDefaults();
    // 100 brackets and 100 braces sit inside one string value, split by an escaped quote. A depth
    // count that ignored strings, or ended a string at the escaped quote, would find far too many
    // levels.
    const std::string bracketsInAString = "{\"AtmosphereSwitch\":0,\"x\":\"" +
                                          std::string(100, '[') + "\\\"" + std::string(100, '{') +
                                          "\"}";
    // 64 levels is the deepest accepted. 400,000 levels takes about 800,000 bytes, under the 1 MiB
    // limit, so only the depth check can turn it away.
    const struct {
        const char* what;
        std::string text;
        bool bad;
    } cases[] = {
        {"64 levels", nestedFile(64), false},
        {"65 levels", nestedFile(65), true},
        {"10,000 levels", nestedFile(10000), true},
        {"400,000 levels, within the size limit", nestedFile(400000), true},
        {"brackets inside a string", bracketsInAString, false},
    };
    for (const auto& c : cases) {
        for (FileOperation operation : {loadSettings, repairSettings}) {
            SCOPED_TRACE(c.what);
            // Reset, so AtmosphereSwitch shows whether the file's 0 was applied.
            settingsValues = SettingsValues{};
            writeTextFile(settingsFile(), c.text);
            fs::remove(root.pluginFile("Settings.json.bad"));
            const SettingsFileStatus status = operation(settingsFilePath);
            if (c.bad) {
                EXPECT_EQ(status, SettingsFileStatus::BadRefilled);
                EXPECT_EQ(readTextFile(root.pluginFile("Settings.json.bad")), c.text);
                EXPECT_EQ(settingsText(), golden);
                // A bad file's 0 is not applied, and the record keeps its default of 1.
                EXPECT_EQ(settingsValues.AtmosphereSwitch, 1);
                continue;
            }
            EXPECT_EQ(status, SettingsFileStatus::Done);
            EXPECT_FALSE(fs::exists(root.pluginFile("Settings.json.bad")));
            // A load applies the file, while a repair rewrites it and keeps the unknown nested
            // member exactly as it was.
            if (operation == loadSettings) {
                EXPECT_EQ(settingsValues.AtmosphereSwitch, 0);
            } else {
                EXPECT_EQ(settingsJson()["x"], nlohmann::json::parse(c.text)["x"]);
            }
        }
    }
}

TEST_F(SettingsFilesTest, FilesLargerThanOneMebibyteAreBadWithoutBeingRead) {
    const std::string golden = goldenDefaults();
    // Valid JSON padded with blanks: 1 MiB is read, one byte more is not.
    const std::string object = "{\"AtmosphereSwitch\":0}";
    // The exact limit and one byte past it, each padded with spaces after valid JSON.
    for (const std::size_t size : {settingsFileMaxBytes, settingsFileMaxBytes + 1}) {
        for (FileOperation operation : {loadSettings, repairSettings}) {
            SCOPED_TRACE(size);
            settingsValues = SettingsValues{};
            writeTextFile(settingsFile(), object + std::string(size - object.size(), ' '));
            fs::remove(root.pluginFile("Settings.json.bad"));
            const SettingsFileStatus status = operation(settingsFilePath);
            if (size <= settingsFileMaxBytes) {
                EXPECT_EQ(status, SettingsFileStatus::Done);
                EXPECT_EQ(settingsJson()["AtmosphereSwitch"], 0);
                continue;
            }
            EXPECT_EQ(status, SettingsFileStatus::BadRefilled);
            // The over-large file is set aside whole as .bad, not cut to the limit.
            EXPECT_EQ(fs::file_size(root.pluginFile("Settings.json.bad")), size);
            EXPECT_EQ(settingsText(), golden);
            EXPECT_EQ(settingsValues.AtmosphereSwitch, 1);
        }
    }
}

TEST_F(SettingsFilesTest, AGigabyteNumberIsSetAsideWhole) {
    // A number text of 1 GB in a settings file: parsing it would take minutes and gigabytes.
    {
        std::ofstream out(settingsFile(), std::ios::binary);
        out << "{\"slider_wr_glo\":1";
        // One mebibyte of digits written 1024 times makes a single number of 2^30 digits.
        const std::string digits(std::size_t{1} << 20, '7');
        for (int i = 0; i < 1024; ++i) {
            out.write(digits.data(), static_cast<std::streamsize>(digits.size()));
        }
        out << "}";
    }
    // The stream closed at the end of the block above, so the size counts every byte.
    const std::uintmax_t size = fs::file_size(settingsFile());
    const fs::path bad = root.pluginFile("Settings.json.bad");
    // Each operation must move the file aside unread. The .bad copy is renamed back, so the next
    // operation meets the same file without writing it again.
    for (FileOperation operation : {repairSettings, loadSettings}) {
        EXPECT_EQ(operation(settingsFilePath), SettingsFileStatus::BadRefilled);
        EXPECT_EQ(fs::file_size(bad), size);
        EXPECT_EQ(settingsText(), goldenDefaults());
        fs::rename(bad, settingsFile());
    }
}

TEST_F(SettingsFilesTest, ALargeFileStaysWhenItCannotBeSetAsideOrReplaced) {
    // Two bytes past the limit with the braces, so the file is too large to read.
    const std::string large = "{" + std::string(settingsFileMaxBytes, ' ') + "}";
    const fs::path bad = root.pluginFile("Settings.json.bad");
    const fs::path temporary = root.pluginFile("Settings.json.tmp");
    const struct {
        const char* what;
        fs::path blocked; // a folder holding a file, where the operation needs a file
        SettingsFileStatus status;
    } cases[] = {
        {"no room for the .bad file", bad, SettingsFileStatus::BadKept},
        {"the refill fails", temporary, SettingsFileStatus::WriteFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeTextFile(settingsFile(), large);
        fs::create_directory(c.blocked);
        // A file inside keeps the folder from being removed the way an empty folder could be.
        writeTextFile(c.blocked / "inside.txt", "kept");
        // Neither case may lose the large file: it stays at its name and no .bad file is left
        // behind.
        EXPECT_EQ(loadSettings(settingsFilePath), c.status);
        EXPECT_EQ(settingsText(), large);
        EXPECT_FALSE(fs::is_regular_file(bad));
        fs::remove_all(c.blocked);
    }
}

TEST_F(SettingsFilesTest, RepairAddsMissingKeysFromTheRecordAndKeepsEveryMember) {
    nlohmann::json file = nlohmann::json::parse(goldenDefaults());
    // The file now lacks a setting and the notice, and holds a wrong-kind value, a null and keys
    // the record does not hold.
    file.erase("windowsUISelectedColor");
    file.erase("DO_NOT_EDIT_THIS_FILE");
    file["LightsSwitch"] = "on";
    file["slider_wr_glo"] = nullptr;
    file["slider_clouds_details"] = 3;
    file["foo"] = {1, 2};
    file["AtmosphereSwitch"] = 0;
    // Written indented, while the repair must write it compact.
    writeTextFile(root.pluginFile("userPreset2.json"), file.dump(4));
    settingsValues.windowsUISelectedColor = 5;

    // The repair adds only the missing setting, with the record's 5. It leaves every other member,
    // wrong or unknown, as it was.
    repairUserPreset2();

    const std::string repairedText = readTextFile(root.pluginFile("userPreset2.json"));
    nlohmann::json expected = file;
    expected["windowsUISelectedColor"] = 5;
    EXPECT_EQ(repairedText, expected.dump());
    EXPECT_EQ(repairedText.find("DO_NOT_EDIT_THIS_FILE"), std::string::npos);
    // A repair writes the file but does not change the record.
    EXPECT_EQ(differingSettings(settingsValues,
                                [] {
                                    SettingsValues values{};
                                    values.windowsUISelectedColor = 5;
                                    return values;
                                }()),
              "");

    // A load keeps the record's value where the file holds something of the wrong kind.
    loadUserPreset2();
    // The string "on" and null are the wrong kind, so LightsSwitch and slider_wr_glo keep the
    // record's 1 and 1.0. The 0 for AtmosphereSwitch is applied.
    EXPECT_EQ(settingsValues.LightsSwitch, 1);
    EXPECT_EQ(settingsValues.slider_wr_glo, 1.0f);
    EXPECT_EQ(settingsValues.AtmosphereSwitch, 0);
    EXPECT_EQ(settingsValues.windowsUISelectedColor, 5);
    // The next save writes the notice and drops what the record does not hold.
    saveUserPreset2();
    const std::string saved = readTextFile(root.pluginFile("userPreset2.json"));
    EXPECT_NE(saved.find("DO_NOT_EDIT_THIS_FILE"), std::string::npos);
    EXPECT_EQ(saved.find("foo"), std::string::npos);
    EXPECT_NE(saved.find("\"LightsSwitch\":1,"), std::string::npos);
}

TEST_F(SettingsFilesTest, PresetsAreCompleteCopiesOfTheRecord) {
    // Non-default values, lightsFileInstalled among them, so the preset must carry every field.
    settingsValues.LiveWeatherSwitch = 1;
    settingsValues.lightsFileInstalled = 1;
    settingsValues.slider_Transparency = 0.9f;
    saveUserPreset3();
    const SettingsValues preset = settingsValues;
    settingsValues = SettingsValues{};
    // Preset 1 gets the default record while preset 3 keeps the changed one.
    saveUserPreset1();
    loadUserPreset3();
    EXPECT_EQ(differingSettings(settingsValues, preset), "");
    loadUserPreset1();
    EXPECT_EQ(differingSettings(settingsValues, SettingsValues{}), "");
    // None of the preset operations here creates the settings file.
    EXPECT_FALSE(fs::exists(settingsFile()));
}

TEST_F(SettingsFilesTest, FailedWritesLeaveTheOldFile) {
    const std::string golden = goldenDefaults();
    writeTextFile(settingsFile(), golden);
    // The temporary file cannot be created: as with a full disk, the old file stays whole.
    fs::create_directory(root.pluginFile("Settings.json.tmp"));
    writeTextFile(root.pluginFile("Settings.json.tmp/inside.txt"), "kept");
    settingsValues.AtmosphereSwitch = 0;
    EXPECT_EQ(saveSettings(settingsFilePath), SettingsFileStatus::WriteFailed);
    // Repair of an intact file also rewrites it through the temporary name, so it fails the same
    // way.
    EXPECT_EQ(repairSettings(settingsFilePath), SettingsFileStatus::WriteFailed);
    EXPECT_EQ(settingsText(), golden);
}

// A link planted at a temporary name is removed, never written through: its target keeps its
// content and the file is written as asked.
TEST_F(SettingsFilesTest, ALinkPlantedAtTheTemporaryNameLeavesItsTargetAlone) {
    const struct {
        const char* temporary;
        const char* text; // what the settings file holds before
        SettingsFileStatus (*operation)(const std::string&);
        SettingsFileStatus status;
    } cases[] = {
        {"Settings.json.tmp", "", saveSettings, SettingsFileStatus::Done},
        // A broken file's text is kept through "Settings.json.bad.tmp".
        {"Settings.json.bad.tmp", "{broken", loadSettings, SettingsFileStatus::BadRefilled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.temporary);
        writeTextFile(settingsFile(), c.text);
        const PlantedLink link(root, root.pluginFile(c.temporary));
        settingsValues.AtmosphereSwitch = 0;
        EXPECT_EQ(c.operation(settingsFilePath), c.status);
        EXPECT_TRUE(link.victimUntouched());
        // Both the save and the refill after a broken file write the current record, here with
        // AtmosphereSwitch 0.
        EXPECT_EQ(settingsJson().at("AtmosphereSwitch"), 0);
        // symlink_status does not follow the link, so even a link whose target is gone would count
        // as present.
        EXPECT_FALSE(fs::exists(fs::symlink_status(root.pluginFile(c.temporary))));
        settingsValues = SettingsValues{};
        fs::remove(link.victim);
    }
    // The broken text of the second case still reached .bad through its temporary name.
    EXPECT_EQ(readTextFile(root.pluginFile("Settings.json.bad")), "{broken");
}

TEST_F(SettingsFilesTest, ReadOnlyFileKeepsItsContent) {
    // A user may pin a file by making it read-only; replacing it by a rename must not undo that.
    const std::string golden = goldenDefaults();
    // Too large to read, so repair would move it aside.
    const std::string large = "{" + std::string(settingsFileMaxBytes, ' ') + "}";
    settingsValues.AtmosphereSwitch = 0;
    const struct {
        std::string text;
        SettingsFileStatus (*operation)(const std::string&);
    } cases[] = {
        {golden, saveSettings},    {golden, repairSettings},
        {"", loadSettings},        // blank: would be refilled
        {"{broken", loadSettings}, // bad: kept as ".bad", then would be refilled
        {large, repairSettings},   // too large: would be moved aside, then refilled
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        fs::remove(settingsFile());
        writeTextFile(settingsFile(), c.text);
        // The file is made read-only for everyone, and each operation must then fail without
        // replacing the file by a rename.
        fs::permissions(settingsFile(),
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        EXPECT_EQ(c.operation(settingsFilePath), SettingsFileStatus::WriteFailed);
        EXPECT_EQ(settingsText(), c.text);
        // No failed operation changes the record.
        EXPECT_EQ(settingsValues.AtmosphereSwitch, 0);
        // Write permission is given back, so the next case and the last save can write the file.
        fs::permissions(settingsFile(), fs::perms::owner_write, fs::perm_options::add);
    }
    // The broken file's text was still set aside as .bad, though its refill failed.
    EXPECT_EQ(readTextFile(root.pluginFile("Settings.json.bad")), "{broken");
    // Once the file is writable again, the save succeeds.
    EXPECT_EQ(saveSettings(settingsFilePath), SettingsFileStatus::Done);
}

TEST_F(SettingsFilesTest, AFolderInPlaceOfTheFileIsLeftAlone) {
    const struct {
        const char* path;
        const char* name;
    } files[] = {{settingsFilePath, "Settings.json"}, {userPreset2FilePath, "userPreset2.json"}};
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const fs::path folder = root.pluginFile(file.name);
        // A non-empty folder stands where each file should be.
        fs::create_directory(folder);
        writeTextFile(folder / "inside.txt", "kept");
        settingsValues.AtmosphereSwitch = 0;
        // Reading a folder gives Unreadable, and nothing is renamed or refilled. A save cannot put
        // a file in its place.
        EXPECT_EQ(loadSettings(file.path), SettingsFileStatus::Unreadable);
        EXPECT_EQ(repairSettings(file.path), SettingsFileStatus::Unreadable);
        EXPECT_EQ(saveSettings(file.path), SettingsFileStatus::WriteFailed);
        EXPECT_EQ(readTextFile(folder / "inside.txt"), "kept");
        EXPECT_FALSE(fs::exists(folder.string() + ".tmp"));
        EXPECT_FALSE(fs::exists(folder.string() + ".bad"));
        EXPECT_EQ(settingsValues.AtmosphereSwitch, 0);
    }
}

TEST(SettingsFilesWithoutFolder, NothingIsCreatedAndTheRecordStays) {
    // A root without the plugin folder, where every operation fails to write and creates no
    // folders.
    TempSimRoot root(TempSimRoot::PluginFolder::Omit);
    settingsValues = SettingsValues{};
    settingsValues.CloudsSwitch = 0;
    EXPECT_EQ(loadSettings(settingsFilePath), SettingsFileStatus::WriteFailed);
    EXPECT_EQ(repairSettings(settingsFilePath), SettingsFileStatus::WriteFailed);
    EXPECT_EQ(saveSettings(settingsFilePath), SettingsFileStatus::WriteFailed);
    EXPECT_EQ(settingsValues.CloudsSwitch, 0);
    EXPECT_FALSE(fs::exists(root.root() / "Resources"));
    // This test has no fixture, so it resets the shared record itself.
    settingsValues = SettingsValues{};
}

} // namespace
