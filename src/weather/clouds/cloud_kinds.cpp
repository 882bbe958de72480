/*
 * Picks a cloud kind from a layer's height above ground, coverage, precipitation and two flags,
 * then gives its type value and thickness from a per-kind shape table. Each of the two either
 * stays fixed for the kind or slides between two bounds by how far the base lies into a band, as a
 * percent from bandShare. cloudKindShape looks up the shape that the other two take.
 */
#include "weather/clouds/cloud_kinds.h"

#include <algorithm>

namespace {

// Indexed by CloudKind.
constexpr CloudKindShape cloudKindShapes[] = {
    {"Cumulus", 2.2f, 1.8f, BandShare::Low, 1000.0f, 2000.0f, BandShare::Low},
    {"Towering Cumulus", 1.6f, 1.5f, BandShare::Low, 4000.0f, 6000.0f, BandShare::Low},
    {"Cumulonimbus", 3.0f, 2.8f, BandShare::Low, 6000.0f, 12000.0f, BandShare::Low},
    {"Stratocumulus", 1.499999f, 1.4f, BandShare::Low, 750.0f, 2250.0f, BandShare::Low},
    {"Stratus", 0.5f, 0.5f, BandShare::Fixed, 1500.0f, 1500.0f, BandShare::Fixed},
    {"Nimbostratus", 1.0f, 1.0f, BandShare::Fixed, 2000.0f, 4000.0f, BandShare::Deep},
    {"Altocumulus", 1.6f, 1.5f, BandShare::Middle, 500.0f, 1000.0f, BandShare::Middle},
    {"Altostratus", 0.5f, 0.5f, BandShare::Fixed, 500.0f, 500.0f, BandShare::Fixed},
    {"Cirrocumulus", 0.5f, 0.5f, BandShare::Fixed, 500.0f, 500.0f, BandShare::Fixed},
    {"Cirrostratus", 0.009f, 0.006f, BandShare::High, 250.0f, 250.0f, BandShare::Fixed},
    {"Cirrus", 0.15f, 0.05f, BandShare::Top, 250.0f, 250.0f, BandShare::Fixed},
};
// There is one shape per kind before None, in enum order, so None has no entry and must not be
// passed to cloudKindShape.
static_assert(sizeof cloudKindShapes / sizeof cloudKindShapes[0] ==
              static_cast<int>(CloudKind::None));

float clampToPercent(float share) {
    return std::clamp(share, 0.0f, 100.0f);
}

// How far into its band a base lies, 0 to 100.
float bandShare(BandShare share, float base) {
    // The distance above the band's floor over a fixed depth, as a percent clamped to 0..100; e.g.
    // Low at lowBandFloor + 1371.6 gives 50.
    switch (share) {
    case BandShare::Low:
        return clampToPercent((base - lowBandFloor) / 2743.2f * 100.0f);
    case BandShare::Deep:
        return clampToPercent((base - lowBandFloor) / 5791.2f * 100.0f);
    case BandShare::Middle:
        return clampToPercent((base - middleBandFloor) / 3048.0f * 100.0f);
    case BandShare::High:
        return clampToPercent((base - highBandFloor) / 4572.0f * 100.0f);
    case BandShare::Top:
        return clampToPercent((base - topBandFloor) / 3048.0f * 100.0f);
    case BandShare::Fixed:
        break;
    }
    return 0.0f;
}

} // namespace

const CloudKindShape& cloudKindShape(CloudKind kind) {
    return cloudKindShapes[static_cast<int>(kind)];
}

// The flags count only when exactly 1, and precipitation above 0.26 counts as wet. Coverage below
// 0.625 picks the broken kinds, and above 1.125 the middle and high bands give None.
CloudKind selectCloudKind(float heightAboveGround, float coverage, float precipitation,
                          std::uint8_t toweringCumulus, std::uint8_t cumulonimbus) {
    const float h = heightAboveGround;
    const bool towering = toweringCumulus == 1;
    const bool thunderCloud = cumulonimbus == 1;
    const bool wet = precipitation > 0.26f;
    // Written as a negation, so a coverage that is not a number also gives None.
    if (!(coverage > 0.0f)) {
        return CloudKind::None;
    }
    // Below lowBandFloor coverage plays no part: the flags decide first, then wetness.
    if (h < lowBandFloor) {
        if (towering) {
            return CloudKind::ToweringCumulus;
        }
        if (thunderCloud) {
            return CloudKind::Cumulonimbus;
        }
        return wet ? CloudKind::Nimbostratus : CloudKind::Stratus;
    }
    if (h < middleBandFloor) {
        if (towering) {
            return CloudKind::ToweringCumulus;
        }
        if (thunderCloud) {
            return CloudKind::Cumulonimbus;
        }
        if (coverage < 0.625f) {
            return CloudKind::Cumulus;
        }
        if (wet) {
            return CloudKind::Nimbostratus;
        }
        return coverage < 1.125f ? CloudKind::Stratocumulus : CloudKind::Stratus;
    }
    if (h < highBandFloor) {
        if (coverage < 0.625f) {
            return CloudKind::Altocumulus;
        }
        if (coverage <= 1.125f) {
            return !towering && !thunderCloud && wet ? CloudKind::Nimbostratus
                                                     : CloudKind::Altostratus;
        }
        return CloudKind::None;
    }
    if (h < topBandFloor) {
        if (coverage < 0.625f) {
            return CloudKind::Cirrocumulus;
        }
        return coverage <= 1.125f ? CloudKind::Cirrostratus : CloudKind::None;
    }
    if (h < topBandCeiling) {
        return CloudKind::Cirrus;
    }
    return CloudKind::None; // above the bands, or not a number
}

// Slides from typeFirst at share 0 to typeSecond at share 100, so share 50 lands halfway between
// them. The clamp needs typeSecond no greater than typeFirst, which every table entry keeps.
float cloudKindType(const CloudKindShape& shape, float base) {
    if (shape.typeShare == BandShare::Fixed) {
        return shape.typeFirst;
    }
    const float share = bandShare(shape.typeShare, base);
    const float type = shape.typeFirst - (shape.typeFirst - shape.typeSecond) * share / 100.0f;
    return std::clamp(type, shape.typeSecond, shape.typeFirst);
}

// Rain pulls the band share down, and a lower share means a thicker cloud. With a 1000 to 2000
// spread, share 50 and precipitation 0.2 give rainShare 20 and 2000 - 1000 × 0.3 = 1700. merged
// then takes 2000 off, but stops at thicknessMin, here 1000.
float cloudKindThickness(const CloudKindShape& shape, float base, float precipitation,
                         bool merged) {
    if (shape.thicknessShare == BandShare::Fixed) {
        return shape.thicknessMin;
    }
    const float rainShare = clampToPercent(precipitation * 100.0f);
    const float share = bandShare(shape.thicknessShare, base);
    const float spread = shape.thicknessMax - shape.thicknessMin;
    float thickness = shape.thicknessMax - spread * std::max(0.0f, share - rainShare) / 100.0f;
    thickness = std::clamp(thickness, shape.thicknessMin, shape.thicknessMax);
    if (merged) {
        thickness = std::max(shape.thicknessMin, thickness - 2000.0f);
    }
    return thickness;
}
