// weather-replay: decodes a recorded METAR reply with the plug-in's own decoders, as the live
// weather download or an airport lookup would, and prints the resulting table as JSON.
//
//   weather-replay --metar FILE
//       the live table's METAR step
//   weather-replay --station departure|arrival|alternate --metar FILE
//       a station table
//   --settings FILE
//       decode with the settings of a settings file (else the factory settings, METAR source on)
//
// Errors print one line on stderr and exit non-zero: 2 for the command line, 1 for the input.

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <pugixml.hpp>
#include <sstream>
#include <string>

#include "replay_options.h"
#include "replay_settings.h"
#include "settings/settings.h"
#include "table_json.h"
#include "weather/decode/decode.h"
#include "weather/store/weather_store.h"

namespace {

constexpr int usageFailure = 2;
constexpr int inputFailure = 1;

int fail(int status, const std::string& message) {
    std::cerr << "weather-replay: " << message << '\n';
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

// The decoders walk whatever a broken reply parses into; a replay says that it is broken.
bool isWellFormedXml(const std::string& text, std::string& problem) {
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_string(text.c_str());
    if (result) {
        return true;
    }
    problem = std::string(result.description()) + " at byte " + std::to_string(result.offset);
    return false;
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
    std::string reply;
    if (!readWholeFile(options->metarFile, reply)) {
        return fail(inputFailure, "cannot read " + options->metarFile);
    }
    std::string problem;
    if (!isWellFormedXml(reply, problem)) {
        return fail(inputFailure,
                    options->metarFile + " is not a well-formed XML reply: " + problem);
    }

    const SettingsValues settings = settingsValues;
    WeatherDraft draft;
    if (options->station.empty()) {
        takeWeatherDraft(liveWeatherTable, draft);
        LiveDecodeFlags flags;
        decodeLiveMetarStep(reply, settings, draft, flags);
    } else if (options->station == "departure") {
        parseDepartureMetar(reply, settings, draft);
    } else if (options->station == "arrival") {
        parseArrivalMetar(reply, settings, draft);
    } else {
        parseAlternateMetar(reply, settings, draft);
    }
    std::cout << weatherDraftAsJson(draft) << '\n';
    std::cout.flush();
    if (!std::cout) {
        return fail(inputFailure, "cannot write the table");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return replay(argc, argv);
    } catch (const std::exception& exception) {
        return fail(inputFailure, exception.what());
    }
}
