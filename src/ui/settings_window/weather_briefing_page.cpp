// The Weather Briefing sub-page: the local weather table written, then shown in seven blocks, each
// a title over borderless columns of labels and grey values, ending with a separator and an empty
// line.

#include "ui/settings_window/column_sets.h"
#include "ui/settings_window/rows.h"
#include "ui/settings_window/ui_state.h"
#include "ui/settings_window/weather_briefing.h"
#include "ui/settings_window/weather_texts.h"

#include "core/core.h"
#include "weather/live/live_weather.h"
#include "weather/store/weather_store.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Looks up the position of one named key in the local weather key set. It is constexpr so that the
// cell tables below can be built as constants.
constexpr std::uint32_t at(std::string_view key) {
    return keyPosition(localWeatherKeys, key);
}
// Gives three positions for a family stem, one per cloud layer, in the order drawCloudBlock draws
// them as lines.
constexpr std::array<std::uint32_t, 3> layersOf(std::string_view stem) {
    return keyFamilyPositions<3>(localWeatherKeys, stem);
}
// Gives thirteen positions for a family stem, one per level, in the order drawLevelBlock draws
// them from the top.
constexpr std::array<std::uint32_t, 13> levelsOf(std::string_view stem) {
    return keyFamilyPositions<13>(localWeatherKeys, stem);
}

// What a value cell shows beside the table's entries.
enum class Shown : std::uint8_t { Entry, AirportName, Humidity };

// A label and what its value cell draws. The key is read only when shown is Entry. The airport
// name and humidity cells pass 0, which is never looked up.
struct Cell {
    const char* label;
    std::uint32_t key = 0;
    Shown shown = Shown::Entry;
};

// Holds what every block reads in one frame. The humidity pointer points to humidityText's static
// buffer, which keeps its text until the next call.
struct BlockTexts {
    WeatherTable* table;
    const NearestAirportInfo& airport;
    const char* humidity;
};

void drawCellValue(const BlockTexts& texts, const Cell& cell) {
    switch (cell.shown) {
    case Shown::Entry:
        drawValueText(entryAt(texts.table, cell.key).text);
        break;
    case Shown::AirportName:
        // The name is measured with strnlen, bounded by the array's size, so a name that fills the
        // whole array is still read only inside it.
        drawValueText(std::string_view(texts.airport.name,
                                       strnlen(texts.airport.name, sizeof texts.airport.name)));
        break;
    case Shown::Humidity:
        drawValueText(texts.humidity);
        break;
    }
}

void beginBlock(const char* title, const char* id, int columns, float width) {
    drawText(title);
    beginEqualColumns(id, columns, width);
}

// Every block ends here: back to one column, then a separator and an empty line, so the next
// block's title starts below a rule.
void endBlock() {
    ImGui::Columns(1);
    ImGui::Separator();
    ImGui::NewLine();
}

// Block 1: four pairs of a label column over two lines and a value column over two lines.
void drawAirportBlock(const BlockTexts& texts, float childWidth) {
    struct Pair {
        Cell first, second;
    };
    // Each pair fills two of the eight columns. The label column holds the first and second label
    // on two lines, and the value column beside it holds both values in the same order.
    static constexpr Pair pairs[] = {
        {{"ICAO", at("ICAO")}, {"Name", 0, Shown::AirportName}},
        {{"LocPress", at("PRESSURE_SL")}, {"Height", at("GROUNDALTITUDE")}},
        {{"Distance", at("STATIONDISTANCE")}, {"Heading", at("STATIONHEADING")}},
        {{"Lat", at("LATITUDE")}, {"Lon", at("LONGITUDE")}},
    };
    drawText("Nearest Airport Details :");
    // For example, a childWidth of 580 gives label columns of 40 and value columns of about 105.5,
    // so the four pairs take about 582.
    const float labels = childWidth / 14.5f;
    const float values = childWidth / 5.5f;
    beginColumns("CurrentWeathernearstairport", 8,
                 {labels, values, labels, values, labels, values, labels, values});
    for (const Pair& pair : pairs) {
        drawText(pair.first.label);
        drawText(pair.second.label);
        ImGui::NextColumn();
        drawCellValue(texts, pair.first);
        drawCellValue(texts, pair.second);
        ImGui::NextColumn();
    }
    endBlock();
}

