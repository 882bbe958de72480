#include "weather/live/station_lookups.h"

#include "core/core.h"
#include "settings/settings.h"
#include "simdata/simdata.h"
#include "weather/decode/decode.h"
#include "weather/live/http_get.h"
#include "weather/live/service_urls.h"
#include "weather/live/task_ticket.h"

#include <algorithm>
#include <iterator>

StationMetarLookup departureLookup;
StationMetarLookup arrivalLookup;
StationMetarLookup alternateLookup;
StationRefresh stationRefresh;

struct StationLookupTask {
    std::string url;
    SettingsValues settings;
    TaskTicket ticket;
    std::string reply;
    bool present = false;
    WeatherDraft draft;
    std::atomic<bool> ended{false}; // reply and present are complete (release by the worker)
};

namespace {

using MetarParser = bool (*)(const std::string&, const SettingsValues&, WeatherDraft&);

// The trace points of one airport: launcher, task and download, each entry and exit.
struct LookupTracePoints {
    TracePoint launcherStart, launcherEnd, taskStart, taskEnd, downloadStart, downloadEnd;
};

struct StationLookupKind {
    StationMetarLookup& lookup;
    WeatherTable& table;
    MetarParser parse;
    TaskKind taskKind;
    const char* codes[6]; // launcher, task, download: start and end
    LookupTracePoints& trace;
};

LookupTracePoints departureTrace, arrivalTrace, alternateTrace;

// In the order the scheduler relaunches them.
const StationLookupKind stationLookups[] = {
    {departureLookup,
     departureStationTable,
     parseDepartureMetar,
     TaskKind::DepartureLookup,
     {"CLM0175S", "CLM0175E", "CLM0174S", "CLM0174E", "CLM0173S", "CLM0173E"},
     departureTrace},
    {arrivalLookup,
     arrivalStationTable,
     parseArrivalMetar,
     TaskKind::ArrivalLookup,
     {"CLM0179S", "CLM0179E", "CLM0178S", "CLM0178E", "CLM0177S", "CLM0177E"},
     arrivalTrace},
    {alternateLookup,
     alternateStationTable,
     parseAlternateMetar,
     TaskKind::AlternateLookup,
     {"CLM0183S", "CLM0183E", "CLM0182S", "CLM0182E", "CLM0181S", "CLM0181E"},
     alternateTrace},
};

constexpr float metarRefreshIntervals[] = {3600.0f, 1800.0f, 900.0f, 600.0f, 300.0f};

// Worker: the request, a wait of up to the time-out for a reply that did not come, the decode.
void downloadStationMetar(const StationLookupKind& kind, StationLookupTask& task) {
    traceAt(kind.trace.downloadStart, kind.codes[4]);
    fetchReply(task.url, task.reply, task.ticket);
    // A failed request keeps the lookup busy for the time-out, as a slow server would.
    const float start = frameClock.pluginTimer.load(std::memory_order_relaxed);
    while (isBlank(task.reply) && frameClock.pluginTimer.load(std::memory_order_relaxed) - start <=
                                      connectionTimeoutSeconds.load(std::memory_order_relaxed)) {
        if (!pauseWorker(task.ticket)) {
            return;
        }
    }
    if (!isBlank(task.reply) && !ticketAbandoned(task.ticket)) {
        takeWeatherDraft(kind.table, task.draft);
        task.present = kind.parse(task.reply, task.settings, task.draft);
        // A parse the stop request ended left its draft half-made: it is dropped.
        if (!taskStopRequested()) {
            publishWeatherDraftIfCurrent(task.draft, *task.ticket.generation, task.ticket.issued);
        }
    }
    traceAt(kind.trace.downloadEnd, kind.codes[5]);
}

void tryLaunch(const StationLookupKind& kind) {
    StationMetarLookup& lookup = kind.lookup;
    if (taskRunning(kind.taskKind)) {
        return; // the previous lookup has not ended yet: next frame
    }
    auto task = std::make_shared<StationLookupTask>();
    task->url = lookup.url;
    task->settings = settingsValues;
    task->ticket = TaskTicket{&lookup.generation, lookup.generation.load()};
    const bool launched = launchTask(kind.taskKind, [&kind, task] {
        traceAt(kind.trace.taskStart, kind.codes[2]);
        try {
            downloadStationMetar(kind, *task);
        } catch (...) {
            task->present = false;
            task->ended.store(true, std::memory_order_release);
            throw;
        }
        task->ended.store(true, std::memory_order_release);
        traceAt(kind.trace.taskEnd, kind.codes[3]);
    });
    if (launched) {
        lookup.task = std::move(task);
        lookup.launchPending = 0;
    }
}

// Supersedes whatever the lookup had under way.
void abandonLookup(StationMetarLookup& lookup) {
    lookup.generation.fetch_add(1, std::memory_order_acq_rel);
    lookup.task.reset();
    lookup.launchPending = 0;
    // A transfer under way sees it at once, not at its next look.
    wakeAllTransfers();
}

bool startLookup(const StationLookupKind& kind) {
    StationMetarLookup& lookup = kind.lookup;
    traceAt(kind.trace.launcherStart, kind.codes[0]);
    // The field as every launch reads it; the request carries it only as a plain identifier.
    removeWhiteSpace(lookup.icao);
    std::string requested;
    const bool valid = normaliseTypedIcao(lookup.icao, requested);
    abandonLookup(lookup);
    // Running: the table and the reply are emptied before the new report comes.
    clearWeatherTable(kind.table);
    lookup.reply.clear();
    lookup.present = 0;
    if (valid) {
        lookup.url = metarQueryUrl(requested);
        lookup.busy = 1;
        lookup.done = 0;
        lookup.launchPending = 1;
        tryLaunch(kind);
    } else {
        // Refused before any request: ended without a report.
        lookup.url.clear();
        lookup.busy = 0;
        lookup.done = 1;
    }
    traceAt(kind.trace.launcherEnd, kind.codes[1]);
    return valid;
}

void takeOver(const StationLookupKind& kind) {
    StationMetarLookup& lookup = kind.lookup;
    if (lookup.launchPending) {
        tryLaunch(kind);
    }
    if (!lookup.task || !lookup.task->ended.load(std::memory_order_acquire)) {
        return;
    }
    lookup.reply = std::move(lookup.task->reply);
    lookup.present = lookup.task->present ? 1 : 0;
    lookup.task.reset();
    lookup.done = 1;
    lookup.busy = 0;
}

// Writes an entry's text only when its value moved, so that a still aircraft costs no text.
void writeMeasure(WeatherHandle handle, float value, std::string (*format)(float)) {
    const WeatherValue& current = viewWeather(handle);
    if (current.value == value && !current.text.empty()) {
        return;
    }
    writeWeather(handle, format(value), value);
}

void writeDistanceAndBearing(const StationLookupKind& kind) {
    const double aircraftLatitude = liveSnapshot.latitude;
    const double aircraftLongitude = liveSnapshot.longitude;
    const double latitude = viewWeather(stationWeatherHandle(kind.table, "LATITUDE")).value;
    const double longitude = viewWeather(stationWeatherHandle(kind.table, "LONGITUDE")).value;
    const float distance = metersToNauticalMiles(static_cast<float>(
        distanceMeters(aircraftLatitude, aircraftLongitude, latitude, longitude)));
    const auto bearing = static_cast<float>(
        initialBearing(aircraftLatitude, aircraftLongitude, latitude, longitude));
    writeMeasure(stationWeatherHandle(kind.table, "STATIONDISTANCE"), distance, formatDistanceNmKm);
    writeMeasure(stationWeatherHandle(kind.table, "STATIONHEADING"), bearing, formatHeadingDegrees);
}

} // namespace

