// The Live Weather sub-page: the switch; while live weather is on, its status with Apply Now,
// Re-Check Now and the export box; once a download brought data, the options row, the METARs of
// the area ahead and the area left behind and their briefings; while it is off, the custom cloud
// presets.

#include "ui/settings_window/column_sets.h"
#include "ui/settings_window/drawn_controls.h"
#include "ui/settings_window/weather_pages.h"
#include "ui/settings_window/weather_texts.h"

#include "core/core.h"
#include "weather/live/live_weather.h"
#include "weather/store/weather_store.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace {

// Seconds of flight and of running time before the status and the reports show; the column of
// the area ahead waits a second longer.
constexpr float reportsAfter = warmUpDelay;
constexpr float aheadColumnAfter = 20.0f;
constexpr float fullRefreshSeconds = 900.0f;
// Beyond the transition time, how long the applier takes until the weather counts as applied.
constexpr float settleMarginSeconds = 120.0f;

constexpr float strengthMinimum = 0.001f;
constexpr float strengthMaximum = 1.0f;
constexpr float strengthDefault = 1.0f;
constexpr float strengthBandLow = 0.9f;
constexpr float strengthBandHigh = 1.1f;

const char* const transitionItems[] = {"Apply in 1M", "Apply in 5M", "Apply in 10M", "Apply in 15M",
                                       "Apply in 30M"};

constexpr const char* switchHoverText =
    "Make sure to disable any external weather source before using Cirelumo Live Weather";
constexpr const char* applyNowHoverText =
    "Cirelumo changes weather very smoothly and slowly, to apply the current weather data "
    "immediately, click to Apply now";
constexpr const char* recheckHoverText =
    "Cirelumo will check for any weather updates from sources every 15 minutes, it also keeps "
    "checking while your aircraft moves from one area to another, click to check now";
constexpr const char* exportHoverText = "Export Live Weather data to external file";
constexpr const char* transitionHoverText =
    "Determine weather transition time and distance from forward aircarft position, click to "
    "configure";
constexpr const char* noaaHoverText =
    "Because NOAA METAR is limited in certain areas CLM Live Weather Takes weather data from "
    "satellite sources, to use NOAA source when Available, Enable this and click 'Re-Check Now'";
constexpr const char* forceTypesHoverText =
    "As limitation on X-Plane, sometimes Clouds types will not be presented correctly if clouds "
    "layers overlapping each other, to seperate clouds layers, Enable this and click 'Re-Check "
    "Now'";
constexpr const char* somethingWrongText =
    "*Somthing went wrong try to 'Re-Check Now' for live weather";

// The strength sliders of the options row.
struct StrengthSlider {
    float SettingsValues::*setting;
    const char* sliderId;
    const char* displayText;
    const char* defaultButtonId;
    const char* hoverText;
};
const StrengthSlider strengthSliders[] = {
    {&SettingsValues::slider_weather_turbulence_strength, "##Weather_Turbulence_Strength",
     "Turbulence", "##Default_Weather_Turbulence_Strength",
     "Use this slider to control the strength of the live weather turbulence next weather"},
    {&SettingsValues::slider_weather_windgust_strength, "##Weather_WindGust_Strength", "WindGust",
     "##Default_Weather_WindGust_Strength",
     "Use this slider to control the strength of the live weather wind gust next weather"},
};

struct CloudPresetButton {
    const char* label;
    std::int32_t preset;
};
const CloudPresetButton cloudPresetButtons[] = {
    {" Cumulonimbus ", 1}, {" ToweringCumulus ", 2}, {" Cumulus ", 3}};

constexpr std::uint32_t liveKey(std::string_view key) {
    return keyPosition(liveWeatherKeys, key);
}

