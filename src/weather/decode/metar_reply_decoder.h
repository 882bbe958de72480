#pragma once
// Decoding of the METAR XML replies of the aviation weather data server into the live table and the
// three station tables. Every decoder runs on a worker and fills that worker's draft of its table;
// whoever started the task publishes the draft in one step, so readers never see half a report.
// Every text read from a reply is kept as replyText makes it. A reply nested deeper than
// replyDepthLimit counts as blank. A stop request (taskStopRequested) ends a decode a moment
// after it is asked, with the draft half-written: it is then never to be published.

#include <cstdint>
#include <string>

struct SettingsValues;
struct WeatherDraft;

// The flags one live weather decode sets beside the live table: the decoding worker's own record,
// seeded with the live weather state's flags and handed over together with the table.
struct LiveDecodeFlags {
    std::uint8_t metarPresent = 0;             // a METAR was decoded for the area
    std::uint8_t thunderstormReported = 0;     // the weather text describes a thunderstorm
    std::uint8_t cumulonimbusFlags[3] = {};    // per cloud layer 00..02
    std::uint8_t toweringCumulusFlags[3] = {}; // per cloud layer 00..02
};

// The METAR step of the live weather decode. liveDraft is the worker's draft of liveWeatherTable,
// settings the copy its task took at the start. Nothing happens while the METAR source setting is
// off or the reply is blank or larger than replySizeLimit; a reply without a report writes at most
// METAR and leaves the flag clear. Once a report is found, the entries a report leaves out when the
// phenomenon is absent (gust, weather with precipitation and runway condition, cloud layers,
// thunderstorm flag) are cleared, so that nothing of the previous area survives in them.
// Returns false when a stop request ended it.
bool decodeLiveMetarStep(const std::string& metarReply, const SettingsValues& settings,
                         WeatherDraft& liveDraft, LiveDecodeFlags& flags);

// The airport lookups' parsers. Each takes the draft of its own station table, empties it (as the
// lookup empties its table) and decodes the reply into it, with TOTALCLOUDSCOVERAGE built from the
// cloud layers; a reply larger than replySizeLimit counts as blank. Returns whether the reply held
// a report (the lookup's present flag). The draft is then the caller's to publish, unless a stop
// request ended the decode (false then, whatever the reply held): the caller sees the request too.
bool parseDepartureMetar(const std::string& reply, const SettingsValues& settings,
                         WeatherDraft& draft);
bool parseArrivalMetar(const std::string& reply, const SettingsValues& settings,
                       WeatherDraft& draft);
bool parseAlternateMetar(const std::string& reply, const SettingsValues& settings,
                         WeatherDraft& draft);
