// The Weather Search sub-page: the refresh interval and the redownload of the airports' METARs,
// the departure, arrival and alternate airports each with its ICAO field, Get button and METAR,
// and the decoded reports side by side.

#include "ui/settings_window/column_sets.h"
#include "ui/settings_window/drawn_controls.h"
#include "ui/settings_window/typed_edit.h"
#include "ui/settings_window/weather_pages.h"
#include "ui/settings_window/weather_texts.h"

#include "core/core.h"
#include "weather/live/live_weather.h"
#include "weather/store/weather_store.h"

#include <imgui_stdlib.h>
#include <iterator>
#include <string>
#include <string_view>

namespace {

// Seconds the failure text stays under an airport whose finished lookup left a blank METAR.
constexpr float failureShownSeconds = 5.0f;

const char* const refreshItems[] = {"Every Hour", "Every 30m", "Every 15m", "Every 10m",
                                    "Every 5m"};

constexpr const char* refreshHoverText =
    "Refresh time rate for METAR reports, search for airports then click to configure";
constexpr const char* failureText =
    "*It seems you've Connection timeout! you are offline! Weather server is down!, or METAR is "
    "unavailable for the entered ICAO!\n"
    "Try to increase Connection timeout from within About tab, check your internet connection, "
    "and check.";

// The texts and table of one searched airport.
struct SearchedAirport {
    const char* heading;
    const char* inputId;
    const char* hint;
    const char* waitingText;
    const char* getButton;
    const char* getHoverText;
    const char* emptyIcaoText;
    const char* distanceLabel;
    const char* headingLabel;
    // Pointer to the SettingsWindowServices member holding this airport's weather table, read as
    // services->*table, for its METAR and report rows.
    WeatherTable* SettingsWindowServices::*table;
};
// Indexed by station, the same index that selects stationLookups, startStationLookup and the
// page's stations.
const SearchedAirport searchedAirports[searchedStationCount] = {
    {"Departue Airport", "##ICAOdep", "Enter Departure Airport ICAO",
     "Getting Departure Weather Please Wait...", " Get Dep Weather ",
     "Click to search for Weather data at Departure Airport",
     "Please Enter Departure ICAO! The field can not be empty!", "Distance To Dep",
     "Heading To Dep", &SettingsWindowServices::departureStation},
    {"Arrival Airport", "##ICAOarr", "Enter Arrival Airport ICAO",
     "Getting Arrival Weather Please Wait...", " Get Arr Weather ",
     "Click to search for Weather data at Arrival Airport",
     "Please Enter Arrival ICAO! The field can not be empty!", "Distance To Arr", "Heading To Arr",
     &SettingsWindowServices::arrivalStation},
    {"Alternate Airport", "##ICAOalt", "Enter Alternate Airport ICAO",
     "Getting Alternate Weather Please Wait...", " Get Alt Weather ",
     "Click to search for Weather data at Alternate Airport",
     "Please Enter Alternate ICAO! The field can not be empty!", "Distance To Alt",
     "Heading To Alt", &SettingsWindowServices::alternateStation},
};

// The position of a key in stationWeatherKeys; entryAt reads a table entry by that position.
constexpr std::uint32_t stationKey(std::string_view key) {
    return keyPosition(stationWeatherKeys, key);
}
constexpr std::uint32_t metarKey = stationKey("METAR");

// The report rows under the airports; a row is drawn only when the airport's text is not blank.
// Label null: the airport's own distance or heading label.
enum class OwnLabel : std::uint8_t { None, Distance, Heading };
// One row of an airport's report: a fixed label or the airport's own, the key of its value, and
// its group. A change of group between rows draws an empty line.
struct ReportRow {
    const char* label;
    std::uint32_t key;
    int group;
    OwnLabel own = OwnLabel::None;
};
const ReportRow reportRows[] = {
    {nullptr, stationKey("STATIONDISTANCE"), 1, OwnLabel::Distance},
    {nullptr, stationKey("STATIONHEADING"), 1, OwnLabel::Heading},
    {"METAR observed", stationKey("TIME"), 2},
    {"Latitude", stationKey("LATITUDE"), 2},
    {"Longitude", stationKey("LONGITUDE"), 2},
    {"Station elevation", stationKey("GROUNDALTITUDE"), 2},
    {"Flight category", stationKey("FLIGHTCATEGORY"), 2},
    {"Precipitation", stationKey("PRECIPITATION"), 2},
    {"Runways status", stationKey("RUNWAYFRICTION"), 2},
    {"Wind direction", stationKey("WINDDIRECTION_GL"), 3},
    {"Wind speed", stationKey("WINDSPEED_GL"), 3},
    {"Visibility", stationKey("VISIBILITY"), 3},
    {"Temperature", stationKey("TEMPERATURE_GL"), 3},
    {"Dewpoint", stationKey("DEWPOINT_GL"), 3},
    {"Pressure", stationKey("PRESSURE_SL"), 3},
    {"Wind gust", stationKey("WINDSHEAR_GL"), 4},
    {"Weather Status", stationKey("WXCONDITION"), 4},
    {"Clouds", stationKey("TOTALCLOUDSCOVERAGE"), 4},
};

// A single cache for the countdown, so formatDuration runs again only when the whole seconds left
// change.
DurationText redownloadLeft;

// No services gives no lookup. station indexes stationLookups as it stands, so it must be 0 to
// searchedStationCount - 1.
StationMetarLookup* lookupOf(const SettingsWindowServices* services, int station) {
    return services ? services->stationLookups[station] : nullptr;
}

// The typed ICAO loses its white space and goes to the airport's launcher, which reads it by the
// same rule as the scheduled refresh and refuses anything but letters and digits before any
// request (the lookup then ends without a report).
void launchLookup(const SettingsWindowServices* services, int station) {
    StationMetarLookup* lookup = lookupOf(services, station);
    if (!lookup) {
        return;
    }
    removeWhiteSpace(lookup->icao);
    // Without a launcher for the airport the ICAO is still stripped, but no lookup starts.
    if (services->startStationLookup[station]) {
        services->startStationLookup[station]();
    }
}

// The field's text when last drawn and the string it is bound to, changed outside it since.
struct FieldTexts {
    const std::string* shownBefore;
    const std::string* outside;
};

// Dear ImGui keeps its own copy of the text of the field being typed in and writes it back into
// the bound string every frame. Called for that field only when its string was changed outside
// it: the copy becomes the string, so the field shows it and writes back nothing older. A key of
// this frame is already in the copy; it is carried over, not lost.
int takeOutsideText(ImGuiInputTextCallbackData* data) {
    // UserData is the FieldTexts built on the stack in drawAirportColumn, alive for the InputText
    // call that runs this callback.
    const FieldTexts& texts = *static_cast<const FieldTexts*>(data->UserData);
    // Gives the text to show and the cursor's place from the text shown last frame, the buffer now
    // and the string changed outside.
    const TextWithCursor kept = carryTypedEdit(
        *texts.shownBefore, std::string_view(data->Buf, static_cast<std::size_t>(data->BufTextLen)),
        *texts.outside);
    // Replacing the buffer through DeleteChars and InsertChars marks it changed, so ImGui takes
    // the new text as its copy.
    data->DeleteChars(0, data->BufTextLen);
    data->InsertChars(0, kept.text.data(), kept.text.data() + kept.text.size());
    data->CursorPos = static_cast<int>(kept.cursor);
    data->SelectionStart = data->CursorPos;
    data->SelectionEnd = data->CursorPos;
    return 0;
}

// flag names a byte member of StationMetarLookup, so one loop asks whether any airport has a
// report present or a lookup busy; no services gives false.
bool anyLookup(const SettingsWindowServices* services, std::uint8_t StationMetarLookup::*flag) {
    for (int station = 0; station < searchedStationCount; ++station) {
        const StationMetarLookup* lookup = lookupOf(services, station);
        if (lookup && lookup->*flag) {
            return true;
        }
    }
    return false;
}

void drawRefreshRow(const RowContext& context, WeatherSearchPageState& page) {
    const SettingsWindowServices* services = context.services;
    drawText("METARS Redownload");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(context.layout.childWidth / 8.0f);
    drawCombo("##METARTimeSequence", context.settings.weatherSearchTimeUpdateItems_Current,
              refreshItems, static_cast<int>(std::size(refreshItems)), refreshHoverText,
              context.hover);
    // Without a stationRefresh the countdown and the Redownload button are not drawn, yet a
    // pending request below still launches the lookups.
    StationRefresh* refresh = services ? services->stationRefresh : nullptr;
    if (refresh && anyLookup(services, &StationMetarLookup::present)) {
        const float wideGap = 1.5f * context.layout.fontSizeBase;
        ImGui::SameLine(0.0f, wideGap);
        drawText("Redownloading After");
        ImGui::SameLine();
        // Seconds left to the next redownload: interval 900 and displayedTimer 600.4 leave 299.6,
        // reformatted only once the whole part drops below 299.
        drawText(redownloadLeft.of(refresh->interval - refresh->displayedTimer));
        if (anyLookup(services, &StationMetarLookup::busy)) {
            ImGui::SameLine(0.0f, wideGap);
            drawText("Getting Weather Reports, Please Wait...");
        } else {
            ImGui::SameLine();
            if (drawButton(" Redownload METARS Now ").clicked) {
                // A click toggles the flag; the block below launches and clears it in the same
                // frame.
                page.redownloadRequested = page.redownloadRequested ? 0 : 1;
            }
        }
    }
    if (page.redownloadRequested) {
        for (int station = 0; station < searchedStationCount; ++station) {
            const StationMetarLookup* lookup = lookupOf(services, station);
            // Only airports with a non-blank ICAO are relaunched; launchLookup strips white space
            // before starting each.
            if (lookup && !isBlank(lookup->icao)) {
                launchLookup(services, station);
            }
        }
        if (refresh) {
            refresh->timer = 0.0f;
        }
        page.redownloadRequested = 0;
    }
}

void drawAirportColumn(const RowContext& context, int station, StationSearchState& search) {
    const SearchedAirport& airport = searchedAirports[station];
    const SettingsWindowServices* services = context.services;
    StationMetarLookup* lookup = lookupOf(services, station);

    ImGui::SetWindowFontScale(1.1f);
    drawText(airport.heading);
    ImGui::SetWindowFontScale(1.0f);

    // The field edits the lookup's own icao, which the scheduler relaunches as it stands.
    std::string withoutLookup;
    // With no lookup the field edits a local string dropped at the end of the call, so typing
    // there keeps nothing.
    std::string& icao = lookup ? lookup->icao : withoutLookup;
    ImGui::SetNextItemWidth(context.layout.childWidth / 6.0f);
    // True when something else changed the string since last frame, such as stripping after Get;
    // only then does the callback run to match ImGui's copy.
    const bool changedOutside = icao != search.fieldText;
    FieldTexts texts{&search.fieldText, &icao};
    ImGui::InputTextWithHint(
        airport.inputId, airport.hint, &icao,
        ImGuiInputTextFlags_CharsUppercase |
            (changedOutside ? ImGuiInputTextFlags_CallbackAlways : ImGuiInputTextFlags_None),
        takeOutsideText, &texts);
    search.fieldText = icao;
    CLM_RECORD_RECT(DrawnKind::TextInput, airport.inputId, icao, ImGui::GetItemRectMin(),
                    ImGui::GetItemRectMax(), ImGui::IsItemHovered());
    if (ImGui::IsItemClicked()) {
        search.emptyIcaoError = 0;
    }

    // While the lookup is busy the waiting text replaces the Get button, so no second lookup can
    // be started from here.
    if (lookup && lookup->busy) {
        drawText(airport.waitingText);
    } else {
        ImGui::SameLine();
        if (drawButton(airport.getButton).clicked) {
            // A blank ICAO toggles the error message instead of launching. A non-blank one is
            // stripped now, after fieldText was recorded, so next frame's callback shows the
            // stripped text.
            if (isBlank(icao)) {
                search.emptyIcaoError = search.emptyIcaoError ? 0 : 1;
            } else {
                removeWhiteSpace(icao);
                search.lookupRequested = search.lookupRequested ? 0 : 1;
            }
        }
        hoverTextOfLastItem(context.hover, airport.getHoverText);
        if (search.emptyIcaoError) {
            drawColoredText(errorRed, airport.emptyIcaoText);
        }
    }
    if (search.lookupRequested) {
        launchLookup(services, station);
        search.lookupRequested = 0;
    }

    // done stays set after the lookup ends, so the METAR or failure text stays under the field
    // across frames.
    if (lookup && lookup->done) {
        const std::string_view metar =
            entryAt(services ? services->*airport.table : nullptr, metarKey).text;
        // A blank METAR shows the failure text, boxed to 8 lines in the theme colour, while
        // failureTimer, grown by advanceTimer each frame, is under failureShownSeconds. Clearing
        // done then hides it.
        if (!isBlank(metar)) {
            drawValueText(metar, everyLine);
        } else {
            advanceTimer(search.failureTimer);
            if (search.failureTimer < failureShownSeconds) {
                drawBoxedText(failureText, nullptr, 8);
            } else {
                search.failureTimer = 0.0f;
                lookup->done = 0;
            }
        }
    }
    ImGui::NewLine();
}

// Reports are drawn only when some airport's METAR is non-blank; a null table reads as empty
// through entryAt.
bool anyMetarShown(const SettingsWindowServices* services) {
    if (!services) {
        return false;
    }
    for (const SearchedAirport& airport : searchedAirports) {
        if (!isBlank(entryAt(services->*airport.table, metarKey).text)) {
            return true;
        }
    }
    return false;
}

// Rows marked Distance or Heading take the airport's own label, e.g. "Distance To Arr" for the
// arrival airport.
const char* labelOf(const ReportRow& row, const SearchedAirport& airport) {
    switch (row.own) {
    case OwnLabel::Distance:
        return airport.distanceLabel;
    case OwnLabel::Heading:
        return airport.headingLabel;
    case OwnLabel::None:
        break;
    }
    return row.label;
}

// The value column's width and the lines each report row's value takes in it, measured once for
// the label and the value column.
struct ReportLines {
    float valueWidth = 0.0f;
    int of[std::size(reportRows)] = {};
};

// Measured once against the value column's width, so an airport's label and value columns give
// each row the same number of lines and the rows stay level.
ReportLines measureReportRows(WeatherTable* table, float valueWidth) {
    ReportLines lines;
    lines.valueWidth = valueWidth;
    for (std::size_t i = 0; i < std::size(reportRows); ++i) {
        lines.of[i] = reportValueLines(entryAt(table, reportRows[i].key).text, valueWidth);
    }
    return lines;
}

// One airport's label column or value column of the report.
void drawReportColumn(WeatherTable* table, const SearchedAirport& airport, bool values,
                      const ReportLines& lines) {
    ImGui::NewLine();
    // Starting at the first row's group draws no empty line before it; each later change of group
    // adds one, even when all its rows are blank.
    int group = reportRows[0].group;
    for (std::size_t i = 0; i < std::size(reportRows); ++i) {
        const ReportRow& row = reportRows[i];
        if (row.group != group) {
            ImGui::NewLine();
            group = row.group;
        }
        const std::string_view text = entryAt(table, row.key).text;
        // Both columns read the same entry, so a blank value skips the row in both alike and keeps
        // them aligned.
        if (isBlank(text)) {
            continue;
        }
        if (values) {
            drawReportValue(text, lines.of[i], lines.valueWidth);
        } else {
            drawReportLabel(labelOf(row, airport), lines.of[i]);
        }
    }
}

void drawReports(const RowContext& context) {
    const SettingsWindowServices* services = context.services;
    if (!anyMetarShown(services)) {
        return;
    }
    // Labels take a ninth and values two ninths of the page area, so the three pairs fill it
    // exactly: 3 × (1/9 + 2/9) = 1.
    const float labels = context.layout.childWidth / 9.0f;
    const float values = context.layout.childWidth / 4.5f;
    // The width list names six columns, two per airport, so it holds only for three airports.
    static_assert(searchedStationCount == 3);
    beginColumns("AirportsMetarsReports", 2 * searchedStationCount,
                 {labels, values, labels, values, labels, values});
    for (int station = 0; station < searchedStationCount; ++station) {
        const SearchedAirport& airport = searchedAirports[station];
        WeatherTable* table = services->*airport.table;
        // Each airport's value column is at 2 × station + 1, giving columns 1, 3 and 5.
        const ReportLines lines = measureReportRows(table, columnTextWidth(2 * station + 1));
        drawReportColumn(table, airport, false, lines);
        ImGui::NextColumn();
        drawReportColumn(table, airport, true, lines);
        ImGui::NextColumn();
    }
    ImGui::Columns(1);
}

} // namespace

// Draws the refresh row, three airport columns each a third of the page area wide, then the
// reports; the page's state lives in uiState.weatherSearch across frames.
void drawWeatherSearchPage(const RowContext& context) {
    WeatherSearchPageState& page = uiState.weatherSearch;
    drawRefreshRow(context, page);
    ImGui::NewLine();
    ImGui::Separator();
    beginEqualColumns("RealWeatherSearchColumns", searchedStationCount,
                      context.layout.childWidth / 3.0f);
    for (int station = 0; station < searchedStationCount; ++station) {
        drawAirportColumn(context, station, page.stations[station]);
        ImGui::NextColumn();
    }
    ImGui::Columns(1);
    ImGui::Separator();
    drawReports(context);
}
