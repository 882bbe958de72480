// The three layers shaped together: covers, bases, tops and types, and the merge of close layers.

#include "core/core.h"
#include "weather/clouds/cloud_kinds.h"
#include "weather/clouds/cloud_model.h"

namespace {

// Holds references to computeCloudLayers' arguments, so each pass names only layer indexes; it
// lives only within that call.
struct LayerShaper {
    const CloudShapeInputs& in;
    const std::uint8_t (&cumulonimbus)[3];
    const std::uint8_t (&toweringCumulus)[3];
    CloudLayers& layers;
    float& cirrusScale;

    // Recomputes one layer's top and type from its own base and cover, and overwrites cirrusScale.
    void estimate(int layer) {
        estimateLayerTop(in.groundElevation, in.precipitation, toweringCumulus[layer],
                         cumulonimbus[layer], in.thunderstorm, layers.base[layer],
                         layers.top[layer], layers.coverage[layer], layers.type[layer],
                         cirrusScale);
    }

    // Like estimate, but the layer may come out thinner when the other layer's base lies within
    // 4000 m above its current top, across a band limit.
    void estimateMerged(int layer, int other) {
        estimateLayerTopMerged(in.groundElevation, in.precipitation, toweringCumulus[layer],
                               cumulonimbus[layer], in.thunderstorm, layers.base[layer],
                               layers.top[layer], layers.coverage[layer], layers.type[layer],
                               cirrusScale, layers.base[other], layers.coverage[other]);
    }

    // May move the upper layer above the lower one's top, empty the upper layer, or lower the
    // lower layer's top and base.
    void fix(int lower, int upper) {
        fixCloudLayerAltitudes(layers.coverage[upper], layers.base[lower], layers.top[lower],
                               layers.base[upper], layers.top[upper], layers.type[upper],
                               in.thunderstorm);
    }
};

} // namespace

void computeCloudLayers(const CloudShapeInputs& inputs, const std::uint8_t (&cumulonimbusFlags)[3],
                        const std::uint8_t (&toweringCumulusFlags)[3], CloudLayers& layers,
                        float& cirrusScale) {
    CLM_TRACE("CLM0148S");
    const float cloudBase =
        estimateCloudBase(inputs.groundElevation, inputs.groundTemperature, inputs.groundDewpoint);
    for (float& coverage : layers.coverage) {
        // Covers between 0 and FEW are raised to FEW, and covers above OVX are cut to OVX: 0.05
        // becomes 0.125, 1.3 becomes 1.125, and 0 stays 0.
        if (coverage > 0.0f && coverage < 0.125f) {
            coverage = 0.125f;
        } else if (coverage > 1.125f) {
            coverage = 1.125f;
        }
    }
    // Forecast bases start no lower than the estimated cloud base. Other bases start no lower than
    // the ground, and an empty lowest layer is put at the cloud base.
    if (inputs.forecastPresent) {
        for (float& base : layers.base) {
            if (base < cloudBase) {
                base = cloudBase;
            }
        }
    } else {
        for (float& base : layers.base) {
            if (base < inputs.groundElevation) {
                base = inputs.groundElevation;
            }
        }
        if (!(layers.coverage[0] > 0.0f)) {
            layers.base[0] = cloudBase;
        }
    }
    // A missing layer stands where the one below it does.
    if (!(layers.coverage[1] > 0.0f)) {
        layers.base[1] = layers.base[0];
    }
    if (!(layers.coverage[2] > 0.0f)) {
        layers.base[2] = layers.base[1];
    }

    LayerShaper shaper{inputs, cumulonimbusFlags, toweringCumulusFlags, layers, cirrusScale};
    // Every layer needs a top before the merge pass, because that pass compares bases with these
    // tops.
    for (int layer = 0; layer < 3; ++layer) {
        shaper.estimate(layer);
    }
    // With the live weather switch at 1, forceTypes decides; with any other value,
    // forceTypesWhenOff decides.
    const bool mergeLayers =
        inputs.liveWeatherSwitch == 1 ? inputs.forceTypes != 0 : inputs.forceTypesWhenOff != 0;
    if (mergeLayers) {
        if (layers.coverage[0] > 0.0f) {
            // Layer 0 is redone against layer 1 and then against layer 2. Each call tests against
            // the top the previous call left, and the last result stands.
            shaper.estimateMerged(0, 1);
            shaper.estimateMerged(0, 2);
            // Layers 1 and 2 are spaced above layer 0's final top, then recomputed at their new
            // bases, because fix keeps only their old thickness.
            shaper.fix(0, 1);
            shaper.fix(0, 2);
            shaper.estimate(1);
            shaper.estimate(2);
        }
        if (layers.coverage[1] > 0.0f) {
            // Layer 1 is judged at the place the previous step may have moved it to.
            shaper.estimateMerged(1, 2);
            shaper.fix(1, 2);
            shaper.estimate(2);
        }
    }
    // Nothing above the highest band: such a layer goes, standing where an empty one would.
    for (int layer = 0; layer < 3; ++layer) {
        if (layers.base[layer] > topBandCeiling) {
            layers.coverage[layer] = 0.0f;
            layers.base[layer] = cloudBase;
            layers.top[layer] = layers.base[0] + 2000.0f;
            layers.type[layer] = 2.2f;
        }
    }
    CLM_TRACE("CLM0148E");
}