void removeWhiteSpace(std::string& text) {
    const auto isWhiteSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };
    text.erase(std::remove_if(text.begin(), text.end(), isWhiteSpace), text.end());
}

bool startDepartureMetarLookup() {
    return startLookup(stationLookups[0]);
}

bool startArrivalMetarLookup() {
    return startLookup(stationLookups[1]);
}

bool startAlternateMetarLookup() {
    return startLookup(stationLookups[2]);
}

void setMetarRefreshChoice(int choice) {
    constexpr int choiceCount = static_cast<int>(std::size(metarRefreshIntervals));
    stationRefresh.interval =
        choice >= 0 && choice < choiceCount ? metarRefreshIntervals[choice] : 3600.0f;
}

void serviceStationLookups() {
    for (const StationLookupKind& kind : stationLookups) {
        takeOver(kind);
    }
}

bool anyStationMetarPresent() {
    for (const StationLookupKind& kind : stationLookups) {
        if (kind.lookup.present) {
            return true;
        }
    }
    return false;
}

void scheduleStationMetars() {
    CLM_TRACE("CLM0184S");
    advanceTimer(stationRefresh.timer);
    if (stationRefresh.timer >= stationRefresh.interval) {
        for (const StationLookupKind& kind : stationLookups) {
            if (!isBlank(kind.lookup.icao)) {
                startLookup(kind);
            }
        }
        stationRefresh.timer = 0.0f;
    }
    stationRefresh.displayedTimer = stationRefresh.timer;
    for (const StationLookupKind& kind : stationLookups) {
        const StationMetarLookup& lookup = kind.lookup;
        if (lookup.done && lookup.present && !lookup.busy) {
            writeDistanceAndBearing(kind);
        }
    }
    CLM_TRACE("CLM0184E");
}

void abandonStationLookups() {
    for (const StationLookupKind& kind : stationLookups) {
        abandonLookup(kind.lookup);
    }
}

void resetStationLookupsForFullReset() {
    for (const StationLookupKind& kind : stationLookups) {
        StationMetarLookup& lookup = kind.lookup;
        abandonLookup(lookup);
        lookup.busy = lookup.done = lookup.present = 0;
        lookup.icao.clear();
        lookup.url.clear();
        lookup.reply.clear();
    }
    stationRefresh = StationRefresh{};
}
