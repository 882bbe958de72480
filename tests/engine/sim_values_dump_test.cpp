// The state-dump text and the flight loop that writes it.

#include "engine_fixture.h"

#include "XPLMProcessing.h"
#include "support/temp_sim_root.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using SimValuesDump = EngineTest;

// Each '\n' stays on its line, so a line compares directly with expectedLine. For example "a\nb"
// gives "a\n" and "b", and empty text gives no lines.
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start)); // an unterminated last line
            break;
        }
        lines.emplace_back(text.substr(start, end - start + 1));
        start = end + 1;
    }
    return lines;
}

std::string expectedLine(int number, const char* value) {
    char prefix[16];
    // The number is padded to four digits: 7 gives "#clm#0007 : ", which is 12 characters and fits
    // the buffer with its terminator.
    std::snprintf(prefix, sizeof prefix, "#clm#%04d : ", number);
    return std::string(prefix) + value + "\n";
}

// "#clm#NNNN : " then a "%f" number: optional minus, digits, a point and six digits.
bool hasDumpShape(const std::string& line, int number) {
    // With an empty value the result is the prefix plus "\n". Comparing prefix.size() - 1
    // characters leaves that newline out.
    const std::string prefix = expectedLine(number, "");
    if (line.compare(0, prefix.size() - 1, prefix, 0, prefix.size() - 1) != 0 ||
        line.back() != '\n') {
        return false;
    }
    // The value runs from just after the prefix to just before the final newline. An empty line
    // never gets here, because the compare above already fails.
    std::string value = line.substr(prefix.size() - 1, line.size() - prefix.size());
    if (!value.empty() && value[0] == '-') {
        value.erase(0, 1);
    }
    // "-67.500000" becomes "67.500000" here: the point is at 2 and 9 - 2 - 1 = 6. "1.5" and
    // ".500000" are rejected.
    const std::size_t point = value.find('.');
    return point != std::string::npos && point > 0 && value.size() - point - 1 == 6 &&
           value.find_first_not_of("0123456789.") == std::string::npos;
}

TEST_F(SimValuesDump, HasTwoHundredNinetyEightNumberedLines) {
    resolveHandles();
    const std::vector<std::string> lines = splitLines(buildSimValuesDump());
    // ASSERT ends the test before lines are indexed if the count differs.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(simValuesDumpLineCount));
    for (int n = 1; n <= simValuesDumpLineCount; ++n) {
        EXPECT_TRUE(hasDumpShape(lines[n - 1], n)) << lines[n - 1];
    }
    // These sixteen lines read exactly 1.000000, whatever the simulator holds.
    for (int placeholder :
         {7, 18, 30, 42, 71, 105, 110, 167, 178, 179, 207, 216, 228, 242, 282, 285}) {
        EXPECT_EQ(lines[placeholder - 1], expectedLine(placeholder, "1.000000"));
    }
}

TEST_F(SimValuesDump, EachLineCarriesItsValueFromTheSimulatorAtThisBuild) {
    struct Case {
        const char* name;
        int index;
        double value;
        int line;
        const char* text;
    };
    const Case cases[] = {
        {"sim/private/controls/lighting/E_sun_lx", 0, 123.5, 241, "123.500000"},
        {"sim/private/controls/atmo/fog_albedo", 0, -0.25, 1, "-0.250000"},
        {"sim/version/xplane_internal_version", 0, 120400, 161, "120400.000000"},
        {"sim/private/controls/lights/spill_cutoff_level", 0, 0.0625, 298, "0.062500"},
        {"sim/weather/region/cloud_base_msl_m", 2, 8000, 99, "8000.000000"},
        {"sim/weather/region/dewpoint_deg_c", 12, -67.5, 25, "-67.500000"},
        {"sim/weather/region/wind_altitude_msl_m", 0, 111, 104, "111.000000"},
    };
    resolveHandles();
    for (const Case& c : cases) {
        simhost::setValue(c.name, c.value, c.index);
    }
    // Values come from the simulator, not from the snapshots.
    liveSnapshot.atmo_fog_albedo = 9.0f;
    const std::vector<std::string> lines = splitLines(buildSimValuesDump());
    for (const Case& c : cases) {
        EXPECT_EQ(lines[c.line - 1], expectedLine(c.line, c.text)) << c.name;
    }
}

