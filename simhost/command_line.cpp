// The simhost command line: load one plug-in into a fresh simulator root, fly it for a while
// under an optional scenario, and write the report and the trace.

#include "command_line.h"
#include "hooks.h"
#include "host_state.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace simhost {

namespace {

// Separates usage mistakes (exit 2, usage text printed) from other failures (exit 1). An empty
// message means help was asked for, which exits 0.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Arguments {
    std::string root, plugin, scenario, report, traceOut, airports;
    std::vector<std::string> trace;
    double seconds = 60;
    // -1 means --frames was not given, so the run is timed by --seconds.
    std::int64_t frames = -1;
    double fps = 30;
    bool realtime = false;
    std::vector<std::pair<const CommandLineOption*, std::string>> moduleOptions;
};

const char* const usageText =
    "usage: simhost --root DIR --plugin PATH [--seconds S | --frames N] [--fps F] [--realtime]\n"
    "               [--scenario FILE.json] [--report FILE.json]\n"
    "               [--trace NAME[,NAME...] --trace-out FILE.csv] [--airports FILE.json]";

// "0", "-1", "5s" and "nan" are rejected, while "2.5" is accepted. For --frames the value is then
// truncated, so "2.5" runs 2 frames.
double positiveNumber(const std::string& option, const std::string& value) {
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    if (value.empty() || *end != '\0' || !std::isfinite(v) || v <= 0) {
        throw UsageError("--" + option + " needs a positive number, not '" + value + "'");
    }
    return v;
}

std::string absolute(const std::string& path) {
    // An empty path stays empty, so an option that was not given is still seen as unset after the
    // paths are made absolute.
    return path.empty() ? path : fs::absolute(path).lexically_normal().string();
}

// Options a module registered are matched before the built-in names, and when two modules share a
// name the last one registered wins. A repeated built-in option keeps its last value.
Arguments parse(int argc, char** argv) {
    Arguments a;
    bool sawSeconds = false;
    std::string traceList;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            throw UsageError("");
        }
        if (arg.rfind("--", 0) != 0) {
            throw UsageError("unexpected argument '" + arg + "'");
        }
        const std::string name = arg.substr(2);
        const CommandLineOption* module = nullptr;
        for (const auto& option : hooks().commandLineOptions) {
            if (option.name == name) {
                module = &option;
            }
        }
        // Every built-in option except --realtime takes the next argument as its value, even when
        // that argument starts with "--".
        const bool takesValue = module ? module->takesValue : name != "realtime";
        std::string value;
        if (takesValue) {
            if (i + 1 >= argc) {
                throw UsageError(arg + " needs a value");
            }
            value = argv[++i];
        }
        if (module) {
            a.moduleOptions.emplace_back(module, value);
        } else if (name == "root") {
            a.root = value;
        } else if (name == "plugin") {
            a.plugin = value;
        } else if (name == "seconds") {
            a.seconds = positiveNumber(name, value);
            sawSeconds = true;
        } else if (name == "frames") {
            a.frames = static_cast<std::int64_t>(positiveNumber(name, value));
        } else if (name == "fps") {
            a.fps = positiveNumber(name, value);
        } else if (name == "realtime") {
            a.realtime = true;
        } else if (name == "scenario") {
            a.scenario = value;
        } else if (name == "report") {
            a.report = value;
        } else if (name == "trace") {
            traceList = value;
        } else if (name == "trace-out") {
            a.traceOut = value;
        } else if (name == "airports") {
            a.airports = value;
        } else {
            throw UsageError("unknown option " + arg);
        }
    }
    if (a.root.empty() || a.plugin.empty()) {
        throw UsageError("--root and --plugin are required");
    }
    // --seconds has a default of 60, so a flag records whether it was actually given.
    if (sawSeconds && a.frames >= 0) {
        throw UsageError("give --seconds or --frames, not both");
    }
    // Empty names are dropped, so "a,,b," traces a and b.
    std::istringstream list(traceList);
    for (std::string name; std::getline(list, name, ',');) {
        if (!name.empty()) {
            a.trace.push_back(name);
        }
    }
    // Either both are given or neither is; a list of only commas counts as no trace.
    if (a.trace.empty() != a.traceOut.empty()) {
        throw UsageError("--trace and --trace-out go together");
    }
    // Paths are taken from where simhost was started, before it enters the simulator root.
    for (std::string* path :
         {&a.root, &a.plugin, &a.scenario, &a.report, &a.traceOut, &a.airports}) {
        *path = absolute(*path);
    }
    return a;
}

