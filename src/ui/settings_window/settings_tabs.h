#pragma once
// The tabs of the Settings page, drawn inside the page area once the warm-up has passed. Each
// names the page and lays out its table of rows.

#include "ui/settings_window/rows.h"

void drawAtmosphereTab(const RowContext& context); // selectedTab 0
void drawCloudsTab(const RowContext& context);     // 1
void drawWaterTab(const RowContext& context);      // 2
void drawSceneryTab(const RowContext& context);    // 3
void drawWeatherTab(const RowContext& context);    // 4: the sub-page of the set flag

// A tab builder by selectedTab (0 to 4); null for any other value.
using TabBuilder = void (*)(const RowContext& context);
TabBuilder tabBuilder(int selectedTab);
