#pragma once
// The cloud section of the live decode: the three live cloud layers shaped by the cloud layer
// model, their texts and summary, the METAR line made for an area without a report, and the
// cirrus name.

struct ForecastHourValues;
struct LiveDecodeState;
struct SettingsValues;
struct WeatherDraft;

void writeLiveClouds(const ForecastHourValues& hour, const SettingsValues& settings,
                     LiveDecodeState& state, WeatherDraft& liveDraft);

// "Cirrostratus" for a cirrus scale of 0.1 or less, else "Cirrus" (also for one not a number).
const char* cirrusCloudTypeText(float cirrusScale);