// Blocks 2, 3 and 7: a label over its value in each column.
template <std::size_t N>
void drawValueBlock(const BlockTexts& texts, const char* title, const char* id,
                    const Cell (&cells)[N], float childWidth) {
    // The columns are equal, each childWidth / N wide. For example, the seven area cells at a
    // width of 700 get 100 each.
    beginBlock(title, id, static_cast<int>(N), childWidth / static_cast<float>(N));
    for (std::size_t i = 0; i < N; ++i) {
        drawText(cells[i].label);
        drawCellValue(texts, cells[i]);
        ImGui::NextColumn();
    }
    endBlock();
}

// Blocks 4 and 5: a label over one line per layer whose cover text (the first column's) is not
// blank.
struct LayerColumn {
    const char* label;
    std::array<std::uint32_t, 3> keys;
};

void drawCloudBlock(const BlockTexts& texts, const char* title, const char* id,
                    const LayerColumn (&columns)[4], float childWidth) {
    // Which layers to show is decided once, from the coverage column (columns[0]), before anything
    // is drawn. A layer with blank cover text is then skipped in all four columns, so each
    // remaining layer's coverage, type, base and top stay on the same line.
    bool shown[3];
    for (int layer = 0; layer < 3; ++layer) {
        shown[layer] = !isBlank(entryAt(texts.table, columns[0].keys[layer]).text);
    }
    beginBlock(title, id, 4, childWidth / 4.0f);
    for (int i = 0; i < 4; ++i) {
        drawText(columns[i].label);
        for (int layer = 0; layer < 3; ++layer) {
            if (shown[layer]) {
                drawValueText(entryAt(texts.table, columns[i].keys[layer]).text);
            }
        }
        ImGui::NextColumn();
    }
    endBlock();
}

// Block 6: a label over the 13 levels, level 00 at the top, every line drawn.
struct LevelColumn {
    const char* label;
    std::array<std::uint32_t, 13> keys;
};

void drawLevelBlock(const BlockTexts& texts, float childWidth) {
    static constexpr LevelColumn columns[] = {
        {"At Altitude", levelsOf("ATMOSPHEREALT")},
        {"Wind Direction", levelsOf("WINDDIRECTION")},
        {"Wind Speed Kts", levelsOf("WINDSPEED")},
        {"Gust Direction", levelsOf("WINDSHEARDIRECTION")},
        {"Gust Speed Kts", levelsOf("WINDSHEAR")},
        {"Turbulence", levelsOf("TURBULENCE")},
        {"Temperature", levelsOf("TEMPERATURE")},
        {"Dewpoint", levelsOf("DEWPOINT")},
    };
    beginBlock("Aircraft Position : Weather Aloft", "CurrentWeatherWinds", 8, childWidth / 8.0f);
    for (int i = 0; i < 8; ++i) {
        drawText(columns[i].label);
        // The thirteen value lines are drawn slightly smaller. The scale is reset before the next
        // column, so the next label is drawn at full size.
        ImGui::SetWindowFontScale(0.97f);
        for (const std::uint32_t key : columns[i].keys) {
            drawValueText(entryAt(texts.table, key).text);
        }
        ImGui::SetWindowFontScale(1.0f);
        ImGui::NextColumn();
    }
    endBlock();
}

