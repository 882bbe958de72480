// METAR groups, the composed line, cover codes and the CB/TCU scan of a report's cloud groups.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "weather/decode/decode.h"

namespace {

// NaN is fed to the group builders; each test lists what it yields.
const float notANumber = std::numeric_limits<float>::quiet_NaN();

TEST(MetarGroups, WindDirectionSpeedAndGust) {
    const struct {
        float value;
        const char* direction;
        const char* speed;
        const char* gust;
    } cases[] = {
        {0.5f, "000", "00", ""},          {0.9f, "000", "00", ""},
        {1.0f, "001", "01", ""},          {4.9f, "004", "04", ""},
        {5.0f, "005", "05", "G05"},       {9.9f, "009", "09", "G09"},
        {10.0f, "010", "10", "G10"},      {99.0f, "099", "99", "G99"},
        {99.5f, "099", "99", "G99"},      {120.0f, "120", "99", "G99"},
        {150.0f, "150", "99", "G99"},     {360.0f, "360", "99", "G99"},
        {notANumber, "nan", "99", "G99"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(metarWindDirection(c.value), c.direction) << c.value;
        EXPECT_EQ(metarWindSpeed(c.value), c.speed) << c.value;
        EXPECT_EQ(metarGust(c.value), c.gust) << c.value;
    }
}

TEST(MetarGroups, Temperature) {
    const struct {
        float celsius;
        const char* group;
    } cases[] = {
        {-0.4f, "M00"}, {-10.0f, "M10"}, {-12.7f, "M12"}, {-9.9f, "M09"},
        {0.0f, "00"},   {-0.0f, "00"},   {9.9f, "09"},    {25.6f, "25"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(metarTemperature(c.celsius), c.group) << c.celsius;
    }
}

// KJFK gets A and hundredths of inches. EDDF and an empty ICAO get Q and four hectopascal digits,
// so 29.5 inHg gives Q0998. NaN gives Q0000.
TEST(MetarGroups, AltimeterInInchesForUsStationsElseHectopascals) {
    EXPECT_EQ(metarAltimeterGroup(29.92f, "KJFK"), "A2992");
    EXPECT_EQ(metarAltimeterGroup(29.92f, "EDDF"), "Q1013");
    EXPECT_EQ(metarAltimeterGroup(29.5f, "EDDF"), "Q0998");
    EXPECT_EQ(metarAltimeterGroup(29.92f, ""), "Q1013");
    EXPECT_EQ(metarAltimeterGroup(notANumber, "EDDF"), "Q0000");
}

// Builds one cloud layer; the cumulonimbus and towering cumulus flags default to 0.
MetarCloudLayer layer(const char* cover, float base, std::uint8_t cb = 0, std::uint8_t tcu = 0) {
    MetarCloudLayer l;
    l.cover = cover;
    l.baseFeetAgl = base;
    l.cumulonimbus = cb;
    l.toweringCumulus = tcu;
    return l;
}

// With one BKN layer at 2500 ft, the cloud group is BKN025. Whole and mixed miles print as whole
// SM (1.75 gives 1SM), and some fractions print as quarters. Other distances print as four metre
// digits, truncated: 6.2 mi × 1609.34 = 9977.9 gives 9977, and 0.2 mi gives 0321. Tiny, negative
// and NaN distances give 0000.
TEST(MetarGroups, VisibilityLadder) {
    const MetarCloudLayer oneLayer[3] = {layer("BKN", 2500.0f), layer("", 0), layer("", 0)};
    const struct {
        float miles;
        const char* part;
    } cases[] = {
        {7.0f, "7SM BKN025"},    {6.2f, "9977 BKN025"},  {3.0f, "3SM BKN025"},
        {1.75f, "1SM BKN025"},   {0.8f, "3/4SM BKN025"}, {0.5f, "2/4SM BKN025"},
        {0.25f, "1/4SM BKN025"}, {0.2f, "0321 BKN025"},  {0.04f, "0064 BKN025"},
        {0.02f, "0000 BKN025"},  {-1.0f, "0000 BKN025"}, {notANumber, "0000 BKN025"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(buildMetarVisibilityGroup(oneLayer, c.miles, ""), c.part) << c.miles;
    }
}

// Heights are hundreds of feet, truncated and held between 000 and 999: 80 ft gives 000, 950 gives
// 009, 150000 gives 999, and -300 gives 000. A cumulonimbus flag on an empty slot makes no group.
// Weather of a single blank makes no weather group.
TEST(MetarGroups, CavokNscAndCloudGroups) {
    const MetarCloudLayer none[3] = {};
    const MetarCloudLayer cbOnly[3] = {layer("", 0), layer("", 0, 1), layer("", 0)};
    const MetarCloudLayer convective[3] = {layer("FEW", 80.0f, 0, 1), layer("BKN", 2550.0f, 1, 1),
                                           layer("OVC", 150000.0f)};
    const MetarCloudLayer heights[3] = {layer("SCT", 99999.0f), layer("BKN", -300.0f),
                                        layer("OVC", 950.0f)};
    EXPECT_EQ(buildMetarVisibilityGroup(none, 7.0f, ""), "CAVOK");
    EXPECT_EQ(buildMetarVisibilityGroup(none, 7.0f, "-RA"), "CAVOK");
    EXPECT_EQ(buildMetarVisibilityGroup(none, 5.0f, ""), "8046 NSC");
    EXPECT_EQ(buildMetarVisibilityGroup(cbOnly, 5.0f, ""), "8046 NSC");
    EXPECT_EQ(buildMetarVisibilityGroup(cbOnly, 7.0f, "TSRA"), "7SM TSRA NSC");
    EXPECT_EQ(buildMetarVisibilityGroup(convective, 3.0f, "-SHRA"),
              "3SM -SHRA FEW000TCU BKN025CB OVC999");
    EXPECT_EQ(buildMetarVisibilityGroup(heights, 3.0f, " "), "3SM SCT999 BKN000 OVC009");
}

// Returns the two characters on either side of the first T. When there is no token, the whole
// string comes back unchanged.
TEST(MetarGroups, TwoCharsAroundTheToken) {
    EXPECT_EQ(twoCharsBeforeToken("2024-05-12T14:00", "T"), "12");
    EXPECT_EQ(twoCharsAfterToken("2024-05-12T14:00", "T"), "14");
    EXPECT_EQ(twoCharsBeforeToken("2024-05-12 14:00", "T"), "2024-05-12 14:00");
    EXPECT_EQ(twoCharsAfterToken("2024-05-12 14:00", "T"), "2024-05-12 14:00");
    // A token at the very start has fewer characters before it, and the end fewer after it.
    EXPECT_EQ(twoCharsBeforeToken("T14:00", "T"), "");
    EXPECT_EQ(twoCharsBeforeToken("1T4", "T"), "1");
    EXPECT_EQ(twoCharsAfterToken("12T1", "T"), "1");
    EXPECT_EQ(twoCharsAfterToken("12T", "T"), "");
}

// The time becomes day 12 (before the T) and hour 14 (after it). A gust of 3 makes no G group
// while 25 gives G25. The dew point 9.6 truncates to 09. At 12 miles with no layers and no
// weather, the line says CAVOK.
TEST(MetarLine, ComposesTheGroupsInReportOrder) {
    MetarLineInputs line;
    line.icao = "EDDF";
    line.time = "2024-05-12T14:00";
    line.windDirection = 240.0f;
    line.windSpeed = 12.3f;
    line.gust = 3.0f;
    line.visibility = 6.2f;
    line.weatherGroup = "-RA";
    line.layers[0] = layer("BKN", 2500.0f);
    line.layers[1] = layer("OVC", 8000.0f);
    line.temperature = 12.4f;
    line.dewPoint = 9.6f;
    line.altimeter = 29.92f;
    EXPECT_EQ(buildMetar(line), "EDDF 121400Z AUTO 24012KT 9977 -RA BKN025 OVC080 12/09 Q1013");

    line.icao = "KJFK";
    line.gust = 25.0f;
    line.visibility = 12.0f;
    line.weatherGroup = "";
    line.layers[0] = MetarCloudLayer{};
    line.layers[1] = MetarCloudLayer{};
    line.temperature = -3.3f;
    line.dewPoint = -12.0f;
    EXPECT_EQ(buildMetar(line), "KJFK 121400Z AUTO 24012G25KT CAVOK M03/M12 A2992");
}

// Coverage above 0 and below 0.375 is FEW, then SCT, BKN and OVC start at 0.375, 0.625 and 0.875,
// and OVX starts at 1.125. Zero, negative and NaN give no code. Going back, only the exact
// upper-case codes map; lower case, CLR, CAVOK, a trailing blank and empty text all give 0.
TEST(CoverCodes, BothWays) {
    const struct {
        float coverage;
        const char* code;
    } toCode[] = {
        {0.0f, ""},      {-0.1f, ""},     {notANumber, ""}, {0.001f, "FEW"},
        {0.374f, "FEW"}, {0.375f, "SCT"}, {0.625f, "BKN"},  {0.875f, "OVC"},
        {1.124f, "OVC"}, {1.125f, "OVX"}, {5.0f, "OVX"},
    };
    for (const auto& c : toCode) {
        EXPECT_STREQ(coverageToMetarCode(c.coverage), c.code) << c.coverage;
    }
    const struct {
        const char* code;
        float coverage;
    } toCoverage[] = {
        {"FEW", 0.125f}, {"SCT", 0.375f}, {"BKN", 0.625f}, {"OVC", 0.875f}, {"OVX", 1.125f},
        {"few", 0.0f},   {"CLR", 0.0f},   {"CAVOK", 0.0f}, {"FEW ", 0.0f},  {"", 0.0f},
    };
    for (const auto& c : toCoverage) {
        EXPECT_EQ(metarCodeToCoverage(c.code), c.coverage) << c.code;
    }
}

// Each case starts at 7 to show that every slot is written, zeros included. Slots follow the order
// of the groups in the text, not their height. A fourth group, like OVC100CB, is not scanned.
TEST(MetarCloudScan, FlagsFollowTheFirstThreeGroups) {
    const struct {
        const char* metar;
        std::uint8_t cb[3];
        std::uint8_t tcu[3];
    } cases[] = {
        {"KXYZ 121351Z 24012KT 10SM BKN020CB OVC100 12/08 A2992", {1, 0, 0}, {0, 0, 0}},
        {"KXYZ 121351Z 24012KT 10SM FEW015TCU SCT030 12/08 A2992", {0, 0, 0}, {1, 0, 0}},
        {"KXYZ 121351Z 24012KT 10SM FEW015 SCT030TCU BKN040CB OVC100CB", {0, 0, 1}, {0, 1, 0}},
        {"KXYZ 121351Z 24012KT 10SM SCT030 FEW015CB", {0, 1, 0}, {0, 0, 0}},
        {"KXYZ 121351Z 24012KT CAVOK 12/08 Q1013", {0, 0, 0}, {0, 0, 0}},
        // CB straight after the code has no height digit before it.
        {"KXYZ BKNCB FEW020", {0, 0, 0}, {0, 0, 0}},
        // A group runs to the end of the text when no blank follows.
        {"KXYZ OVC008CB", {1, 0, 0}, {0, 0, 0}},
        {"", {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        std::uint8_t cb[3] = {7, 7, 7};
        std::uint8_t tcu[3] = {7, 7, 7};
        scanMetarCloudGroups(c.metar, cb, tcu);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(cb[i], c.cb[i]) << c.metar << " layer " << i;
            EXPECT_EQ(tcu[i], c.tcu[i]) << c.metar << " layer " << i;
        }
    }
}

// KEWR's BKN040CB is the second height group and so flags slot 1. CLR has no height and takes no
// slot, so OVC050CB in the remarks lands on slot 0.
TEST(MetarCloudScan, CodesInTheRemarksCount) {
    std::uint8_t cb[3];
    std::uint8_t tcu[3];
    scanMetarCloudGroups(
        "METAR KEWR 111851Z VRB03G19KT 2SM R04R/3000VP6000FT TSRA BR FEW015 BKN040CB BKN065 OVC200 "
        "22/22 A2987 RMK AO2",
        cb, tcu);
    EXPECT_EQ(cb[0], 0);
    EXPECT_EQ(cb[1], 1);
    EXPECT_EQ(cb[2], 0);
    scanMetarCloudGroups("KXYZ 10SM CLR 12/08 RMK OVC050CB DSNT", cb, tcu);
    EXPECT_EQ(cb[0], 1);
}

} // namespace
