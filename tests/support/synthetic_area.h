#pragma once
// The area of the synthetic forecast fixture: the point 47.5 N 8.5 E with its station LSZH close
// by.

#include "weather/decode/decode.h"

inline LiveDecodeState syntheticForecastArea() {
    LiveDecodeState state;
    state.predictedLatitude = 47.5;
    state.predictedLongitude = 8.5;
    state.stationLatitude = 47.4647;
    state.stationLongitude = 8.5492;
    state.stationIcao = "LSZH";
    return state;
}