// The rows of an area's briefing: shown in the label and the value column alike, only when the
// entry's text is not blank (a gust row also brings its direction). Groups are set apart by an
// empty line.
struct DetailRow {
    const char* label;
    std::uint32_t key;
    int group;
    const char* followingLabel = nullptr; // a second row shown with this one
    std::uint32_t followingKey = 0;
};
constexpr DetailRow detailRows[] = {
    {"METAR observed", liveKey("TIME"), 1},
    {"Latitude", liveKey("LATITUDE"), 1},
    {"Longitude", liveKey("LONGITUDE"), 1},
    {"Station elevation", liveKey("GROUNDALTITUDE"), 1},
    {"Flight category", liveKey("FLIGHTCATEGORY"), 1},
    {"Wind direction", liveKey("WINDDIRECTION_GL"), 2},
    {"Wind speed", liveKey("WINDSPEED_GL"), 2},
    {"Visibility", liveKey("VISIBILITY"), 2},
    {"Temperature", liveKey("TEMPERATURE_GL"), 2},
    {"Dewpoint", liveKey("DEWPOINT_GL"), 2},
    {"Pressure", liveKey("PRESSURE_SL"), 2},
    {"Wind gust", liveKey("WINDSHEAR_GL"), 3, "Gust direction", liveKey("WINDSHEARDIRECTION_GL")},
    {"Weather Status", liveKey("WXCONDITION"), 3},
    {"Precipitation", liveKey("PRECIPITATION"), 3},
    {"Runways status", liveKey("RUNWAYFRICTION"), 3},
    {"Sky Condition", liveKey("TOTALCLOUDSCOVERAGE"), 4},
};

constexpr std::uint32_t icaoKey = liveKey("ICAO");
constexpr std::uint32_t metarKey = liveKey("METAR");
constexpr std::uint32_t latitudeKey = liveKey("LATITUDE");
constexpr std::uint32_t longitudeKey = liveKey("LONGITUDE");
constexpr std::uint32_t distanceKey = liveKey("STATIONDISTANCE");
constexpr std::uint32_t headingKey = liveKey("STATIONHEADING");

// The entries the page reads exist in the backward area's records too, at the same positions.
constexpr bool inBackwardArea(std::uint32_t key) {
    return key < backwardAreaRecordCount;
}
static_assert(inBackwardArea(icaoKey) && inBackwardArea(metarKey) && inBackwardArea(distanceKey) &&
              inBackwardArea(headingKey));
constexpr bool detailRowsInBackwardArea() {
    for (const DetailRow& row : detailRows) {
        if (!inBackwardArea(row.key) || !inBackwardArea(row.followingKey)) {
            return false;
        }
    }
    return true;
}
static_assert(detailRowsInBackwardArea());

// One area's entries: the live table of the area ahead, or the records of the area behind.
struct AreaEntries {
    WeatherTable* liveTable = nullptr;
    const WeatherValue* records = nullptr;

    // Valid until the next read of the same table.
    std::string_view text(std::uint32_t key) const {
        if (records) {
            return records[key].text;
        }
        return entryAt(liveTable, key).text;
    }
};

// The durations shown, remade only when their whole seconds change.
DurationText initialisingLeft;
DurationText settlingLeft;
DurationText recheckLeft;

void wideGap(const RowContext& context) {
    ImGui::SameLine(0.0f, 1.5f * context.layout.fontSizeBase);
}

// A value cell of a briefing: grey, on one line, and an empty line for an empty text so that the
// label and value columns stay level.
void drawValueCell(std::string_view text) {
    if (text.empty()) {
        drawText("");
    } else {
        drawValueText(text);
    }
}

void drawScaledText(const char* text, float scale) {
    ImGui::SetWindowFontScale(scale);
    drawText(text);
    ImGui::SetWindowFontScale(1.0f);
}

struct PageClocks {
    float flightTime = 0.0f;
    float runningTime = 0.0f;

    bool past(float seconds) const { return flightTime > seconds && runningTime > seconds; }
};

PageClocks pageClocks(const SettingsWindowServices* services) {
    PageClocks clocks;
    if (services && services->simulatorClocks) {
        clocks.flightTime = services->simulatorClocks().flightTime;
    }
    if (services && services->plugin) {
        clocks.runningTime = services->plugin->runningTime;
    }
    return clocks;
}

bool timeNudgeDue(const SettingsWindowServices* services) {
    return services && services->timeNudgeRequest && *services->timeNudgeRequest;
}

