// The cloud layer model: kinds by band and cover, tops and types, the spacing of close layers,
// the shaping of three layers, layer names and the convective flags.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "weather/clouds/cloud_model.h"

namespace {

// Table-driven tests run each cloud-model function on crafted inputs and compare its outputs with
// fixed numbers. Helpers (shaped, find, shape) wrap one call each: they fill the output slots with
// sentinel values first, so any slot the model leaves unwritten shows up in the result.
// Single-layer cases print top, type and cirrus as text and append the layer name, so one string
// checks all four at once. Later tests chain the pieces through computeCloudLayers, which takes a
// whole CloudLayers set plus ground and switch inputs and rewrites it in place.
const float notANumber = std::numeric_limits<float>::quiet_NaN();

// One layer through estimateLayerTop and cloudTypeName, as text: "top 3064.3 type 2.0257
// cirrus 1.5000 Cumulus". Top and type start at -1, so a layer of no kind shows them untouched.
struct Layer {
    // Band shares are measured from base minus ground, so ground 100 with base 404.8 sits exactly
    // at the 304.8 m band edge.
    float ground = 0.0f;
    float base = 0.0f;
    float coverage = 0.0f;
    float precipitation = 0.0f;
    // The flags are bytes and count only at exactly 1: the row with towering and cumulonimbus set
    // to 2 shapes plain cumulus.
    std::uint8_t towering = 0;
    std::uint8_t cumulonimbus = 0;
    std::uint8_t thunderstorm = 0;
};

// Runs estimateLayerTop and then cloudTypeName on the top and type it produced, so the name also
// checks the computed depth and type against the kind.
std::string shaped(const Layer& l) {
    float top = -1.0f;
    float type = -1.0f;
    // Cirrus is written even for a layer of no kind: the row above every band prints 0.5000
    // instead of -1.
    float cirrus = -1.0f;
    // Top, type and cirrus are written through references; coverage sits between top and type, and
    // base comes after the three flags.
    estimateLayerTop(l.ground, l.precipitation, l.towering, l.cumulonimbus, l.thunderstorm, l.base,
                     top, l.coverage, type, cirrus);
    char text[96];
    // One decimal for top and four for type and cirrus make float noise vanish, so the table
    // compares exact text, e.g. 1500 + 1564.3 prints as 3064.3.
    std::snprintf(text, sizeof text, "top %.1f type %.4f cirrus %.4f ", top, type, cirrus);
    // The name follows the trailing space of the formatted numbers.
    return text + std::string(cloudTypeName(type, l.ground, l.base, top, l.coverage,
                                            l.precipitation, l.towering, l.cumulonimbus));
}

TEST(CloudModel, OneLayerByBandCoverRainAndFlags) {
    const struct {
        const char* what;
        Layer layer;
        const char* expected;
    } cases[] = {
        // Low share (1500 - 304.8) / 2743.2 = 43.57 %: type 2.2 - 0.4 x 0.4357, thickness
        // 2000 - 1000 x 0.4357.
        {"cumulus 1400 m above ground",
         {100.0f, 1500.0f, 0.375f},
         "top 3064.3 type 2.0257 cirrus 1.5000 Cumulus"},
        // Rain share 30 takes 30 points off the share that thins the cloud: 2000 - 135.7.
        {"cumulus in rain",
         {100.0f, 1500.0f, 0.375f, 0.3f},
         "top 3364.3 type 2.0257 cirrus 1.5000 Cumulus"},
        {"a few clouds are cumulus",
         {100.0f, 1500.0f, 0.125f},
         "top 3064.3 type 2.0257 cirrus 1.5000 Cumulus"},
        // Share (1000 - 304.8) / 2743.2 = 25.34 %: thickness 2250 - 1500 x 0.2534.
        {"broken is stratocumulus",
         {0.0f, 1000.0f, 0.625f},
         "top 2869.9 type 1.4747 cirrus 1.5000 Stratocumulus"},
        {"just under broken is cumulus",
         {0.0f, 1000.0f, 0.6249f},
         "top 2746.6 type 2.0986 cirrus 1.5000 Cumulus"},
        {"overcast in rain is nimbostratus",
         {0.0f, 1000.0f, 0.875f, 0.5f},
         "top 5000.0 type 1.0000 cirrus 1.5000 Nimbostratus"},
        {"beyond overcast is stratus",
         {0.0f, 1000.0f, 1.125f},
         "top 2500.0 type 0.5000 cirrus 1.5000 Stratus"},
        // The band starts at 304.8 m above the ground, inclusive.
        // Share (404.8 - 304.8) / 2743.2 = 3.65 %: thickness 2250 - 1500 x 0.0365.
        {"at 304.8 m broken is stratocumulus",
         {100.0f, 404.8f, 0.625f},
         "top 2600.1 type 1.4964 cirrus 1.5000 Stratocumulus"},
        {"below 304.8 m it is stratus",
         {100.0f, 404.5f, 0.625f},
         "top 1904.5 type 0.5000 cirrus 1.5000 Stratus"},
        {"low and wet is nimbostratus",
         {100.0f, 200.0f, 0.375f, 0.3f},
         "top 4200.0 type 1.0000 cirrus 1.5000 Nimbostratus"},
        // Towering cumulus wins over cumulonimbus; share 25.34 %: 6000 - 2000 x 0.2534.
        {"towering flag",
         {0.0f, 1000.0f, 0.375f, 0.0f, 1, 1},
         "top 6493.1 type 1.5747 cirrus 1.5000 Towering Cumulus"},
        // 12000 - 6000 x 0.2534 = 10479.4 m thick, raised to 12193 m by the thunderstorm.
        {"cumulonimbus in a thunderstorm",
         {0.0f, 1000.0f, 0.375f, 0.0f, 0, 1, 1},
         "top 12193.0 type 2.9493 cirrus 1.5000 Cumulonimbus"},
        {"cumulonimbus without thunder",
         {0.0f, 1000.0f, 0.375f, 0.0f, 0, 1, 0},
         "top 11479.4 type 2.9493 cirrus 1.5000 Cumulonimbus"},
        // Raised to 12193 m, the cloud is 12043 m thick: more than a cumulonimbus can be.
        {"thunderstorm's cloud too thick for its name",
         {0.0f, 150.0f, 0.375f, 0.0f, 0, 1, 1},
         "top 12193.0 type 3.0000 cirrus 1.5000 Cumulonimbus Default XP!"},
        // Flags count only when they are 1.
        {"a flag of 2 is no flag",
         {0.0f, 1000.0f, 0.375f, 0.0f, 2, 2, 1},
         "top 2746.6 type 2.0986 cirrus 1.5000 Cumulus"},
        // Middle share (4000 - 3048) / 3048 = 31.23 %.
        {"altocumulus", {0.0f, 4000.0f, 0.5f}, "top 4843.8 type 1.5688 cirrus 1.5000 Altocumulus"},
        {"altostratus",
         {0.0f, 4000.0f, 1.125f},
         "top 4500.0 type 0.5000 cirrus 1.5000 Altostratus"},
        // Deep share (4000 - 304.8) / 5791.2 = 63.81 %, less the rain share 30.
        {"wet middle cloud is nimbostratus",
         {0.0f, 4000.0f, 0.875f, 0.3f},
         "top 7323.9 type 1.0000 cirrus 1.5000 Nimbostratus"},
        {"wet but convective middle cloud",
         {0.0f, 4000.0f, 0.875f, 0.3f, 0, 1},
         "top 4500.0 type 0.5000 cirrus 1.5000 Altostratus"},
        {"cirrocumulus",
         {0.0f, 7000.0f, 0.5f},
         "top 7500.0 type 0.5000 cirrus 1.5000 Cirrocumulus"},
        // High share (7000 - 6096) / 4572 = 19.77 %; its cirrus scale is 10 x its type.
        {"cirrostratus",
         {0.0f, 7000.0f, 0.875f},
         "top 7250.0 type 0.0084 cirrus 0.0841 Cirrostratus"},
        // Top share (12000 - 10668) / 3048 = 43.70 %.
        {"cirrus", {0.0f, 12000.0f, 0.375f}, "top 12250.0 type 0.1063 cirrus 1.0630 Cirrus"},
        {"no cover: 2000 m of type 2.2",
         {0.0f, 12000.0f, 0.0f},
         "top 14000.0 type 2.2000 cirrus 1.0630 Cumulus"},
        {"above every band: untouched",
         {0.0f, 14000.0f, 0.5f},
         "top -1.0 type -1.0000 cirrus 0.5000 UNDEFINED"},
        {"beyond overcast in the middle band",
         {0.0f, 4000.0f, 1.3f},
         "top -1.0 type -1.0000 cirrus 1.5000 UNDEFINED"},
        {"cover not a number",
         {0.0f, 1000.0f, notANumber},
         "top 3000.0 type 2.2000 cirrus 1.5000 Cumulus"},
    };
    for (const auto& c : cases) {
        // Each row is tagged with its description, so a failure names the case rather than an
        // index.
        EXPECT_EQ(shaped(c.layer), c.expected) << c.what;
    }
}

// Merged estimation recomputes the top and then thins it when another covered layer sits close
// above in a different band, never below the kind's least thickness.
TEST(CloudModel, MergedLayerIsThinnedByUpTo2000Metres) {
    const struct {
        const char* what;
        float base;
        float top; // as it stands before the call
        float coverage;
        float otherBase;
        float otherCoverage;
        float expectedTop;
    } cases[] = {
        // 1564.3 m of cumulus less 2000 m is below its 1000 m least.
        {"close above across a band", 1500.0f, 3064.3f, 0.375f, 5000.0f, 0.5f, 2500.0f},
        {"the other has no cover", 1500.0f, 3064.3f, 0.375f, 5000.0f, 0.0f, 3064.3f},
        {"the other 4000 m above the top", 1500.0f, 3000.0f, 0.375f, 7000.0f, 0.5f, 3064.3f},
        {"the other in the same band", 1500.0f, 3064.3f, 0.375f, 2900.0f, 0.5f, 3064.3f},
        // Nimbostratus, 4000 m thick, keeps its 2000 m least.
        {"nimbostratus thins to 2000 m", 1000.0f, 5000.0f, 0.875f, 6000.0f, 0.5f, 3000.0f},
    };
    for (const auto& c : cases) {
        // The incoming top is replaced, not kept: the row starting at 3000 comes back as the
        // freshly estimated 3064.3.
        float top = c.top;
        float type = 0.0f;
        float cirrus = 0.0f;
        // Only the 0.875 row gets rain, which makes it nimbostratus instead of stratocumulus.
        const float precipitation = c.coverage == 0.875f ? 0.5f : 0.0f;
        // The last two arguments describe the layer above: a base of 5000 lies within 2000 m of
        // the 3064.3 top, but 7000 does not.
        estimateLayerTopMerged(100.0f, precipitation, 0, 0, 0, c.base, top, c.coverage, type,
                               cirrus, c.otherBase, c.otherCoverage);
        // In the nimbostratus row, 4000 m thinned by 2000 leaves exactly its 2000 m least, so the
        // top is 1000 + 2000 = 3000.
        EXPECT_NEAR(top, c.expectedTop, 0.05f) << c.what;
    }
}

// fixCloudLayerAltitudes adjusts a pair of layers in place. Trace of the first row: the lower top
// is 3000, so the upper base moves to 7000 and keeps its 1000 m, ending at 8000. In the second
// row, base 13000 plus 2000 m would reach 15000, so the top is held at 13716.
TEST(CloudModel, CloseUpperLayerIsMovedFoldedOrCapped) {
    const struct {
        const char* what;
        float lower[2]; // base, top
        float upper[4]; // base, top, coverage, type
        std::uint8_t thunderstorm;
        float expectedLower[2];
        float expectedUpper[4];
    } cases[] = {
        {"moved up 4000 m above the lower top, as thick",
         {1000.0f, 3000.0f},
         {5000.0f, 6000.0f, 0.5f, 1.6f},
         0,
         {1000.0f, 3000.0f},
         {7000.0f, 8000.0f, 0.5f, 1.6f}},
        {"moved up, then held under the ceiling",
         {1000.0f, 9000.0f},
         {10000.0f, 12000.0f, 0.5f, 0.5f},
         0,
         {1000.0f, 9000.0f},
         {13000.0f, 13716.0f, 0.5f, 0.5f}},
        {"far enough apart",
         {1000.0f, 3000.0f},
         {7000.0f, 8000.0f, 0.5f, 1.6f},
         0,
         {1000.0f, 3000.0f},
         {7000.0f, 8000.0f, 0.5f, 1.6f}},
        {"no band between them",
         {1000.0f, 3000.0f},
         {2000.0f, 3000.0f, 0.5f, 1.6f},
         0,
         {1000.0f, 3000.0f},
         {2000.0f, 3000.0f, 0.5f, 1.6f}},
        {"upper without cover",
         {1000.0f, 3000.0f},
         {5000.0f, 6000.0f, 0.0f, 1.6f},
         0,
         {1000.0f, 3000.0f},
         {5000.0f, 6000.0f, 0.0f, 1.6f}},
        {"a thunderstorm's cloud takes the sky",
         {2000.0f, 12193.0f},
         {13000.0f, 13500.0f, 0.5f, 0.5f},
         1,
         {2000.0f, 12193.0f},
         {2000.0f, 4000.0f, 0.0f, 2.2f}},
        {"a high lower layer is cut at 9466 m",
         {8000.0f, 10000.0f},
         {11000.0f, 12000.0f, 0.5f, 0.1f},
         0,
         {8000.0f, 9466.0f},
         {13466.0f, 13716.0f, 0.5f, 0.1f}},
        {"and keeps 250 m under its cut",
         {9300.0f, 10000.0f},
         {11000.0f, 12000.0f, 0.5f, 0.1f},
         0,
         {9216.0f, 9466.0f},
         {13466.0f, 13716.0f, 0.5f, 0.1f}},
    };
    for (const auto& c : cases) {
        float lowerBase = c.lower[0];
        float lowerTop = c.lower[1];
        float upperBase = c.upper[0];
        float upperTop = c.upper[1];
        float upperCoverage = c.upper[2];
        float upperType = c.upper[3];
        // Every argument except the thunderstorm byte is in-out, including the lower layer's base
        // and top.
        fixCloudLayerAltitudes(upperCoverage, lowerBase, lowerTop, upperBase, upperTop, upperType,
                               c.thunderstorm);
        // Exact equality holds because each expected value here is a whole or decimal metre figure
        // the function sets directly, e.g. 9466 - 250 = 9216.
        EXPECT_EQ(lowerBase, c.expectedLower[0]) << c.what;
        EXPECT_EQ(lowerTop, c.expectedLower[1]) << c.what;
        EXPECT_EQ(upperBase, c.expectedUpper[0]) << c.what;
        // In the thunderstorm row the upper layer is replaced by a 2000 m, coverless, type 2.2
        // layer standing on the lower base.
        EXPECT_EQ(upperTop, c.expectedUpper[1]) << c.what;
        EXPECT_EQ(upperCoverage, c.expectedUpper[2]) << c.what;
        EXPECT_EQ(upperType, c.expectedUpper[3]) << c.what;
    }
}

TEST(CloudModel, AltitudeBandsAndConvectiveFlags) {
    // The 304.8 m edge counts as crossed; stopping at 300 does not cross it.
    EXPECT_TRUE(crossesAltitudeBand(200.0f, 304.8f));
    EXPECT_FALSE(crossesAltitudeBand(200.0f, 300.0f));
    // Nothing lies above 10668, so a span starting there crosses no band, while reaching 10668
    // from 10667 does.
    EXPECT_FALSE(crossesAltitudeBand(10668.0f, 20000.0f));
    EXPECT_TRUE(crossesAltitudeBand(10667.0f, 10668.0f));
    // A negative or NaN start gives false even with an end at 20000.
    EXPECT_FALSE(crossesAltitudeBand(-1.0f, 20000.0f));
    EXPECT_FALSE(crossesAltitudeBand(notANumber, 20000.0f));

    // Across the rows, 6000 m of depth from a base at or above 304.8 m marks cumulonimbus and 4000
    // m marks towering cumulus. At 3999 m, or with a base below 304.8 or at 3048, or with no
    // cover, towering is cleared.
    const struct {
        float base;
        float top;
        float coverage;
        std::uint8_t towering; // before
        std::uint8_t expectedTowering;
        std::uint8_t expectedCumulonimbus;
    } cases[] = {
        {1000.0f, 7000.0f, 0.5f, 1, 1, 1}, // cumulonimbus; the towering flag stays
        {1000.0f, 7000.0f, 0.5f, 0, 0, 1}, {1000.0f, 5000.0f, 0.5f, 0, 1, 0},
        {1000.0f, 4999.0f, 0.5f, 1, 0, 0}, {304.8f, 7000.0f, 0.5f, 0, 0, 1},
        {300.0f, 8000.0f, 0.5f, 1, 0, 0}, // based below the low band
        {3048.0f, 9048.0f, 0.5f, 1, 0, 0}, {1000.0f, 7000.0f, 0.0f, 1, 0, 0}, // no cover: neither
    };
    for (const auto& c : cases) {
        // Towering is passed in because a cumulonimbus row leaves it as it was: 1 stays 1 and 0
        // stays 0.
        std::uint8_t towering = c.towering;
        // Seeding 7 proves that every row writes the cumulonimbus flag, since each expected value
        // is 0 or 1.
        std::uint8_t cumulonimbus = 7;
        detectConvectiveFlags(c.base, c.top, c.coverage, towering, cumulonimbus);
        EXPECT_EQ(towering, c.expectedTowering) << c.base << " " << c.top;
        EXPECT_EQ(cumulonimbus, c.expectedCumulonimbus) << c.base << " " << c.top;
    }
}

// The 9 and -1 seeds show which slots findCloudLayers writes; the tests show that unused layers
// come back with base and top 0.
struct FoundLayers {
    std::uint8_t towering[3] = {9, 9, 9};
    std::uint8_t cumulonimbus[3] = {9, 9, 9};
    float base[3] = {-1.0f, -1.0f, -1.0f};
    float top[3] = {-1.0f, -1.0f, -1.0f};
};

// One cover value per forecast level, lowest first; the array reference fixes the count at 16.
FoundLayers find(const float (&cover)[16]) {
    FoundLayers found;
    findCloudLayers(cover, found.towering, found.cumulonimbus, found.base, found.top);
    return found;
}

TEST(CloudModel, LayersFoundInForecastLevelCovers) {
    // Levels 110, 320, 500, 800, 1000, 1500, 1900, 3000, 4200, 5600, 7200, 9200, 10400, 11800,
    // 13500, 15800 m.
    FoundLayers found = find({0, 0, 0, 0, 0, 40, 0.5f, 10, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(found.base[0], 1500.0f);
    EXPECT_EQ(found.top[0], 3000.0f);
    for (int layer = 0; layer < 3; ++layer) {
        EXPECT_EQ(found.towering[layer], 0);
        EXPECT_EQ(found.cumulonimbus[layer], 0);
    }
    // Layer slots with no run get 0, not the -1 seed.
    EXPECT_EQ(found.base[1], 0.0f);
    EXPECT_EQ(found.top[2], 0.0f);

    // Four runs: the fourth is not taken. A single level makes a layer with no depth.
    found = find({10, 0, 10, 10, 0, 0, 0, 0, 50, 0, 0, 0, 0, 20, 0, 0});
    const float bases[3] = {110.0f, 500.0f, 4200.0f};
    const float tops[3] = {110.0f, 800.0f, 4200.0f};
    for (int layer = 0; layer < 3; ++layer) {
        EXPECT_EQ(found.base[layer], bases[layer]) << layer;
        EXPECT_EQ(found.top[layer], tops[layer]) << layer;
    }

    // A run reaching the highest level ends at its height.
    found = find({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 30, 30});
    EXPECT_EQ(found.base[0], 13500.0f);
    EXPECT_EQ(found.top[0], 15800.0f);
    EXPECT_EQ(found.base[1], 0.0f);
    EXPECT_EQ(found.cumulonimbus[0], 0);

    // From 110 m to the top, 15690 m: cumulonimbus, the towering flag left as it was.
    found = find({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    EXPECT_EQ(found.top[0], 15800.0f);
    EXPECT_EQ(found.cumulonimbus[0], 1);
    EXPECT_EQ(found.towering[0], 9);
    // From 500 to 7200 m: towering cumulus.
    found = find({0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0});
    EXPECT_EQ(found.towering[0], 1);
    EXPECT_EQ(found.cumulonimbus[0], 0);
    // From 4200 m up: based too high for convection.
    found = find({0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1});
    EXPECT_EQ(found.towering[0], 0);
    EXPECT_EQ(found.cumulonimbus[0], 0);
}

// Holds a copy of the input layers plus the cirrus output, which starts at -1.
struct Shaped {
    CloudLayers layers;
    float cirrus = -1.0f;
};

// Works on a copy, so one CloudLayers value can be shaped repeatedly under different inputs; both
// flag sets default to all zero.
Shaped shape(const CloudShapeInputs& inputs, const CloudLayers& layers,
             const std::uint8_t (&cumulonimbus)[3] = {0, 0, 0},
             const std::uint8_t (&towering)[3] = {0, 0, 0}) {
    Shaped shaped;
    shaped.layers = layers;
    computeCloudLayers(inputs, cumulonimbus, towering, shaped.layers, shaped.cirrus);
    return shaped;
}

// Base and top are checked within 0.05 m and type within 0.00005; coverage is compared exactly
// because clamping yields exact values such as 0.125.
void expectLayer(const Shaped& shaped, int layer, float base, float top, float coverage,
                 float type) {
    SCOPED_TRACE(layer);
    EXPECT_NEAR(shaped.layers.base[layer], base, 0.05f);
    EXPECT_NEAR(shaped.layers.top[layer], top, 0.05f);
    EXPECT_EQ(shaped.layers.coverage[layer], coverage);
    EXPECT_NEAR(shaped.layers.type[layer], type, 0.00005f);
}

// The estimated base rises 124.7 m per degree of spread: 20 - 10 = 10 degrees gives 1247 m.
TEST(CloudModel, ThreeEmptyLayersWithoutForecastStandAtTheEstimatedBase) {
    CloudShapeInputs inputs;
    inputs.groundElevation = 100.0f;
    inputs.groundTemperature = 20.0f;
    inputs.groundDewpoint = 10.0f; // estimated base 100 + 1247
    const Shaped shaped = shape(inputs, CloudLayers{});
    for (int layer = 0; layer < 3; ++layer) {
        // With no cover, each layer is 2000 m of type 2.2 from the estimated base, so 1347 + 2000
        // = 3347.
        expectLayer(shaped, layer, 1347.0f, 3347.0f, 0.0f, 2.2f);
    }
    EXPECT_EQ(shaped.cirrus, 1.5f);
}

// 0.05 is raised to 0.125, so layer 0 then matches the table's few-clouds cumulus row with its top
// of 3064.3.
TEST(CloudModel, CoversAreClampedBeforeTheKindIsChosen) {
    CloudShapeInputs inputs;
    inputs.groundElevation = 0.0f;
    CloudLayers layers;
    layers.base[0] = 1500.0f;
    layers.coverage[0] = 0.05f;
    layers.base[1] = 4000.0f;
    layers.coverage[1] = 1.3f; // no kind above 1.125 in the middle band; 1.125 is altostratus
    const Shaped shaped = shape(inputs, layers);
    expectLayer(shaped, 0, 1500.0f, 3064.3f, 0.125f, 2.0257f);
    expectLayer(shaped, 1, 4000.0f, 4500.0f, 1.125f, 0.5f);
}

// A spread of 5 degrees gives 5 x 124.7 = 623.5, so the base is 400 + 623.5 = 1023.5.
TEST(CloudModel, BasesRiseToTheEstimatedBaseWithAForecastAndToTheGroundWithout) {
    CloudShapeInputs inputs;
    inputs.groundElevation = 400.0f;
    inputs.groundTemperature = 15.0f;
    inputs.groundDewpoint = 10.0f; // estimated base 1023.5
    CloudLayers layers;
    layers.base[0] = 0.0f;
    layers.coverage[0] = 0.55f;
    layers.base[1] = 300.0f;
    layers.coverage[1] = 0.15f;
    inputs.forecastPresent = 1;
    Shaped shaped = shape(inputs, layers);
    EXPECT_EQ(shaped.layers.base[0], 1023.5f);
    EXPECT_EQ(shaped.layers.base[1], 1023.5f);
    EXPECT_EQ(shaped.layers.base[2], 1023.5f); // no cover: stands on layer 1

    // With no forecast, bases below the ground are raised to the ground at 400.
    inputs.forecastPresent = 0;
    shaped = shape(inputs, layers);
    EXPECT_EQ(shaped.layers.base[0], 400.0f);
    EXPECT_EQ(shaped.layers.base[1], 400.0f);
    EXPECT_EQ(shaped.layers.base[2], 400.0f);
}

// Layer 1 has no cover and stands on layer 0. Layer 2 at 14000 m, above every band, comes back
// coverless at the estimated base with type 2.2.
TEST(CloudModel, LayerAboveTheHighestBandIsDropped) {
    CloudShapeInputs inputs;
    inputs.groundElevation = 100.0f;
    inputs.groundTemperature = 20.0f;
    inputs.groundDewpoint = 10.0f; // estimated base 1347
    CloudLayers layers;
    layers.base[0] = 2000.0f;
    layers.coverage[0] = 0.5f;
    layers.base[2] = 14000.0f;
    layers.coverage[2] = 0.5f;
    const Shaped shaped = shape(inputs, layers);
    EXPECT_EQ(shaped.layers.base[1], 2000.0f); // stands on layer 0
    expectLayer(shaped, 2, 1347.0f, 4000.0f, 0.0f, 2.2f);
}

// The 19 degree dewpoint leaves a 1 degree spread, and both covered layers already have bases
// above the ground.
TEST(CloudModel, MergeSwitchPullsCloseLayersApart) {
    CloudShapeInputs inputs;
    inputs.groundElevation = 0.0f;
    inputs.groundTemperature = 20.0f;
    inputs.groundDewpoint = 19.0f;
    CloudLayers layers;
    layers.base[0] = 1000.0f;
    layers.coverage[0] = 0.625f;
    layers.base[1] = 4000.0f;
    layers.coverage[1] = 0.5f;

    // Without merging: stratocumulus to 2869.9 m and altocumulus only 1130 m above it.
    Shaped shaped = shape(inputs, layers);
    expectLayer(shaped, 0, 1000.0f, 2869.9f, 0.625f, 1.4747f);
    expectLayer(shaped, 1, 4000.0f, 4843.8f, 0.5f, 1.5688f);

    // Merging is the live switch's force setting while live weather is on, the other one off.
    const struct {
        std::int32_t liveWeatherSwitch;
        std::uint8_t forceTypes;
        std::uint8_t forceTypesWhenOff;
        bool merged;
    } switches[] = {{1, 1, 0, true}, {1, 0, 1, false}, {0, 0, 1, true}, {0, 1, 0, false}};
    for (const auto& s : switches) {
        inputs.liveWeatherSwitch = s.liveWeatherSwitch;
        inputs.forceTypes = s.forceTypes;
        inputs.forceTypesWhenOff = s.forceTypesWhenOff;
        shaped = shape(inputs, layers);
        // Merged, layer 1 moves 4000 m above layer 0's top, keeping its 843.8 m, and then is
        // cirrocumulus there.
        expectLayer(shaped, 0, 1000.0f, 2869.9f, 0.625f, 1.4747f);
        if (s.merged) {
            // 2869.9 + 4000 = 6869.9, and re-estimating at that height gives the 500 m of type 0.5
            // seen in the 7000 m cirrocumulus row.
            expectLayer(shaped, 1, 6869.9f, 7369.9f, 0.5f, 0.5f);
        } else {
            expectLayer(shaped, 1, 4000.0f, 4843.8f, 0.5f, 1.5688f);
        }
    }
}

// A name carries the default suffix when depth or type falls outside the range for its kind. The
// limits are inclusive: stratus may be exactly 1500 m and cirrus exactly 250 m deep. A layer with
// no cover, or one above the bands, is named cumulus.
TEST(CloudModel, LayerNamesCheckDepthAndTypeAgainstTheKind) {
    const struct {
        const char* what;
        float type, ground, base, top, coverage, precipitation;
        std::uint8_t towering, cumulonimbus;
        const char* name;
    } cases[] = {
        {"stratocumulus", 1.45f, 0.0f, 1000.0f, 2500.0f, 0.625f, 0.0f, 0, 0, "Stratocumulus"},
        {"altocumulus", 1.55f, 0.0f, 3500.0f, 4250.0f, 0.375f, 0.0f, 0, 0, "Altocumulus"},
        {"too thick for cumulus", 2.0f, 0.0f, 1000.0f, 3001.0f, 0.375f, 0.0f, 0, 0,
         "Cumulus Default XP!"},
        {"type out of the kind's range", 1.2f, 0.0f, 1000.0f, 2500.0f, 0.375f, 0.0f, 0, 0,
         "Stratus Default XP!"},
        {"no cover counts as cumulus", 2.0f, 0.0f, 1000.0f, 2500.0f, 0.0f, 0.0f, 0, 0, "Cumulus"},
        {"above the bands counts as cumulus", 2.0f, 0.0f, 14000.0f, 15500.0f, 0.5f, 0.0f, 0, 0,
         "Cumulus"},
        {"stratus is exactly 1500 m", 0.5f, 0.0f, 100.0f, 1600.0f, 0.5f, 0.0f, 0, 0, "Stratus"},
        {"stratus 1 m thicker", 0.5f, 0.0f, 100.0f, 1601.0f, 0.5f, 0.0f, 0, 0,
         "Stratus Default XP!"},
        {"cirrus is exactly 250 m", 0.1f, 0.0f, 11000.0f, 11250.0f, 0.5f, 0.0f, 0, 0, "Cirrus"},
        {"towering cumulus", 1.55f, 0.0f, 1000.0f, 6000.0f, 0.5f, 0.0f, 1, 0, "Towering Cumulus"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(cloudTypeName(c.type, c.ground, c.base, c.top, c.coverage, c.precipitation,
                                   c.towering, c.cumulonimbus),
                     c.name)
            << c.what;
    }
}

// Default names depend only on the type value: 0 and up is cirrus, and each larger step brings the
// next kind. A type of 3.5 or more, or a negative or NaN type, gives UNDEFINED.
TEST(CloudModel, DefaultCloudTypes) {
    const struct {
        float type;
        const char* name;
    } cases[] = {
        {-0.5f, "UNDEFINED"},
        {0.0f, "Cirrus Default XP!"},
        {0.5f, "Stratus Default XP!"},
        {2.0f, "Cumulus Default XP!"},
        {3.49f, "Cumulonimbus Default XP!"},
        {3.5f, "UNDEFINED"},
        {notANumber, "UNDEFINED"},
    };
    for (const auto& c : cases) {
        // The type is streamed into the failure message so a mismatch shows which value failed.
        EXPECT_STREQ(defaultCloudTypeName(c.type), c.name) << c.type;
    }
}

} // namespace
