/*
 * Builds and writes the live weather text report. On the main thread, startLiveWeatherReport
 * copies the display texts into this module's own record: the live table's texts by key, and the
 * local table's texts by key family. It then launches a report task, whose body formats that
 * record into one string and replaces the report file with it. Compile-time checks tie the key
 * lists, labels and text arrays together, so a missing key or a mismatched count fails the build.
 * exportIdle is cleared before the launch and set again by the task, whatever the write did.
 */
#include "weather/live/live_weather_report.h"

#include "core/core.h"
#include "weather/live/weather_applier.h"
#include "weather/live/weather_key_index.h"
#include "weather/store/weather_store.h"

#include <string_view>

namespace {

// The live entries in report order: METAR, then the header lines.
constexpr std::string_view reportLiveKeys[] = {
    "METAR",           "ICAO",           "TIME",          "LATITUDE",
    "LONGITUDE",       "VISIBILITY",     "PRESSURE_SL",   "FLIGHTCATEGORY",
    "GROUNDALTITUDE",  "WXCONDITION",    "PRECIPITATION", "RUNWAYFRICTION",
    "STATIONDISTANCE", "STATIONHEADING",
};
// Every live key has one slot in the record, in the same order: copyLiveWeatherReportTexts fills
// texts.live[i] from reportLiveKeys[i].
static_assert(std::size(reportLiveKeys) ==
              std::tuple_size_v<decltype(LiveWeatherReportTexts::live)>);

// An index at or past liveWeatherKeyCount counts as not found, so a key the live table lacks stops
// the build instead of reaching outside the table at run time.
constexpr bool liveKeysKnown() {
    for (std::string_view key : reportLiveKeys) {
        if (weatherKeyIndex(liveWeatherKeys, key) >= liveWeatherKeyCount) {
            return false;
        }
    }
    return true;
}
static_assert(liveKeysKnown());

// Labels of the header lines, one per live entry after METAR.
constexpr const char* headerLabels[] = {
    "ICAO -> ",           "TIME -> ",          "LATITUDE -> ",       "LONGITUDE -> ",
    "VISIBILITY -> ",     "PRESSURE -> ",      "FLIGHTCATEGORY -> ", "GROUNDALTITUDE -> ",
    "WXCONDITION -> ",    "PRECIPITATION -> ", "RUNWAYFRICTION -> ", "STATIONDISTANCE -> ",
    "STATIONHEADING -> ",
};
// METAR gets its own line before the header block, so label i goes with live entry i + 1: 13
// labels for 14 entries.
static_assert(std::size(headerLabels) + 1 == std::size(reportLiveKeys));

// A family of local entries copied into one array of the texts.
template <std::size_t Count> struct LocalFamily {
    // The family's 00 key; the others are taken as the Count indices that follow it.
    std::string_view first;
    std::array<std::string, Count> LiveWeatherReportTexts::*texts;
};

// Three cloud layers: entries 00..02 of each family fill cloudCoverage and cloudBase.
constexpr LocalFamily<3> localLayerFamilies[] = {
    {"CLOUDCOVERAGE00", &LiveWeatherReportTexts::cloudCoverage},
    {"CLOUDALTITUDEBASE00", &LiveWeatherReportTexts::cloudBase},
};

// Thirteen weather levels; the ATMOSPHEREALT family gives the altitude each level line ends with.
constexpr LocalFamily<13> localLevelFamilies[] = {
    {"TEMPERATURE00", &LiveWeatherReportTexts::temperature},
    {"DEWPOINT00", &LiveWeatherReportTexts::dewpoint},
    {"WINDDIRECTION00", &LiveWeatherReportTexts::windDirection},
    {"WINDSPEED00", &LiveWeatherReportTexts::windSpeed},
    {"WINDSHEARDIRECTION00", &LiveWeatherReportTexts::shearDirection},
    {"WINDSHEAR00", &LiveWeatherReportTexts::shear},
    {"TURBULENCE00", &LiveWeatherReportTexts::turbulence},
    {"ATMOSPHEREALT00", &LiveWeatherReportTexts::altitude},
};

template <std::size_t Count, std::size_t N>
constexpr bool familiesKnown(const LocalFamily<Count> (&families)[N]) {
    for (const LocalFamily<Count>& family : families) {
        // copyFamilies reads indices first .. first + Count - 1 with no bound of its own, so it
        // relies on this check having passed for every family.
        if (!isWeatherKeyFamily(localWeatherKeys, family.first, Count)) {
            return false;
        }
    }
    return true;
}
static_assert(familiesKnown(localLayerFamilies) && familiesKnown(localLevelFamilies));

template <std::size_t Count, std::size_t N>
void copyFamilies(const LocalFamily<Count> (&families)[N], LiveWeatherReportTexts& texts) {
    for (const LocalFamily<Count>& family : families) {
        // For example, with TEMPERATURE00 at index i, temperature[0..12] is filled from local
        // entries i .. i + 12.
        const std::uint32_t first = weatherKeyIndex(localWeatherKeys, family.first);
        std::array<std::string, Count>& to = texts.*family.texts;
        for (std::size_t member = 0; member < Count; ++member) {
            const WeatherHandle handle{&localWeatherTable,
                                       first + static_cast<std::uint32_t>(member)};
            to[member] = viewWeather(handle).text;
        }
    }
}

// One section's lines over the 13 levels: up to two labelled texts, then the level's altitude.
struct LevelLines {
    const char* firstLabel;
    std::array<std::string, 13> LiveWeatherReportTexts::*first;
    const char* secondLabel; // nullptr: one text only
    std::array<std::string, 13> LiveWeatherReportTexts::*second;
};

struct LevelSection {
    const char* title;
    LevelLines lines[2];
    // How many entries of lines are used. An unused slot is left zero and is never read.
    int lineGroups;
};

using Texts = LiveWeatherReportTexts;
// Temperature and Dewpoint has two line groups, so it prints 26 lines: 13 temperatures, then 13
// dewpoints. Each other section prints 13 lines.
constexpr LevelSection levelSections[] = {
    {"Temperature and Dewpoint",
     {{"TEMPERATURE -> ", &Texts::temperature, nullptr, nullptr},
      {"DEWPOINT -> ", &Texts::dewpoint, nullptr, nullptr}},
     2},
    {"Winds",
     {{"WINDDIRECTION -> ", &Texts::windDirection, " / WINDSPEED -> ", &Texts::windSpeed}},
     1},
    {"Wind Shear",
     {{"WINDSHEARDIRECTION -> ", &Texts::shearDirection, " / WINDSHEAR -> ", &Texts::shear}},
     1},
    {"Turbulence", {{"TURBULENCE -> ", &Texts::turbulence, nullptr, nullptr}}, 1},
};

constexpr std::string_view dividerLine =
    "-----------------------------------------------------------------------";
static_assert(dividerLine.size() == 71);

// The leading line feed follows a line that already ended, so each title block takes 4 lines:
// blank, divider, title, blank.
void appendBlockTitle(std::string& out, const char* title) {
    out += '\n';
    out += dividerLine;
    out += '\n';
    out += title;
    out += "\n\n";
}

// The report task's own records: the main thread writes texts only while no report task runs;
// the worker of the one running task reads texts and owns the text it formats.
LiveWeatherReportTexts reportTexts;
// Filled anew by each report's worker and written from there.
std::string reportText;

} // namespace