TEST_F(SimValuesDump, MissingDatarefsAndElementsReadOne) {
    simhost::removeDataref("sim/private/controls/skyc/shadow_level_foggy");
    simhost::redefineDataref("sim/weather/region/cloud_base_msl_m", xplmType_FloatArray, true, 2);
    simhost::setArray("sim/weather/region/cloud_base_msl_m", {1500, 3000});
    resolveHandles();
    const std::vector<std::string> lines = splitLines(buildSimValuesDump());
    EXPECT_EQ(lines[2 - 1], expectedLine(2, "1.000000"));
    EXPECT_EQ(lines[69 - 1], expectedLine(69, "1500.000000"));
    EXPECT_EQ(lines[45 - 1], expectedLine(45, "3000.000000"));
    EXPECT_EQ(lines[99 - 1], expectedLine(99, "1.000000"));

    // The next build starts afresh: a value read once does not linger when it goes missing.
    simhost::removeDataref("sim/weather/region/cloud_base_msl_m");
    const std::vector<std::string> again = splitLines(buildSimValuesDump());
    EXPECT_EQ(again[69 - 1], expectedLine(69, "1.000000"));
}

TEST_F(SimValuesDump, TheLoopWritesTheFileWhileTheSettingIsOnPastTwoSeconds) {
    TempSimRoot root;
    const auto dumpFile = root.pluginFile("clmDebugSV.txt");
    resolveHandles();
    struct Case {
        double flightTime;
        std::uint8_t setting;
        bool writes;
    };
    // The gate is strict: at 2.0 s nothing is written, and past it the setting alone decides. The
    // loop asks to be called again next frame in every case.
    const Case cases[] = {{2.0, 1, false}, {2.01, 0, false}, {2.01, 1, true}, {300.0, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.flightTime << " s, setting " << int(c.setting));
        // The file is removed each time, so an empty read means this call wrote nothing.
        std::remove(dumpFile.c_str());
        setFlightTime(c.flightTime);
        settingsValues.enableTheDebugger = c.setting;
        EXPECT_EQ(stateDumpFlightLoop(0, 0, 1, nullptr), -1.0f);
        const std::string text = readTextFile(dumpFile);
        EXPECT_EQ(!text.empty(), c.writes);
        if (c.writes) {
            EXPECT_EQ(splitLines(text).size(), static_cast<std::size_t>(simValuesDumpLineCount));
        }
    }
}

TEST_F(SimValuesDump, RegisteredLikeTheStartUpItFollowsTheSettingFrameByFrame) {
    TempSimRoot root;
    const auto dumpFile = root.pluginFile("clmDebugSV.txt");
    // The lookup loop gives the dump loop its handles, as at start-up.
    XPLMRegisterFlightLoopCallback(datarefLookupFlightLoop, -1.0f, nullptr);
    XPLMRegisterFlightLoopCallback(stateDumpFlightLoop, -1.0f, nullptr);
    settingsValues.enableTheDebugger = 1;
    // At 1.5 s the two-second gate is still closed; one second later the file holds every line.
    simhost::runSeconds(1.5);
    EXPECT_TRUE(readTextFile(dumpFile).empty());
    simhost::runSeconds(1.0);
    EXPECT_EQ(splitLines(readTextFile(dumpFile)).size(),
              static_cast<std::size_t>(simValuesDumpLineCount));

    // Cleared: the file keeps the last text, which no longer follows the simulator.
    settingsValues.enableTheDebugger = 0;
    simhost::runFrame();
    simhost::setValue("sim/private/controls/lighting/E_sun_lx", 5.0);
    simhost::runFrame();
    EXPECT_EQ(splitLines(readTextFile(dumpFile))[241 - 1], expectedLine(241, "100000.000000"));
    settingsValues.enableTheDebugger = 1;
    simhost::runFrame();
    EXPECT_EQ(splitLines(readTextFile(dumpFile))[241 - 1], expectedLine(241, "5.000000"));
    XPLMUnregisterFlightLoopCallback(stateDumpFlightLoop, nullptr);
    XPLMUnregisterFlightLoopCallback(datarefLookupFlightLoop, nullptr);
}

} // namespace
