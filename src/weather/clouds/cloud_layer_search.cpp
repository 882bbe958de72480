// Finding layers in a forecast's level covers, and telling convective layers by their depth.

#include "weather/clouds/cloud_kinds.h"
#include "weather/clouds/cloud_model.h"

namespace {

constexpr int coverLevelCount = 16;

// The upper limits of the bands a lower layer's base can lie in, lowest first.
constexpr float bandLimits[] = {0.0f, lowBandFloor, middleBandFloor, highBandFloor, topBandFloor};

} // namespace

// Each covered level starts or extends a run, and each run becomes one layer from the height of
// its first level to that of its last. After three runs the scan stops, and higher runs are
// dropped. A layer is flagged cumulonimbus when it spans at least 12000 m from a base below 3048
// m, else towering cumulus from 6000 m. For example, levels 0 to 14 give 110 to 13500 m, which is
// 13390 m deep, so cumulonimbus.
void findCloudLayers(const float (&cover)[16], std::uint8_t (&toweringCumulusFlags)[3],
                     std::uint8_t (&cumulonimbusFlags)[3], float (&base)[3], float (&top)[3]) {
    for (int layer = 0; layer < 3; ++layer) {
        base[layer] = 0.0f;
        top[layer] = 0.0f;
    }
    int found = 0;
    for (int level = 0; level < coverLevelCount && found < 3; ++level) {
        // A NaN cover fails this test too, so it counts as a gap between runs.
        if (!(cover[level] > 0.0f)) {
            continue;
        }
        const int first = level;
        while (level + 1 < coverLevelCount && cover[level + 1] > 0.0f) {
            ++level;
        }
        // A run that reaches the highest level ends at its height.
        base[found] = forecastCoverLevelHeights[first];
        top[found] = forecastCoverLevelHeights[level];
        ++found;
    }
    for (int layer = 0; layer < 3; ++layer) {
        const float thickness = top[layer] - base[layer];
        const bool low = base[layer] < middleBandFloor;
        if (thickness >= 12000.0f && low) {
            cumulonimbusFlags[layer] = 1;
            continue;
        }
        cumulonimbusFlags[layer] = 0;
        toweringCumulusFlags[layer] = thickness >= 6000.0f && low ? 1 : 0;
    }
}

void detectConvectiveFlags(float base, float top, float coverage, std::uint8_t& toweringCumulus,
                           std::uint8_t& cumulonimbus) {
    if (!(coverage > 0.0f)) {
        toweringCumulus = 0;
        cumulonimbus = 0;
        return;
    }
    const float thickness = top - base;
    // Unlike findCloudLayers, the band here starts at 304.8 m, so a base lower than that is never
    // flagged.
    const bool low = base >= lowBandFloor && base < middleBandFloor;
    if (thickness >= 6000.0f && low) {
        cumulonimbus = 1;
        return;
    }
    cumulonimbus = 0;
    toweringCumulus = thickness >= 4000.0f && low ? 1 : 0;
}

// Finds the band of lowerBase among [0, 304.8), [304.8, 3048), [3048, 6096) and [6096, 10668). For
// example, 2500 with 4000 gives true, and 2500 with 3000 gives false. A lowerBase below 0 or from
// 10668 up matches no band and gives false.
bool crossesAltitudeBand(float lowerBase, float otherBase) {
    for (int band = 0; band + 1 < static_cast<int>(sizeof bandLimits / sizeof bandLimits[0]);
         ++band) {
        if (lowerBase >= bandLimits[band] && lowerBase < bandLimits[band + 1]) {
            return otherBase >= bandLimits[band + 1];
        }
    }
    return false;
}