// The area and aircraft cells share the visibility, flight category and runway entries. They
// differ in the pressure, temperature and precipitation keys, and the aircraft block shows
// humidity in place of a dewpoint.
constexpr Cell areaCells[] = {
    {"Pressure", at("PRESSURE_SL")},
    {"Temperature", at("TEMPERATURE_GL")},
    {"Dewpoint", at("DEWPOINT_GL")},
    {"Visibility", at("VISIBILITY")},
    {"Flight category", at("FLIGHTCATEGORY")},
    {"Runways", at("RUNWAYFRICTION")},
    {"Precipitation", at("PRECIPITATIONAREA")},
};
constexpr Cell aircraftCells[] = {
    {"Air Pressure", at("PRESSURE_AIRCRAFT")},
    {"Humidity", 0, Shown::Humidity},
    {"Outside Temperature", at("TEMPERATURE_AIRCRAFT")},
    {"Visibility", at("VISIBILITY")},
    {"Flight category", at("FLIGHTCATEGORY")},
    {"Runways", at("RUNWAYFRICTION")},
    {"Precipitation", at("PRECIPITATION")},
};
constexpr Cell seaCells[] = {
    {"Waves Height", at("WAVESHEIGHT")},
    {"Waves Length", at("WAVESLENGTH")},
    {"Waves Direction", at("WAVESDIRECTION")},
    {"Waves Speed", at("WAVESSPEED")},
};
constexpr LayerColumn areaCloudColumns[4] = {
    {"Coverage", layersOf("CLOUDAREACOVERAGE")},
    {"Type", layersOf("CLOUDAREATYPE")},
    {"Base", layersOf("CLOUDAREAALTITUDEBASE")},
    {"Top", layersOf("CLOUDAREAALTITUDETOPS")},
};
constexpr LayerColumn aircraftCloudColumns[4] = {
    {"Coverage", layersOf("CLOUDCOVERAGE")},
    {"Type", layersOf("CLOUDTYPE")},
    {"Base", layersOf("CLOUDALTITUDEBASE")},
    {"Top", layersOf("CLOUDALTITUDETOPS")},
};

// The humidity as its integer part and a percent sign, made again only when it changes.
const char* humidityText(float percent) {
    // Both statics outlive the call. The empty-text test forces the first format even when the
    // whole part equals the initial 0. For example, 47.8 gives 47 and the text "47%", which is
    // kept until the whole part changes.
    static char text[24] = "";
    static std::int32_t shown = 0;
    const std::int32_t whole = truncateToInt32(percent);
    if (whole != shown || text[0] == '\0') {
        std::snprintf(text, sizeof text, "%d%%", static_cast<int>(whole));
        shown = whole;
    }
    return text;
}

// This default airport is bound when the services give no nearest airport, so the airport
// reference below always refers to an object.
const NearestAirportInfo noAirport{};

} // namespace

void drawWeatherBriefingPage(const RowContext& context) {
    const SettingsWindowServices* services = context.services;
    WeatherTable* table = services ? services->localWeather : nullptr;
    // When there is no reader, the weather keeps the header's zero initializers, and those zeros
    // are what gets written and shown.
    SimulatorWeather weather;
    if (services && services->readSimulatorWeather) {
        services->readSimulatorWeather(weather);
    }
    const NearestAirportInfo& airport =
        services && services->nearestAirport ? *services->nearestAirport : noAirport;
    // The table is written only when the services provide one. Without a live weather state, the
    // presence bytes stay 0 and the flag pointers stay null.
    if (table) {
        BriefingLiveWeather live;
        live.liveWeatherSwitch = context.settings.LiveWeatherSwitch;
        if (const LiveWeatherState* state = services->liveWeatherState) {
            live.metarPresent = state->metarPresent;
            live.forecastPresent = state->forecastPresent;
            live.cumulonimbusFlags = state->cumulonimbusFlags;
            live.toweringCumulusFlags = state->toweringCumulusFlags;
        }
        // The cloud flags live in uiState, so they carry from one frame to the next, as the
        // convective detection needs.
        writeLocalBriefing(weather, airport, live, uiState.briefingCloudFlags, *table);
    }

    const float childWidth = context.layout.childWidth;
    // humidityText runs every frame, but it formats its text again only when the whole percentage
    // changes.
    const BlockTexts texts{table, airport, humidityText(weather.humidity)};
    drawAirportBlock(texts, childWidth);
    drawValueBlock(texts, "Current Weather at Current Area :", "CurrentWeatheratAera ", areaCells,
                   childWidth);
    drawValueBlock(texts,
                   "Current Weather at Aircraft Position :", "CurrentWeatheratAircraftPosition ",
                   aircraftCells, childWidth);
    drawCloudBlock(texts, "Clouds at the Current Area :", "CurrentAreaWeatherClouds",
                   areaCloudColumns, childWidth);
    drawCloudBlock(texts, "Clouds at Aircraft Location :", "CurrentWeatherClouds",
                   aircraftCloudColumns, childWidth);
    // The blocks are drawn in a fixed order: airport, area, aircraft, area clouds, aircraft
    // clouds, the levels aloft, and the seas.
    drawLevelBlock(texts, childWidth);
    drawValueBlock(texts, "Seas | Oceans", "CurrentWeatherSeasOceans", seaCells, childWidth);
}
