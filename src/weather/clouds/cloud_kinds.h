#pragma once
// The eleven cloud kinds of the layer model: how a layer's height, cover, rain and convective flags
// select its kind, and the kind's type value and thickness at a given base. Shared by the layer
// tops and the layer names, so that both always agree on the kind.

#include <cstdint>

// Limits of the altitude bands, metres.
inline constexpr float lowBandFloor = 304.8f;
inline constexpr float middleBandFloor = 3048.0f;
inline constexpr float highBandFloor = 6096.0f;
inline constexpr float topBandFloor = 10668.0f;
inline constexpr float topBandCeiling = 13716.0f;

enum class CloudKind : std::uint8_t {
    Cumulus,
    ToweringCumulus,
    Cumulonimbus,
    Stratocumulus,
    Stratus,
    Nimbostratus,
    Altocumulus,
    Altostratus,
    Cirrocumulus,
    Cirrostratus,
    Cirrus,
    None, // the layer fits no kind
};

// The band share that moves a kind's type value or thickness between its two ends.
enum class BandShare : std::uint8_t { Fixed, Low, Deep, Middle, High, Top };

struct CloudKindShape {
    const char* name;
    float typeFirst;  // type value at share 0
    float typeSecond; // type value at share 100; equal to typeFirst for a single value
    BandShare typeShare;
    float thicknessMin;
    float thicknessMax; // equal to thicknessMin for a single value
    BandShare thicknessShare;
};

const CloudKindShape& cloudKindShape(CloudKind kind);

// The kind of a layer by its base height above the ground, its coverage, the precipitation ratio
// and its flags.
CloudKind selectCloudKind(float heightAboveGround, float coverage, float precipitation,
                          std::uint8_t toweringCumulus, std::uint8_t cumulonimbus);

// The kind's type value for a base (metres MSL).
float cloudKindType(const CloudKindShape& shape, float base);

// The kind's thickness for a base and a precipitation ratio; thinner by up to 2000 m (never below
// its least thickness) when merged with a layer close above.
float cloudKindThickness(const CloudKindShape& shape, float base, float precipitation, bool merged);
