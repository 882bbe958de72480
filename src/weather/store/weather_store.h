#pragma once
// The weather data store: what other subsystems may use.
//
// Threads. Any thread may write (by handle or key, or by publishing a draft) and copy entries
// out; every access takes the table's own lock for one entry or one whole step, never longer.
// The main thread reads through viewWeather, which takes no lock while the table is unchanged.
// The backward-area records are the main thread's alone.

#include "weather/store/backward_area_weather.h"
#include "weather/store/hour_labels.h"
#include "weather/store/weather_draft.h"
#include "weather/store/weather_keys.h"
#include "weather/store/weather_table.h"
#include "weather/store/weather_tables.h"
#include "weather/store/weather_value.h"
