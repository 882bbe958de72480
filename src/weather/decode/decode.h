#pragma once
// What other subsystems may use of weather decoding: the display formatters, the named classes and
// code tables, the METAR groups and line synthesis, the METAR reply decoders, the whole live
// weather decode with its state record, and the reply size limit.

#include "weather/decode/cover_codes.h"
#include "weather/decode/display_formatters.h"
#include "weather/decode/live_weather_build.h"
#include "weather/decode/metar_cloud_scan.h"
#include "weather/decode/metar_line.h"
#include "weather/decode/metar_reply_decoder.h"
#include "weather/decode/metar_weather_groups.h"
#include "weather/decode/reply_limits.h"
#include "weather/decode/weather_classes.h"
#include "weather/decode/wmo_weather_codes.h"
