// weather-replay: decodes recorded weather replies with the plug-in's own decoders, as the live
// weather download or an airport lookup would, and prints the resulting table as JSON.
//
//   weather-replay --metar FILE
//       the live table's METAR step
//   weather-replay [--metar FILE] [--forecast FILE] [--elevation FILE]
//                  [--point LAT,LON] [--airport ICAO,LAT,LON]
//       the whole live decode, for the area at the predicted point LAT,LON (default 0,0) whose
//       station is the airport given (default: none, the point itself with no ICAO)
//   weather-replay --station departure|arrival|alternate --metar FILE
//       a station table
//   --settings FILE
//       decode with the settings of a settings file (else the factory settings, METAR source on)
//
// Exit status: 0 decoded; 2 a bad command line; 1 a file that cannot be read (a reply or the
// settings; nothing printed); 3 a reply that is broken or no reply (blank, malformed, cut off,
// too large): the table is printed as the plug-in would decode it, with one line per such reply
// on standard error. Notes that do not change the status (the METAR source switched off, the
// forecast service's error reply) also go to standard error.

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "replay_options.h"
#include "replay_settings.h"
#include "reply_check.h"
#include "settings/settings.h"
#include "table_json.h"
#include "weather/decode/decode.h"
#include "weather/store/weather_store.h"

namespace {

constexpr int usageFailure = 2;
constexpr int inputFailure = 1;
constexpr int brokenReply = 3;

void say(const std::string& message) {
    std::cerr << "weather-replay: " << message << '\n';
}

int fail(int status, const std::string& message) {
    say(message);
    return status;
}

bool readWholeFile(const std::string& path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    std::ostringstream content;
    content << file.rdbuf();
    text = content.str();
    return !file.bad();
}

struct Reply {
    std::string file; // empty: not given
    std::string text;
};

LiveDecodeState replayArea(const ReplayOptions& options) {
    LiveDecodeState state;
    state.predictedLatitude = options.pointLatitude;
    state.predictedLongitude = options.pointLongitude;
    state.stationLatitude = options.pointLatitude;
    state.stationLongitude = options.pointLongitude;
    if (options.airportIcao) {
        state.stationIcao = *options.airportIcao;
        state.stationLatitude = options.airportLatitude;
        state.stationLongitude = options.airportLongitude;
    }
    return state;
}

int replay(int argc, char** argv) {
    std::string error;
    const std::optional<ReplayOptions> options = parseReplayOptions(argc, argv, error);
    if (!options) {
        return fail(usageFailure, error);
    }
    if (options->settingsFile.empty()) {
        useReplayFactorySettings();
    } else if (!loadReplaySettings(options->settingsFile, error)) {
        return fail(inputFailure, error);
    }
    Reply metar{options->metarFile, {}};
    Reply forecast{options->forecastFile, {}};
    Reply elevation{options->elevationFile, {}};
    for (Reply* reply : {&metar, &forecast, &elevation}) {
        if (!reply->file.empty() && !readWholeFile(reply->file, reply->text)) {
            return fail(inputFailure, "cannot read " + reply->file);
        }
    }

    // The decoders take whatever a broken reply parses into; the replay says that it is broken.
    int status = 0;
    const auto complain = [&status](const Reply& reply,
                                    std::optional<std::string> (*check)(const std::string&)) {
        if (reply.file.empty()) {
            return;
        }
        if (const std::optional<std::string> complaint = check(reply.text)) {
            say(reply.file + " " + *complaint);
            status = brokenReply;
        }
    };
    complain(metar, xmlReplyComplaint);
    complain(forecast, jsonReplyComplaint);
    complain(elevation, jsonReplyComplaint);

    const SettingsValues settings = settingsValues;
    const bool liveTable = options->station.empty();
    if (liveTable && !metar.file.empty() && !settings.onControlUseNOAAWhenAvailable) {
        say("note: the settings turn the METAR source off (onControlUseNOAAWhenAvailable 0), so " +
            metar.file + " is not decoded");
    }
    if (!forecast.file.empty()) {
        if (const std::optional<std::string> reason = serviceErrorReason(forecast.text)) {
            say("note: " + forecast.file + " is the forecast service's error reply (" + *reason +
                "): no forecast");
        }
    }

    WeatherDraft draft;
    if (options->wholeLiveDecode()) {
        takeWeatherDraft(liveWeatherTable, draft);
        LiveDecodeState state = replayArea(*options);
        buildLiveWeather(metar.text, forecast.text, elevation.text, settings, draft, state);
    } else if (liveTable) {
        takeWeatherDraft(liveWeatherTable, draft);
        LiveDecodeFlags flags;
        decodeLiveMetarStep(metar.text, settings, draft, flags);
    } else if (options->station == "departure") {
        parseDepartureMetar(metar.text, settings, draft);
    } else if (options->station == "arrival") {
        parseArrivalMetar(metar.text, settings, draft);
    } else {
        parseAlternateMetar(metar.text, settings, draft);
    }
    std::cout << weatherDraftAsJson(draft) << '\n';
    std::cout.flush();
    if (!std::cout) {
        return fail(inputFailure, "cannot write the table");
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return replay(argc, argv);
    } catch (const std::exception& exception) {
        return fail(inputFailure, exception.what());
    }
}