// An empty path means no report was asked for. A failure to create the directory is ignored here
// and surfaces when the file cannot be opened.
void writeReport(const std::string& path) {
    if (path.empty()) {
        return;
    }
    const fs::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
    }
    // Written beside the target and renamed over it, so a reader never sees half a report.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << report().dump(2) << '\n';
        if (!out) {
            throw std::runtime_error("cannot write the report " + path);
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        throw std::runtime_error("cannot write the report " + path + ": " + ec.message());
    }
}

int fail(const std::string& message) {
    std::cerr << "simhost: error: " << message << '\n';
    return 1;
}

} // namespace

int runCommandLine(int argc, char** argv, const std::string& defaultAirports) {
    // A second reset below rebuilds the world with the real root once the arguments are known.
    reset(); // installs the modules, whose options the parser must know
    Arguments args;
    try {
        args = parse(argc, argv);
    } catch (const UsageError& e) {
        if (*e.what()) {
            std::cerr << "simhost: error: " << e.what() << '\n';
        }
        std::cerr << usageText << '\n';
        for (const auto& option : hooks().commandLineOptions) {
            std::cerr << "  --" << option.name << (option.takesValue ? " VALUE" : "") << "  "
                      << option.help << '\n';
        }
        // Help (an empty message) exits 0; any other usage error exits 2.
        return *e.what() ? 2 : 0;
    }

    std::string airports = args.airports;
    // The default list is used only when that file exists; an explicit --airports path is passed
    // on without this check.
    if (airports.empty() && !defaultAirports.empty() && fs::exists(defaultAirports)) {
        airports = defaultAirports;
    }
    try {
        WorldOptions options;
        options.root = args.root;
        options.chdirToRoot = true;
        options.fps = args.fps;
        options.realtime = args.realtime;
        options.airportsFile = airports;
        reset(options);
        if (airports.empty()) {
            hostLog("warning: no airport list, the navigation database is empty");
        }
        // Applied only after the world for this flight has been reset, and before the scenario
        // starts and the plug-in loads.
        for (const auto& [option, value] : args.moduleOptions) {
            option->apply(value);
        }
        if (!args.scenario.empty()) {
            startScenarioFile(args.scenario);
        }
    } catch (const std::exception& e) {
        return fail(e.what());
    }

    std::string loadError;
    // The report is still written on a load failure. Its own error is swallowed so that only the
    // load error is printed.
    if (!loadPlugin(args.plugin, loadError)) {
        try {
            writeReport(args.report);
        } catch (const std::exception&) {
            // The load error is the one line worth printing.
        }
        return fail(loadError);
    }

    int status = 0;
    try {
        if (!args.trace.empty()) {
            startTrace(args.trace, args.traceOut);
        }
        // --frames, when given, takes precedence over the seconds default.
        if (args.frames >= 0) {
            runFrames(args.frames);
        } else {
            runSeconds(args.seconds);
        }
        unloadPlugins();
        // Stalled answers end now, so the flight ends promptly and their lines reach the report.
        stopWeatherService();
        for (const auto& name : finishTrace()) {
            std::cerr << "simhost: warning: traced dataref " << name << " never existed\n";
        }
        writeReport(args.report);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    // Each error collected during the flight is printed on its own line, and any one of them makes
    // the exit status 1.
    for (const auto& error : errors()) {
        status = fail(error);
    }
    return status;
}

} // namespace simhost