void drawStatus(const RowContext& context, LiveWeatherState& state, const PageClocks& clocks) {
    wideGap(context);
    if (!clocks.past(reportsAfter)) {
        const float left = clocks.flightTime <= reportsAfter ? reportsAfter - clocks.flightTime
                                                             : reportsAfter - clocks.runningTime;
        drawText("Initializing weather for the new Area, please wait for ... ");
        ImGui::SameLine();
        drawText(initialisingLeft.of(left));
        return;
    }
    if (!state.fetchDone) {
        drawText("Getting Live Weather Please Wait...");
        return;
    }
    if ((state.metarPresent || state.forecastPresent) && !state.weatherSettled) {
        drawText("Weather fully applied within");
        ImGui::SameLine();
        drawText(settlingLeft.of(state.transitionTime + settleMarginSeconds - state.settledTimer));
        ImGui::SameLine();
        if (drawButton(" Apply Now ").clicked && !timeNudgeDue(context.services)) {
            state.applyNowRequested = state.applyNowRequested ? 0 : 1;
        }
        hoverTextOfLastItem(context.hover, applyNowHoverText);
        wideGap(context);
    }
    drawText("Re-Checking After");
    ImGui::SameLine();
    drawText(recheckLeft.of(fullRefreshSeconds - state.fullRefreshTimer));
    ImGui::SameLine();
    if (drawButton(" Re-Check Now ").clicked) {
        state.recheckRequested = state.recheckRequested ? 0 : 1;
    }
    hoverTextOfLastItem(context.hover, recheckHoverText);
    wideGap(context);
    drawText("Export Live Weather Data");
    ImGui::SameLine();
    drawCheckBox("##Export Live Weather Data", context.settings.exportLiveWeatherDataEnabled);
    hoverTextOfLastItem(context.hover, exportHoverText);
    // Served here: the controller searches the area again on its next run.
    if (state.recheckRequested && state.fetchDone) {
        state.firstSearchDone = 0;
        state.recheckRequested = 0;
    }
}

// A strength slider on a copy of its setting, its default button and the percentage the value
// had before this frame's changes; the copy is written back last.
void drawStrengthSlider(const RowContext& context, const StrengthSlider& slider) {
    float value = context.settings.*slider.setting;
    char percentText[16];
    std::snprintf(percentText, sizeof percentText, "%d", strengthPercent(value));

    ImGui::SetNextItemWidth(context.layout.childWidth / 10.0f);
    if (ImGui::SliderFloat(slider.sliderId, &value, strengthMinimum, strengthMaximum,
                           slider.displayText, ImGuiSliderFlags_AlwaysClamp)) {
        value = std::clamp(value, strengthMinimum, strengthMaximum);
    }
    CLM_RECORD_ITEM(DrawnKind::Slider, slider.sliderId, value);
    hoverTextOfLastItem(context.hover, slider.hoverText);

    const bool inBand = strengthBandLow <= value && value <= strengthBandHigh;
    pushButtonColors(inBand ? greenButton : yellowButton);
    ImGui::SameLine();
    if (drawButton(slider.defaultButtonId).clicked) {
        value = strengthDefault;
    }
    ImGui::PopStyleColor(3);
    hoverTextOfLastItem(context.hover, "Return this slider to the default value");
    ImGui::SameLine();
    ImGui::TextUnformatted("%");
    ImGui::SameLine();
    drawText(percentText);
    context.settings.*slider.setting = value;
}

void drawOptionsRow(const RowContext& context) {
    SettingsValues& settings = context.settings;
    ImGui::SetNextItemWidth(context.layout.childWidth / 10.0f);
    drawCombo("##LIVEWEATHERTimeSequence", settings.liveWeatherTimeUpdatesItems_Current,
              transitionItems, static_cast<int>(std::size(transitionItems)), transitionHoverText,
              context.hover);
    wideGap(context);
    drawText("Use NOAA");
    ImGui::SameLine();
    drawCheckBox("##Use Live Weather NOAA when Available", settings.onControlUseNOAAWhenAvailable);
    hoverTextOfLastItem(context.hover, noaaHoverText);
    wideGap(context);
    drawText("Force Clouds Types (Beta!)");
    ImGui::SameLine();
    drawCheckBox("##Force Live Weather Clouds Types", settings.onControlForceCloudsTypes);
    hoverTextOfLastItem(context.hover, forceTypesHoverText);
    for (const StrengthSlider& slider : strengthSliders) {
        wideGap(context);
        drawStrengthSlider(context, slider);
    }
}

// The station ahead lies a transition's worth of distance away from the predicted point: the
// area is named by its position rather than by an airport.
bool namedAheadArea(const LiveWeatherState& state) {
    if (state.metarPresent || !state.forecastPresent) {
        return false;
    }
    const double limit = static_cast<double>(state.transitionTime / 60.0f * 0.2f);
    return std::fabs(state.stationLatitude - state.predictedLatitude) >= limit ||
           std::fabs(state.stationLongitude - state.predictedLongitude) >= limit;
}

// The status, the area's name and its METAR, in one of the two report columns.
void drawAreaMetar(const LiveWeatherState& state, std::string_view name, const char* heading,
                   const AreaEntries& area) {
    drawBoxedText(state.statusText, nullptr);
    ImGui::SameLine();
    // An area without a name still ends the status line, so that the heading goes below it.
    if (name.empty()) {
        drawText("");
    } else {
        drawBoxedText(name, nullptr);
    }
    drawText(heading);
    drawValueText(area.text(metarKey), everyLine);
}