// Writes into reportTexts only from startLiveWeatherReport, after it has checked that no report
// task is reading the record.
void copyLiveWeatherReportTexts(LiveWeatherReportTexts& texts) {
    for (std::size_t i = 0; i < std::size(reportLiveKeys); ++i) {
        const WeatherHandle handle{&liveWeatherTable,
                                   weatherKeyIndex(liveWeatherKeys, reportLiveKeys[i])};
        texts.live[i] = viewWeather(handle).text;
    }
    copyFamilies(localLayerFamilies, texts);
    copyFamilies(localLevelFamilies, texts);
}

// Line count: 1 METAR line, 4 + 13 for the header, 4 + 3 for the clouds, 4 + 26 for temperature, 3
// × (4 + 13) for the other sections, and 1 closing line, giving 1 + 17 + 7 + 30 + 51 + 1 = 107.
void formatLiveWeatherReport(const LiveWeatherReportTexts& texts, std::string& out) {
    // The buffer is reused across reports, so it is emptied before anything is appended.
    out.clear();
    out += "METAR -> ";
    out += texts.live[0];
    out += '\n';
    appendBlockTitle(out, "Current Weather Data");
    for (std::size_t line = 0; line < std::size(headerLabels); ++line) {
        out += headerLabels[line];
        out += texts.live[line + 1];
        out += '\n';
    }
    appendBlockTitle(out, "Clouds");
    for (std::size_t layer = 0; layer < 3; ++layer) {
        out += "CLOUDCOVERAGE -> ";
        out += texts.cloudCoverage[layer];
        out += " / CLOUDALTITUDEBASE -> ";
        out += texts.cloudBase[layer];
        out += '\n';
    }
    for (const LevelSection& section : levelSections) {
        appendBlockTitle(out, section.title);
        for (int group = 0; group < section.lineGroups; ++group) {
            const LevelLines& lines = section.lines[group];
            for (std::size_t level = 0; level < 13; ++level) {
                out += lines.firstLabel;
                out += (texts.*lines.first)[level];
                if (lines.secondLabel != nullptr) {
                    out += lines.secondLabel;
                    out += (texts.*lines.second)[level];
                }
                out += " / at -> ";
                out += texts.altitude[level];
                out += '\n';
            }
        }
    }
    out += "End of Data!";
}

bool replaceReportFile(const std::string& path, const std::string& text) {
    // No flush to disk: the report is rewritten continuously, and the rename alone keeps readers
    // from ever seeing a part of it.
    return !replaceFileWhole(path, text, FlushToDisk::No);
}

bool writeLiveWeatherDataFile() {
    formatLiveWeatherReport(reportTexts, reportText);
    // The write's outcome is dropped. A failed write leaves the old report in place, and the flag
    // below is set either way, so the next start is not held back.
    replaceReportFile(liveWeatherReportFilePath, reportText);
    // The release store orders this task's use of reportTexts before the flag, for a reader that
    // loads it with acquire.
    exportIdle.store(1, std::memory_order_release);
    return true;
}

bool startLiveWeatherReport() {
    CLM_REQUIRE_MAIN_THREAD("startLiveWeatherReport");
    // While a report task runs, its worker reads reportTexts, so the copy below must wait for a
    // later call.
    if (taskRunning(TaskKind::ReportExport)) {
        return false;
    }
    copyLiveWeatherReportTexts(reportTexts);
    // Cleared before the launch, so the worker's store of 1 can never be overwritten by this
    // clear.
    exportIdle.store(0, std::memory_order_relaxed);
    if (!launchTask(TaskKind::ReportExport, [] { writeLiveWeatherDataFile(); })) {
        // No task will set the flag, so it is restored here to keep the next call from waiting
        // forever.
        exportIdle.store(1, std::memory_order_relaxed);
        return false;
    }
    return true;
}
