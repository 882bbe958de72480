// The settings files' text in memory: which texts hold settings, what a read takes from them, what
// a repair keeps and adds, and texts no settings file should hold (numbers beyond a double or an
// int, -nan, bytes that are no UTF-8, more than a settings file may hold).

#include "settings/settings.h"
#include "settings/settings_json.h"
#include "settings_compare.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace {

TEST(SettingsText, OnlyAJsonObjectWithinTheLimitsHoldsSettings) {
    // 22 bytes of valid JSON. The size cases below pad it with spaces to exactly
    // settingsFileMaxBytes and to one byte more.
    const std::string atLimit = "{\"AtmosphereSwitch\":0}";
    const struct {
        const char* what;
        std::string text;
        SettingsTextKind kind;
    } cases[] = {
        {"empty", "", SettingsTextKind::Blank},
        {"blanks", " \r\n\t\v\f", SettingsTextKind::Blank},
        {"an object", "{\"AtmosphereSwitch\":0}", SettingsTextKind::Settings},
        {"with a byte-order mark", "\xef\xbb\xbf{\"AtmosphereSwitch\":0}",
         SettingsTextKind::Settings},
        {"UTF-8 in a string", "{\"AtmosphereSwitch\":0,\"x\":\"\xc3\xa9\"}",
         SettingsTextKind::Settings},
        {"bytes that are no UTF-8", "{\"AtmosphereSwitch\":0,\"x\":\"\xc3\x28\xff\"}",
         SettingsTextKind::Bad},
        {"a number beyond a double", "{\"AtmosphereSwitch\":0,\"slider_wr_glo\":1e309}",
         SettingsTextKind::Bad},
        {"-nan", "{\"AtmosphereSwitch\":0,\"slider_wr_glo\":-nan}", SettingsTextKind::Bad},
        {"not an object", "[0]", SettingsTextKind::Bad},
        {"1 MiB", atLimit + std::string(settingsFileMaxBytes - atLimit.size(), ' '),
         SettingsTextKind::Settings},
        {"one byte more", atLimit + std::string(settingsFileMaxBytes + 1 - atLimit.size(), ' '),
         SettingsTextKind::Bad},
    };
    // Each text goes through both readSettingsText and repairSettingsText with the same record,
    // and both must give the same kind.
    for (const auto& c : cases) {
        SettingsValues values;
        EXPECT_EQ(readSettingsText(c.text, values), c.kind) << c.what;
        // Only settings change the record.
        EXPECT_EQ(values.AtmosphereSwitch, c.kind == SettingsTextKind::Settings ? 0 : 1) << c.what;
        // A sentinel: repairSettingsText leaves its output alone unless the text holds settings.
        std::string repaired = "untouched";
        EXPECT_EQ(repairSettingsText(c.text, values, repaired), c.kind) << c.what;
        if (c.kind != SettingsTextKind::Settings) {
            EXPECT_EQ(repaired, "untouched") << c.what;
        }
    }
}

TEST(SettingsText, NumbersBeyondTheFieldsSaturateOrKeepTheField) {
    SettingsValues values;
    values.slider_wr_glo = 0.5f;
    // Integers past int32 saturate. A float field takes 99999999999 rounded to a float, but 1e300,
    // a valid double, lies past any float.
    ASSERT_EQ(readSettingsText(R"({"SELECTED_CONNECTION_TIMEOUT":99999999999,)"
                               R"("windowsUISelectedColor":-99999999999,)"
                               R"("slider_lights_size":99999999999,"slider_wr_glo":1e300})",
                               values),
              SettingsTextKind::Settings);
    EXPECT_EQ(values.SELECTED_CONNECTION_TIMEOUT, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(values.windowsUISelectedColor, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(values.slider_lights_size, 99999999999.0f);
    EXPECT_EQ(values.slider_wr_glo, 0.5f); // beyond a float: the field keeps its value
}

TEST(SettingsText, RepairAddsTheMissingSettingsAndKeepsEveryMember) {
    SettingsValues values;
    values.windowsUISelectedColor = 7;
    std::string repaired;
    // Spaces around the colon and an unknown nested member show that the repair writes compactly
    // but keeps every member.
    ASSERT_EQ(
        repairSettingsText(R"({"x":[1,{"y":null}], "AtmosphereSwitch" : "on"})", values, repaired),
        SettingsTextKind::Settings);
    const nlohmann::json file = nlohmann::json::parse(repaired);
    // Every setting but the one present is added, plus the unknown x, so the count is one over
    // settingCount.
    EXPECT_EQ(file.size(), settingCount + 1);
    EXPECT_EQ(file["x"], nlohmann::json::parse(R"([1,{"y":null}])"));
    // A wrong-kind value already present is kept, not replaced by the record's.
    EXPECT_EQ(file["AtmosphereSwitch"], "on");
    EXPECT_EQ(file["windowsUISelectedColor"], 7);
    // Repair adds settings only, not the notice a save writes.
    EXPECT_FALSE(file.contains(settingsNoticeKey));
    EXPECT_EQ(repaired.find_first_of(" \n"), std::string::npos);
}

TEST(SettingsText, ASavedTextReadsBackAsTheRecord) {
    SettingsValues values;
    // These are edge values a careless text form would change: many digits, negative zero, the
    // smallest denormal and the lowest int32. differingSettings compares the floats by bits.
    values.slider_Transparency = 0.123456789f;
    values.slider_wr_glo = -0.0f;
    values.slider_lights_size = std::numeric_limits<float>::denorm_min();
    values.SELECTED_CONNECTION_TIMEOUT = std::numeric_limits<std::int32_t>::min();
    values.onOzoneColors = 0;
    SettingsValues read = SettingsValues{};
    ASSERT_EQ(readSettingsText(settingsTextOf(values), read), SettingsTextKind::Settings);
    EXPECT_EQ(differingSettings(read, values), "");
}

} // namespace
