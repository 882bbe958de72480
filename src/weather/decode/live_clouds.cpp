/*
 * Writes the cloud part of the live draft once the level model has run. For an area with only a
 * forecast, it first sets the convection flags from the forecast's level cover. Then it shapes the
 * three layers with the cloud layer model, writes their texts and the summary, and for a
 * forecast-only area composes a METAR line. writeLiveClouds keeps this order because each step
 * reads what the one before wrote: texts come from the shaped values, and the summary and the
 * METAR line use those texts. state.flags is shared by every step and is changed only in the
 * forecast-only case.
 */
#include "weather/decode/live_clouds.h"

#include <string>

#include "core/core.h"
#include "settings/settings.h"
#include "weather/clouds/cloud_model.h"
#include "weather/decode/cover_codes.h"
#include "weather/decode/display_formatters.h"
#include "weather/decode/forecast_hour_values.h"
#include "weather/decode/forecast_steps.h"
#include "weather/decode/live_entries.h"
#include "weather/decode/live_weather_build.h"
#include "weather/decode/metar_line.h"
#include "weather/decode/wmo_weather_codes.h"

namespace {

// Convection of an area with only a forecast: thick runs of covered levels, and a reported
// thunderstorm without any cumulonimbus puts one on layer 01.
void flagForecastConvection(const ForecastHourValues& hour, LiveDecodeFlags& flags) {
    // findCloudLayers also fills bases and tops, but only the two flag arrays it writes are kept
    // here.
    float unusedBases[3];
    float unusedTops[3];
    findCloudLayers(hour.levelCover, flags.toweringCumulusFlags, flags.cumulonimbusFlags,
                    unusedBases, unusedTops);
    // Only cumulonimbus counts here, so a towering cumulus flag alone does not stop the
    // thunderstorm rule.
    const bool anyCumulonimbus = flags.cumulonimbusFlags[0] != 0 ||
                                 flags.cumulonimbusFlags[1] != 0 || flags.cumulonimbusFlags[2] != 0;
    if (flags.thunderstormReported && !anyCumulonimbus) {
        // Layer 01 is cleared of towering cumulus so that it carries the cumulonimbus alone.
        flags.toweringCumulusFlags[1] = 0;
        flags.cumulonimbusFlags[1] = 1;
    }
}

// Copies the three layers and the cirrus scale out of the draft, lets computeCloudLayers change
// them in place, and writes every value back. It leaves the texts untouched, so writeLayerTexts
// must run after it.
void shapeLayers(const SettingsValues& settings, const LiveDecodeState& state,
                 WeatherDraft& draft) {
    CloudShapeInputs inputs;
    inputs.liveWeatherSwitch = settings.LiveWeatherSwitch;
    inputs.forceTypes = settings.onControlForceCloudsTypes;
    inputs.forceTypesWhenOff = 0;
    inputs.forecastPresent = state.forecastPresent;
    inputs.groundElevation = draftNumber(draft, live::groundAltitude);
    inputs.groundTemperature = draftNumber(draft, live::temperatureGround);
    inputs.groundDewpoint = draftNumber(draft, live::dewpointGround);
    inputs.precipitation = draftNumber(draft, live::precipitation);
    inputs.thunderstorm = state.flags.thunderstormReported;

    CloudLayers layers;
    for (int layer = 0; layer < 3; ++layer) {
        layers.base[layer] = draftNumber(draft, live::cloudBase[layer]);
        layers.top[layer] = draftNumber(draft, live::cloudTops[layer]);
        layers.coverage[layer] = draftNumber(draft, live::cloudCoverage[layer]);
        layers.type[layer] = draftNumber(draft, live::cloudType[layer]);
    }
    float cirrusScale = draftNumber(draft, live::cirrusCloudType);
    // The flag arrays go in cumulonimbus first, then towering cumulus, which is the reverse of
    // findCloudLayers' order.
    computeCloudLayers(inputs, state.flags.cumulonimbusFlags, state.flags.toweringCumulusFlags,
                       layers, cirrusScale);
    for (int layer = 0; layer < 3; ++layer) {
        draftEntry(draft, live::cloudBase[layer]).value = layers.base[layer];
        draftEntry(draft, live::cloudTops[layer]).value = layers.top[layer];
        draftEntry(draft, live::cloudCoverage[layer]).value = layers.coverage[layer];
        draftEntry(draft, live::cloudType[layer]).value = layers.type[layer];
    }
    draftEntry(draft, live::cirrusCloudType).value = cirrusScale;
}

// Rebuilds every layer text from the values that shapeLayers wrote back. Bases and tops are shown
// against the ground altitude.
void writeLayerTexts(const LiveDecodeState& state, WeatherDraft& draft) {
    const float ground = draftNumber(draft, live::groundAltitude);
    const float precipitation = draftNumber(draft, live::precipitation);
    for (int layer = 0; layer < 3; ++layer) {
        WeatherValue& base = draftEntry(draft, live::cloudBase[layer]);
        base.text = formatHeightAglMsl(base.value, ground);
    }
    for (int layer = 0; layer < 3; ++layer) {
        WeatherValue& top = draftEntry(draft, live::cloudTops[layer]);
        top.text = formatHeightAglMsl(top.value, ground);
    }
    for (int layer = 0; layer < 3; ++layer) {
        WeatherValue& coverage = draftEntry(draft, live::cloudCoverage[layer]);
        coverage.text = coverageToMetarCode(coverage.value);
    }
    for (int layer = 0; layer < 3; ++layer) {
        // The type name also depends on the same layer's base, tops and coverage, which are read
        // after they were shaped, together with precipitation and the layer's two flags.
        const float type = draftNumber(draft, live::cloudType[layer]);
        draftEntry(draft, live::cloudType[layer]).text = cloudTypeName(
            type, ground, draftNumber(draft, live::cloudBase[layer]),
            draftNumber(draft, live::cloudTops[layer]),
            draftNumber(draft, live::cloudCoverage[layer]), precipitation,
            state.flags.toweringCumulusFlags[layer], state.flags.cumulonimbusFlags[layer]);
    }
}

// One line per covered layer: its cover code and base text.
void writeTotalCloudCoverage(WeatherDraft& draft) {
    // A summary text that is already present is kept, and only a blank one is built. For example,
    // covers "FEW" on layer 00 and "BKN" on layer 02 with layer 01 blank give "FEW <base 00>" and
    // "BKN <base 02>" on two lines, with a newline only between them.
    if (!isBlank(readDraft(draft, live::totalCloudCoverage).text)) {
        return;
    }
    std::string total;
    for (int layer = 0; layer < 3; ++layer) {
        const std::string& cover = readDraft(draft, live::cloudCoverage[layer]).text;
        if (isBlank(cover)) {
            continue;
        }
        if (!isBlank(total)) {
            total += '\n';
        }
        total += cover;
        total += ' ';
        total += readDraft(draft, live::cloudBase[layer]).text;
    }
    draftEntry(draft, live::totalCloudCoverage).text = std::move(total);
}

// The METAR line of an area that has a forecast and no report. The wind is the forecast's own
// knots: taken back from the table's m/s, a whole knot would come out one knot low.
std::string synthesizedMetar(const ForecastHourValues& hour, const SettingsValues& settings,
                             const LiveDecodeState& state, WeatherDraft& draft) {
    MetarLineInputs line;
    line.icao = readDraft(draft, live::icao).text;
    line.time = readDraft(draft, live::time).text;
    line.windDirection = draftNumber(draft, live::windDirectionGround);
    line.windSpeed = hour.groundWindSpeed;
    line.gust = forecastGustKnots(hour, settings);
    // buildMetar takes statute miles and inHg, so the forecast's metres and hPa are converted
    // here.
    line.visibility = metersToStatuteMiles(hour.visibility);
    line.weatherGroup = weatherCodeToMetar(hour.weatherCode);
    const float ground = draftNumber(draft, live::groundAltitude);
    for (int layer = 0; layer < 3; ++layer) {
        MetarCloudLayer& cloud = line.layers[layer];
        cloud.cover = readDraft(draft, live::cloudCoverage[layer]).text;
        // The line states heights above ground, so the ground is taken off the MSL base first. For
        // example, a base of 1500 m over ground at 500 m leaves 1000 m, about 3281 ft, which
        // cloudHeightGroup writes as 032.
        cloud.baseFeetAgl = metersToFeet(draftNumber(draft, live::cloudBase[layer]) - ground);
        cloud.cumulonimbus = state.flags.cumulonimbusFlags[layer];
        cloud.toweringCumulus = state.flags.toweringCumulusFlags[layer];
    }
    line.temperature = draftNumber(draft, live::temperatureGround);
    line.dewPoint = draftNumber(draft, live::dewpointGround);
    line.altimeter = hPaToInHg(hour.seaLevelPressure);
    return buildMetar(line);
}

} // namespace

void writeLiveClouds(const ForecastHourValues& hour, const SettingsValues& settings,
                     LiveDecodeState& state, WeatherDraft& liveDraft) {
    // Decided once, before flagForecastConvection runs, and used both for the convection flags and
    // for the METAR line.
    const bool forecastOnly = !state.flags.metarPresent && state.forecastPresent;
    if (forecastOnly) {
        flagForecastConvection(hour, state.flags);
    }
    shapeLayers(settings, state, liveDraft);
    writeLayerTexts(state, liveDraft);
    writeTotalCloudCoverage(liveDraft);
    if (forecastOnly) {
        // The METAR entry gets the composed line with the value 1.
        writeDraft(liveDraft, live::metar, synthesizedMetar(hour, settings, state, liveDraft),
                   1.0f);
    }
    // The cirrus text comes last, from the scale that shapeLayers left in the draft.
    WeatherValue& cirrus = draftEntry(liveDraft, live::cirrusCloudType);
    cirrus.text = cirrusCloudTypeText(cirrus.value);
}

const char* cirrusCloudTypeText(float cirrusScale) {
    return cirrusScale <= 0.1f ? "Cirrostratus" : "Cirrus";
}
