#include "replay_options.h"

#include <string_view>

namespace {

bool isStationName(std::string_view name) {
    return name == "departure" || name == "arrival" || name == "alternate";
}

} // namespace

std::optional<ReplayOptions> parseReplayOptions(int argc, char** argv, std::string& error) {
    ReplayOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        std::string* target = nullptr;
        if (option == "--metar") {
            target = &options.metarFile;
        } else if (option == "--station") {
            target = &options.station;
        } else if (option == "--settings") {
            target = &options.settingsFile;
        } else {
            error = "unknown option '" + std::string(option) + "'; " + replayUsage;
            return std::nullopt;
        }
        if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
            error = std::string(option) + " needs a value; " + replayUsage;
            return std::nullopt;
        }
        *target = argv[++i];
    }
    if (options.metarFile.empty()) {
        error = std::string("no reply given; ") + replayUsage;
        return std::nullopt;
    }
    if (!options.station.empty() && !isStationName(options.station)) {
        error = "unknown station '" + options.station + "'; " + replayUsage;
        return std::nullopt;
    }
    return options;
}