void drawAreaMetars(const RowContext& context, const LiveWeatherState& state,
                    const PageClocks& clocks) {
    ImGui::Separator();
    ImGui::NewLine();
    beginEqualColumns("LiveMetarSettingsColumns", 2, context.layout.childWidth / 2.0f);
    const SettingsWindowServices& services = *context.services;
    if (clocks.past(aheadColumnAfter) && state.fetchDone) {
        const AreaEntries ahead{services.liveWeather, nullptr};
        // Drawn before the METAR is read from the same table.
        std::string_view name;
        if (state.metarPresent) {
            name = ahead.text(icaoKey);
        } else if (state.forecastPresent) {
            name = namedAheadArea(state) ? std::string_view("Ahead Area")
                                         : std::string_view(state.stationIcao);
        }
        drawAreaMetar(state, name,
                      state.metarPresent ? "AHEAD METAR Data : "
                                         : "AHEAD Cirelumo Auto METAR Builder : ",
                      ahead);
    }
    ImGui::NextColumn();
    if (clocks.past(reportsAfter) && state.fetchDone && services.backwardArea &&
        (state.backwardMetarPresent || state.backwardForecastPresent)) {
        const AreaEntries behind{nullptr, services.backwardArea};
        const std::string_view name = state.backwardMetarPresent
                                          ? behind.text(icaoKey)
                                          : std::string_view(state.backwardIcao);
        drawAreaMetar(state, name,
                      state.backwardMetarPresent ? "BACKWARD METAR Data : "
                                                 : "BACKWARD Cirelumo Auto METAR Builder : ",
                      behind);
    }
    ImGui::Columns(1);
    ImGui::NewLine();
    ImGui::Separator();
    ImGui::NewLine();
}

// The value column's width and the lines each detail row's value takes in it (and the row shown
// with it), measured once for the label and the value column.
struct DetailLines {
    float valueWidth = 0.0f;
    int own[std::size(detailRows)] = {};
    int following[std::size(detailRows)] = {};
};

DetailLines measureDetailRows(const AreaEntries& area, float valueWidth) {
    DetailLines lines;
    lines.valueWidth = valueWidth;
    for (std::size_t i = 0; i < std::size(detailRows); ++i) {
        const DetailRow& row = detailRows[i];
        lines.own[i] = reportValueLines(area.text(row.key), valueWidth);
        if (row.followingLabel) {
            lines.following[i] = reportValueLines(area.text(row.followingKey), valueWidth);
        }
    }
    return lines;
}

// The detail rows of an area in its label column (values false) or its value column.
void drawDetailRows(const AreaEntries& area, bool values, const DetailLines& lines) {
    const auto drawRow = [&](const char* label, std::uint32_t key, int rowLines) {
        if (values) {
            drawReportValue(area.text(key), rowLines, lines.valueWidth);
        } else {
            drawReportLabel(label, rowLines);
        }
    };
    int group = detailRows[0].group;
    for (std::size_t i = 0; i < std::size(detailRows); ++i) {
        const DetailRow& row = detailRows[i];
        if (row.group != group) {
            ImGui::NewLine();
            group = row.group;
        }
        if (isBlank(area.text(row.key))) {
            continue;
        }
        drawRow(row.label, row.key, lines.own[i]);
        if (row.followingLabel) {
            drawRow(row.followingLabel, row.followingKey, lines.following[i]);
        }
    }
}

