#pragma once
// A weather table's entries as JSON: {KEY: {"text": ..., "value": ...}} in the table's key order.

#include <string>

struct WeatherDraft;

std::string weatherDraftAsJson(WeatherDraft& draft);
