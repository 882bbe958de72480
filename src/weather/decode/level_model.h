#pragma once
// The level model of the live decode: the level at the ground takes the ground values, the gust
// spreads into a wind shear profile over the 13 levels, and the level wind speeds give a
// turbulence profile. Works on whatever the draft holds, forecast or not.

struct SettingsValues;
struct WeatherDraft;

// The level (0 to 12) whose span around its height holds the ground elevation, by the midpoints
// between consecutive level heights.
int groundLevelOf(const float (&levelHeights)[13], float groundElevation);

void applyLevelModel(const SettingsValues& settings, WeatherDraft& liveDraft);
