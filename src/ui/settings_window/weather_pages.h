#pragma once
// The Live Weather and Weather Search sub-pages of the Weather tab. Each is drawn anew every frame
// from the settings, the live weather state and the airport lookups, and hands its requests over
// as bytes that their owners serve; it never waits for a worker. Main thread only.

#include "ui/settings_window/rows.h"

#include <cstddef>

// Live weather's switch, status, options, the reports of the area ahead and the area left behind,
// and the custom cloud presets while live weather is off.
void drawLiveWeatherPage(const RowContext& context);
// The METAR lookups of the departure, arrival and alternate airports and their refresh interval.
void drawWeatherSearchPage(const RowContext& context);

// The strength sliders' percentage of 0.001..1: the integer part of (value - 0.001) / 0.999 x 100
// of the value as stored, so above 100 or below 0 outside the range (0 for a value that is not a
// number).
int strengthPercent(float value);
