// Names of cloud layers: the model's kind when the layer matches it, else the simulator's own
// name for the type value.

#include "weather/clouds/cloud_kinds.h"
#include "weather/clouds/cloud_model.h"

// Uses the kind the layer model would pick, or cumulus when none fits. It gives that kind's name
// only if the depth lies in the kind's thickness range and the type lies from typeSecond up to
// typeFirst; otherwise the name comes from the type value alone.
const char* cloudTypeName(float type, float groundElevation, float base, float top, float coverage,
                          float precipitation, std::uint8_t toweringCumulus,
                          std::uint8_t cumulonimbus) {
    const float depth = top - base;
    CloudKind kind = selectCloudKind(base - groundElevation, coverage, precipitation,
                                     toweringCumulus, cumulonimbus);
    if (kind == CloudKind::None) {
        kind = CloudKind::Cumulus;
    }
    const CloudKindShape& shape = cloudKindShape(kind);
    const bool depthFits = depth >= shape.thicknessMin && depth <= shape.thicknessMax;
    const bool typeFits = type >= shape.typeSecond && type <= shape.typeFirst;
    return depthFits && typeFits ? shape.name : defaultCloudTypeName(type);
}

// Each name covers a unit-wide range around a whole type value: 2.2 gives the cumulus name, while
// -0.5, 3.5 and NaN give UNDEFINED.
const char* defaultCloudTypeName(float cloudType) {
    if (cloudType > -0.5f && cloudType < 0.5f) {
        return "Cirrus Default XP!";
    }
    if (cloudType >= 0.5f && cloudType < 1.5f) {
        return "Stratus Default XP!";
    }
    if (cloudType >= 1.5f && cloudType < 2.5f) {
        return "Cumulus Default XP!";
    }
    if (cloudType >= 2.5f && cloudType < 3.5f) {
        return "Cumulonimbus Default XP!";
    }
    return "UNDEFINED";
}
