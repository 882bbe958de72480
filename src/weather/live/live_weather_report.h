#pragma once
// The live weather text report "clmLiveWeatherData.txt": the live station's texts and the
// simulator's own weather at the aircraft, rewritten by a background task while exporting is on
// and live weather is applied.
//
// The texts are copied on the main thread when a report is launched; the worker only formats that
// copy and writes it to a temporary file that it renames over the report, so that a reader sees
// the old report or the new one whole, and a failed write keeps the old one.

#include <array>
#include <cstddef>
#include <string>

constexpr const char* liveWeatherReportFilePath =
    "./Resources/plugins/Cirelumo/clmLiveWeatherData.txt";

// The display texts one report shows.
struct LiveWeatherReportTexts {
    // Of the live table: METAR, then the header lines' entries in their order (ICAO ..
    // STATIONHEADING).
    std::array<std::string, 14> live;
    // Of the local table, per cloud layer and per weather level.
    std::array<std::string, 3> cloudCoverage, cloudBase;
    std::array<std::string, 13> temperature, dewpoint, windDirection, windSpeed, shearDirection,
        shear, turbulence, altitude;
};

// Main thread. Copies the texts from the live and local tables into the report task's own record
// and starts the task, clearing exportIdle; false when the previous report still runs or no worker
// could start (exportIdle is then left set, so the next call tries again).
bool startLiveWeatherReport();

// The report task's body: formats the copied texts, writes the report in one piece and sets
// exportIdle, whatever became of the file. Returns true.
bool writeLiveWeatherDataFile();

// The report's whole text: 107 lines, the last "End of Data!" without a line feed.
void formatLiveWeatherReport(const LiveWeatherReportTexts& texts, std::string& out);

// Copies the report's texts from the tables (main thread).
void copyLiveWeatherReportTexts(LiveWeatherReportTexts& texts);

// Writes text to path through "<path>.tmp", made new, renamed over it; false, with path
// untouched, when the temporary file cannot be made, written or renamed.
bool replaceReportFile(const std::string& path, const std::string& text);
