#pragma once
// One weather quantity: a ready-made display text and the number it shows.

#include <string>

struct WeatherValue {
    std::string text; // empty when nothing has been written or after clearing
    float value = 0.0f;
};
