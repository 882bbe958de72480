/*
 * Fills the 13 level entries of a live draft that already holds the level heights, ground
 * altitude, ground values and level winds. It finds the ground's level and copies the ground
 * temperature, dewpoint and wind into it. It then derives shear and shear spread per level from
 * the ground shear, and ranks the level winds into the turbulence entries.
 */
#include "weather/decode/level_model.h"

#include <algorithm>

#include "core/core.h"
#include "settings/settings.h"
#include "weather/decode/display_formatters.h"
#include "weather/decode/live_entries.h"
#include "weather/decode/weather_classes.h"

namespace {

constexpr int levelCount = 13;

// The strongest wind the turbulence scale knows: 255 kt in m/s.
constexpr float strongestWind = 131.172f;

// The shear at level n as the share of the lowest level's: level 1 as level 0, then 1/n.
float shearAtLevel(float lowest, int level) {
    // Levels 0 and 1 both take the lowest shear, which keeps level 0 from dividing by zero. Every
    // other level gets lowest / level, so level 3 gets a third and level 12 a twelfth.
    switch (level) {
    case 0:
    case 1:
        return lowest;
    case 2:
        return lowest * 0.5f;
    case 4:
        return lowest * 0.25f;
    case 8:
        return lowest * 0.125f;
    default:
        return lowest / static_cast<float>(level);
    }
}

void copyEntry(WeatherDraft& draft, WeatherHandle from, WeatherHandle to) {
    const WeatherValue copy = readDraft(draft, from);
    draftEntry(draft, to) = copy;
}

} // namespace

// Each level owns the heights up to the midpoint between it and the next. With heights 100, 540
// and 990 m, the midpoints are 320 and 765 m, so a ground of 600 m gives level 1.
int groundLevelOf(const float (&levelHeights)[13], float groundElevation) {
    const float g = groundElevation;
    float middle[levelCount - 1];
    for (int i = 0; i + 1 < levelCount; ++i) {
        middle[i] = (levelHeights[i + 1] - levelHeights[i]) * 0.5f + levelHeights[i];
    }
    if (middle[0] >= g) {
        return 0;
    }
    for (int k = 1; k < levelCount - 1; ++k) {
        if (middle[k - 1] < g && g <= middle[k]) {
            return k;
        }
    }
    // A ground above the last midpoint gives level 12. A ground that no comparison caught, such as
    // NaN, gives 0.
    return g > middle[levelCount - 2] ? levelCount - 1 : 0;
}

void applyLevelModel(const SettingsValues& settings, WeatherDraft& liveDraft) {
    WeatherDraft& draft = liveDraft;
    float heights[levelCount];
    for (int level = 0; level < levelCount; ++level) {
        heights[level] = draftNumber(draft, live::atmosphereAltitude[level]);
    }
    const int ground = groundLevelOf(heights, draftNumber(draft, live::groundAltitude));

    // The ground values stand in for the level at the ground.
    const float gust = draftNumber(draft, live::windShearGround);
    copyEntry(draft, live::temperatureGround, live::temperature[ground]);
    copyEntry(draft, live::dewpointGround, live::dewpoint[ground]);
    copyEntry(draft, live::windDirectionGround, live::windDirection[ground]);
    copyEntry(draft, live::windSpeedGround, live::windSpeed[ground]);

    // Shear: from the gust at the lowest levels, thinning upward; doubled over high ground.
    const float lowestShear = ground >= 10 ? 2.0f * gust : gust;
    writeDraft(draft, live::windShear[0], formatWindSpeed(metersPerSecondToKnots(lowestShear)),
               lowestShear);
    const float levelZeroShear = draftNumber(draft, live::windShear[0]);
    for (int level = 1; level < levelCount; ++level) {
        const float shear = shearAtLevel(levelZeroShear, level);
        writeDraft(draft, live::windShear[level], formatWindSpeed(metersPerSecondToKnots(shear)),
                   shear);
    }
    float spreads[levelCount];
    for (int level = 0; level < levelCount; ++level) {
        // The spread is twice the level's shear in knots, capped at 90; for example, 10 m/s gives
        // about 38.9.
        spreads[level] = 2.0f * metersPerSecondToKnots(draftNumber(draft, live::windShear[level]));
        if (spreads[level] >= 90.0f) {
            spreads[level] = 90.0f;
        }
    }
    for (int level = 0; level < levelCount; ++level) {
        writeDraft(draft, live::windShearDirection[level], formatWindDirection(spreads[level]),
                   spreads[level]);
    }

    // Turbulence: the strongest level wind makes TURBULENCE00, the weakest TURBULENCE12, whatever
    // levels they blow at.
    float speeds[levelCount];
    for (int level = 0; level < levelCount; ++level) {
        speeds[level] = draftNumber(draft, live::windSpeed[level]);
    }
    std::sort(speeds, speeds + levelCount);
    for (float& speed : speeds) {
        if (speed >= strongestWind) {
            speed = strongestWind;
        }
        if (speed <= 1.0f) {
            speed = 1.0f;
        }
    }
    for (int level = 0; level < levelCount; ++level) {
        // Level 0 takes the strongest speed and level 12 the weakest. With strength 1, a wind of
        // 65.586 m/s gives a ratio of 0.5.
        const float ratio = speeds[levelCount - 1 - level] / strongestWind *
                            settings.slider_weather_turbulence_strength;
        writeDraft(draft, live::turbulence[level], turbulenceName(ratio), ratio);
    }
    // The ground turbulence is the ranked entry at the ground's level, not one made from the wind
    // blowing there.
    copyEntry(draft, live::turbulence[ground], live::turbulenceGround);
}
