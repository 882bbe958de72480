#pragma once
// The cloud layer model: turns rough cloud information (a forecast's cover per pressure level, the
// layers of a report, the simulator's own layers) into the simulator's three cloud layers, and
// names layers. Pure functions of their arguments: safe on the download worker and the main
// thread at once.
//
// Heights are metres above mean sea level; coverage is a fraction (FEW 0.125, SCT 0.375,
// BKN 0.625, OVC 0.875, OVX 1.125; 0 for no layer); type is the simulator's cloud type value.
// Layer 0 is the lowest. Convective flags count as set only when they equal 1.

#include <cstdint>

// Heights of the forecast's 16 cloud cover levels, 1000 hPa up to 100 hPa.
inline constexpr float forecastCoverLevelHeights[16] = {
    110.0f,  320.0f,  500.0f,  800.0f,  1000.0f,  1500.0f,  1900.0f,  3000.0f,
    4200.0f, 5600.0f, 7200.0f, 9200.0f, 10400.0f, 11800.0f, 13500.0f, 15800.0f,
};

// The three layers, read and rewritten in place by computeCloudLayers.
struct CloudLayers {
    float base[3] = {};
    float top[3] = {};
    float coverage[3] = {};
    float type[3] = {};
};

// What computeCloudLayers shapes the layers with.
struct CloudShapeInputs {
    std::int32_t liveWeatherSwitch = 0; // the setting; 1 selects forceTypes as the merge switch
    std::uint8_t forceTypes = 0;        // merge close layers while live weather is on
    std::uint8_t forceTypesWhenOff = 0; // merge close layers otherwise
    std::uint8_t forecastPresent = 0;   // bases come from a forecast
    float groundElevation = 0.0f;       // m MSL
    float groundTemperature = 0.0f;     // deg C
    float groundDewpoint = 0.0f;        // deg C
    float precipitation = 0.0f;         // ratio 0..1
    std::uint8_t thunderstorm = 0;      // a thunderstorm is reported
};

// Finds the first three runs of covered levels in a forecast's 16 level covers (only whether a
// cover is above 0 matters) and flags the thick low ones as cumulonimbus or towering cumulus. A
// layer not found gets base and top 0. A run that reaches the highest level ends there.
void findCloudLayers(const float (&cover)[16], std::uint8_t (&toweringCumulusFlags)[3],
                     std::uint8_t (&cumulonimbusFlags)[3], float (&base)[3], float (&top)[3]);

// Clamps the covers, raises bases to the estimated cloud base (or the ground), sets each layer's
// top and type by its kind, optionally pulls close layers apart, and drops layers above the
// highest band. Writes the cirrus scale.
void computeCloudLayers(const CloudShapeInputs& inputs, const std::uint8_t (&cumulonimbusFlags)[3],
                        const std::uint8_t (&toweringCumulusFlags)[3], CloudLayers& layers,
                        float& cirrusScale);

// One layer's top and type from its kind; a layer without cover gets a 2000 m top and type 2.2,
// and a layer of no kind keeps both. Always writes the cirrus scale.
void estimateLayerTop(float groundElevation, float precipitation, std::uint8_t toweringCumulus,
                      std::uint8_t cumulonimbus, std::uint8_t thunderstorm, float base, float& top,
                      float coverage, float& type, float& cirrusScale);

// As estimateLayerTop, but a layer with another layer close above it across a band limit is made
// up to 2000 m thinner (never below its kind's least thickness).
void estimateLayerTopMerged(float groundElevation, float precipitation,
                            std::uint8_t toweringCumulus, std::uint8_t cumulonimbus,
                            std::uint8_t thunderstorm, float base, float& top, float coverage,
                            float& type, float& cirrusScale, float otherBase, float otherCoverage);

// Keeps an upper layer 4000 m clear of the lower layer's top where it sits close above it across a
// band limit: moves it up, or folds it into a thunderstorm's cumulonimbus.
void fixCloudLayerAltitudes(float& upperCoverage, float& lowerBase, float& lowerTop,
                            float& upperBase, float& upperTop, float& upperType,
                            std::uint8_t thunderstorm);

// The name of the kind the layer matches, or the simulator's default name of its type value.
const char* cloudTypeName(float type, float groundElevation, float base, float top, float coverage,
                          float precipitation, std::uint8_t toweringCumulus,
                          std::uint8_t cumulonimbus);

// The simulator's cloud type value 0..3 as "Cirrus Default XP!" .. "Cumulonimbus Default XP!",
// "UNDEFINED" outside.
const char* defaultCloudTypeName(float cloudType);

// Flags a thick layer based in the low band: cumulonimbus from 6000 m, towering cumulus from
// 4000 m. A layer without cover has neither.
void detectConvectiveFlags(float base, float top, float coverage, std::uint8_t& toweringCumulus,
                           std::uint8_t& cumulonimbus);

// True when lowerBase lies in one of the bands below 10668 m and otherBase at or above that
// band's upper limit.
bool crossesAltitudeBand(float lowerBase, float otherBase);
