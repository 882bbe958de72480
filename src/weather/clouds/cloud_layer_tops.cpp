// A layer's top and type from its kind, and the spacing of two layers that sit too close.

#include <algorithm>

#include "weather/clouds/cloud_kinds.h"
#include "weather/clouds/cloud_model.h"

namespace {

// A thunderstorm's cumulonimbus reaches at least this high.
constexpr float thunderstormTop = 12193.0f;
// An upper layer stays this far above the lower layer's top.
constexpr float layerClearance = 4000.0f;
// An empty layer, whether empty here or dropped by fixCloudLayerAltitudes, reaches 2000 m above
// its base and takes type 2.2.
constexpr float emptyLayerDepth = 2000.0f;
constexpr float emptyLayerType = 2.2f;

// Writes cirrusScale first, from the cirrus type at this base clamped to 0.5..1.5, so every call
// sets it even when it returns early. A covered layer then takes its kind's thickness and type at
// the base. A cumulonimbus under a reported thunderstorm reaches at least 12193 m, and a
// cirrostratus layer replaces cirrusScale with ten times its type clamped to 0.06..0.09.
void estimateTop(float groundElevation, float precipitation, std::uint8_t toweringCumulus,
                 std::uint8_t cumulonimbus, std::uint8_t thunderstorm, float base, float& top,
                 float coverage, float& type, float& cirrusScale, bool merged) {
    const CloudKindShape& cirrus = cloudKindShape(CloudKind::Cirrus);
    cirrusScale = std::clamp(10.0f * cloudKindType(cirrus, base), 0.5f, 1.5f);
    if (!(coverage > 0.0f)) {
        top = base + emptyLayerDepth;
        type = emptyLayerType;
        return;
    }
    // The kind is chosen by height above the ground, but thickness and type are read at the base
    // above sea level.
    const CloudKind kind = selectCloudKind(base - groundElevation, coverage, precipitation,
                                           toweringCumulus, cumulonimbus);
    // A layer that fits no kind keeps the top and type it came in with.
    if (kind == CloudKind::None) {
        return;
    }
    const CloudKindShape& shape = cloudKindShape(kind);
    top = base + cloudKindThickness(shape, base, precipitation, merged);
    type = cloudKindType(shape, base);
    if (kind == CloudKind::Cumulonimbus && thunderstorm == 1 && top < thunderstormTop) {
        top = thunderstormTop;
    }
    if (kind == CloudKind::Cirrostratus) {
        cirrusScale = std::clamp(10.0f * type, 0.06f, 0.09f);
    }
}

} // namespace

void estimateLayerTop(float groundElevation, float precipitation, std::uint8_t toweringCumulus,
                      std::uint8_t cumulonimbus, std::uint8_t thunderstorm, float base, float& top,
                      float coverage, float& type, float& cirrusScale) {
    estimateTop(groundElevation, precipitation, toweringCumulus, cumulonimbus, thunderstorm, base,
                top, coverage, type, cirrusScale, false);
}

// For example, base 2500 m, current top 4000 m and other base 7000 m: 7000 is below 8000, and 2500
// lies in the band that ends at 3048, so the layer is thinned. The test uses the top passed in,
// before this call rewrites it.
void estimateLayerTopMerged(float groundElevation, float precipitation,
                            std::uint8_t toweringCumulus, std::uint8_t cumulonimbus,
                            std::uint8_t thunderstorm, float base, float& top, float coverage,
                            float& type, float& cirrusScale, float otherBase, float otherCoverage) {
    const bool merged = coverage > 0.0f && otherCoverage > 0.0f &&
                        otherBase < top + layerClearance && crossesAltitudeBand(base, otherBase);
    estimateTop(groundElevation, precipitation, toweringCumulus, cumulonimbus, thunderstorm, base,
                top, coverage, type, cirrusScale, merged);
}

void fixCloudLayerAltitudes(float& upperCoverage, float& lowerBase, float& lowerTop,
                            float& upperBase, float& upperTop, float& upperType,
                            std::uint8_t thunderstorm) {
    // Tops stop at 13716 m and bases at 13466 m, so a lower top above 9466 m leaves no room for a
    // clear layer above it.
    constexpr float highestTop = topBandCeiling;
    constexpr float highestBase = highestTop - 250.0f;
    constexpr float lowerTopLimit = highestBase - layerClearance;
    if (!(upperCoverage > 0.0f) || !(upperBase < lowerTop + layerClearance) ||
        !crossesAltitudeBand(lowerBase, upperBase)) {
        return;
    }
    // For example, lower top 5000 m with an upper layer at 6000..8000 m: the upper layer moves to
    // 9000..11000 m.
    if (lowerTop < lowerTopLimit) {
        // Up above the lower layer's top, as thick as it was.
        const float thickness = upperTop - upperBase;
        upperBase = lowerTop + layerClearance;
        upperTop = upperBase + thickness;
        upperBase = std::min(upperBase, highestBase);
        upperTop = std::min(upperTop, highestTop);
        return;
    }
    // A thunderstorm folds the upper layer in only when the lower layer is over 6000 m deep.
    if (thunderstorm == 1 && lowerTop - lowerBase > 6000.0f) {
        // The thunderstorm's cloud takes the whole sky; the upper layer goes.
        lowerBase = std::min(lowerBase, highestBase);
        lowerTop = std::min(lowerTop, highestTop);
        upperCoverage = 0.0f;
        upperBase = lowerBase;
        upperTop = lowerBase + emptyLayerDepth;
        upperType = emptyLayerType;
        return;
    }
    // Otherwise both layers are squeezed: lower top 12000 m over base 9300 m becomes 9466 m over
    // 9216 m, keeping 250 m of depth, and the upper layer takes 13466..13716 m.
    lowerTop = lowerTopLimit;
    if (lowerTopLimit - lowerBase < 250.0f) {
        lowerBase = lowerTopLimit - 250.0f;
    }
    upperBase = highestBase;
    upperTop = highestTop;
}