void drawAreaBriefings(const RowContext& context, const LiveWeatherState& state) {
    const SettingsWindowServices& services = *context.services;
    const AreaEntries ahead{services.liveWeather, nullptr};
    const bool aheadArea = namedAheadArea(state);
    beginEqualColumns("LiveMetarReport", 4, context.layout.childWidth / 4.0f);

    drawScaledText("Ahead Area Weather Briefing", 1.1f);
    ImGui::NewLine();
    drawText("Ahead About");
    if (aheadArea) {
        drawText("Ahead Latitude");
        drawText("Ahead Longitude");
    } else {
        drawText("Ahead Name");
    }
    drawText("Ahead Distance");
    drawText("Ahead Heading");
    ImGui::NewLine();
    const DetailLines aheadLines = measureDetailRows(ahead, columnTextWidth(1));
    drawDetailRows(ahead, false, aheadLines);

    ImGui::NextColumn();
    drawScaledText("", 1.1f);
    ImGui::NewLine();
    if (aheadArea) {
        drawValueCell("Ahead Area");
        drawValueCell(ahead.text(latitudeKey));
        drawValueCell(ahead.text(longitudeKey));
    } else {
        drawValueCell(state.stationIcao);
        drawValueCell(state.stationName);
    }
    drawValueCell(ahead.text(distanceKey));
    drawValueCell(ahead.text(headingKey));
    ImGui::NewLine();
    drawDetailRows(ahead, true, aheadLines);

    ImGui::NextColumn();
    const bool behindShown =
        services.backwardArea && (state.backwardMetarPresent || state.backwardForecastPresent);
    if (behindShown) {
        const AreaEntries behind{nullptr, services.backwardArea};
        drawScaledText("Backward Area Weather Briefing", 1.1f);
        ImGui::NewLine();
        drawText("Backward About");
        drawText("Backward Name");
        drawText("Backward Distance");
        drawText("Backward Heading");
        ImGui::NewLine();
        const DetailLines behindLines = measureDetailRows(behind, columnTextWidth(3));
        drawDetailRows(behind, false, behindLines);

        ImGui::NextColumn();
        drawScaledText("", 1.1f);
        ImGui::NewLine();
        drawValueCell(state.backwardIcao);
        drawValueCell(state.backwardName);
        drawValueCell(behind.text(distanceKey));
        drawValueCell(behind.text(headingKey));
        ImGui::NewLine();
        drawDetailRows(behind, true, behindLines);
    }
    ImGui::Columns(1);
}

// Steps 5 to 7 of the page: what a finished download brought.
void drawDownloadResult(const RowContext& context, const LiveWeatherState& state,
                        const PageClocks& clocks) {
    const bool offline = state.statusText == offlineStatusText;
    if (!state.metarPresent && !state.forecastPresent && !isBlank(state.statusText)) {
        ImGui::NewLine();
        drawBoxedText(offline ? std::string_view(offlineStatusText) : somethingWrongText, nullptr,
                      3);
        return;
    }
    drawOptionsRow(context);
    ImGui::NewLine();
    ImGui::Separator();
    if (isBlank(state.statusText)) {
        return;
    }
    if (offline) {
        drawBoxedText(offlineStatusText, nullptr, 3);
        return;
    }
    drawAreaMetars(context, state, clocks);
    if (clocks.past(reportsAfter) && state.fetchDone &&
        (state.metarPresent || state.forecastPresent)) {
        drawAreaBriefings(context, state);
    }
}

void drawCloudPresets(const RowContext& context) {
    drawScaledText("Custom Clouds Presets", 1.1f);
    ImGui::NewLine();
    const SettingsWindowServices* services = context.services;
    if (timeNudgeDue(services)) {
        return;
    }
    bool first = true;
    for (const CloudPresetButton& button : cloudPresetButtons) {
        if (!first) {
            ImGui::SameLine();
        }
        first = false;
        drawText("          ");
        ImGui::SameLine();
        if (drawButton(button.label).clicked && services && services->applyCloudPreset) {
            uiState.cloudPresetIndex = button.preset;
            services->applyCloudPreset(uiState.cloudPresetIndex);
        }
        hoverTextOfLastItem(context.hover, "Click to apply custom Clouds");
    }
}

} // namespace

int strengthPercent(float value) {
    // The share of the range the setting holds, also past either end (a hand-edited file).
    const float percent = (value - strengthMinimum) / 0.999f * 100.0f;
    if (std::isnan(percent)) {
        return 0;
    }
    return static_cast<int>(std::clamp(percent, -2.0e9f, 2.0e9f));
}

void drawLiveWeatherPage(const RowContext& context) {
    SettingsValues& settings = context.settings;
    drawSectionSwitch(settings.LiveWeatherSwitch, "Live Weather", "##Get Live Weather",
                      switchHoverText, context.layout.fontSizeBase, context.layout.childWidth,
                      context.hover);
    LiveWeatherState* state = context.services ? context.services->liveWeatherState : nullptr;
    const PageClocks clocks = pageClocks(context.services);
    if (settings.LiveWeatherSwitch == 1 && state) {
        drawStatus(context, *state, clocks);
    }
    ImGui::Separator();
    ImGui::NewLine();
    if (settings.LiveWeatherSwitch == 1 && state && clocks.past(reportsAfter) && state->fetchDone) {
        drawDownloadResult(context, *state, clocks);
    }
    if (settings.LiveWeatherSwitch == 0) {
        drawCloudPresets(context);
    }
}
