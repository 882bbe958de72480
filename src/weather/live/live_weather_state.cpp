/*
 * Holds the one instance of the controller's state and of its exchange texts.
 */
#include "weather/live/live_weather_state.h"

LiveWeatherState liveWeatherState;
LiveWeatherExchange liveWeatherExchange;
