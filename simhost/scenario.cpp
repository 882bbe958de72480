// Scenarios: a JSON timeline of actions. The core actions live here; later modules register
// theirs (window input, screenshots, web-service behaviour) with registerScenarioAction.

#include "hooks.h"
#include "host_state.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace simhost {

namespace {

// One timed action. at is in seconds of world().elapsed; what is the action key quoted in error
// messages.
struct Event {
    double at;
    std::string what; // for error lines
    ScenarioAction action;
};

// events is sorted by time and next indexes the first event not yet fired. run counts fired
// events, including ones that threw. The reset hook clears all three.
struct ScenarioState {
    std::vector<Event> events;
    std::size_t next = 0;
    std::size_t run = 0;
};
ScenarioState state;
// Visible to parsers through scenarioParsing, and filled only while startScenarioIn reads a
// scenario.
ScenarioParsing parsing;

// Sets what parsers see while one scenario is read, and clears it afterwards.
class ParsingScope {
public:
    // An empty directory means the working directory. If current_path fails, ec is set and the
    // directory becomes empty.
    explicit ParsingScope(const std::string& directory) {
        std::error_code ec;
        parsing.directory = directory.empty() ? fs::current_path(ec).string() : directory;
        parsing.beforeFlight = false;
    }
    // Resets on every exit, including a thrown parse error, so a rejected scenario leaves no
    // directory behind.
    ~ParsingScope() { parsing = ScenarioParsing(); }
    ParsingScope(const ParsingScope&) = delete;
    ParsingScope& operator=(const ParsingScope&) = delete;
};

void startScenarioIn(const nlohmann::json& scenario, const std::string& directory);

// Default stream formatting, e.g. 2.5 gives "2.5".
std::string timeText(double at) {
    std::ostringstream out;
    out << at;
    return out.str();
}

// Rejects non-numbers, NaN and infinities. Integers are accepted and returned as doubles.
double number(const nlohmann::json& value, const std::string& what) {
    if (!value.is_number() || !std::isfinite(value.get<double>())) {
        throw ScenarioError(what + " must be a number");
    }
    return value.get<double>();
}

std::string text(const nlohmann::json& value, const std::string& what) {
    if (!value.is_string() || value.get<std::string>().empty()) {
        throw ScenarioError(what + " must be a non-empty string");
    }
    return value.get<std::string>();
}

// "name" or "name[index]".
std::pair<std::string, int> datarefTarget(const std::string& key) {
    const auto open = key.find('[');
    if (open == std::string::npos) {
        return {key, 0};
    }
    // For "x[]", open is 1 and size is 3, so 3 > 2 catches the empty brackets.
    if (key.back() != ']' || open == 0 || open + 2 > key.size() - 1) {
        throw ScenarioError("bad dataref element '" + key + "'");
    }
    const std::string digits = key.substr(open + 1, key.size() - open - 2);
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 6) {
        throw ScenarioError("bad dataref element '" + key + "'");
    }
    return {key.substr(0, open), std::stoi(digits)};
}

// Names and values are checked at parse time, but whether each dataref exists is checked only when
// the action runs. An element key such as "x[2]" passes 2 as the offset for its values.
ScenarioAction parseSet(const nlohmann::json& value) {
    if (!value.is_object() || value.empty()) {
        throw ScenarioError("\"set\" must be an object of dataref names and values");
    }
    struct Assignment {
        std::string name;
        int offset;
        std::vector<double> values;
    };
    std::vector<Assignment> assignments;
    for (auto it = value.begin(); it != value.end(); ++it) {
        auto [name, offset] = datarefTarget(it.key());
        Assignment a{name, offset, {}};
        if (it->is_array()) {
            for (const auto& v : *it) {
                a.values.push_back(number(v, "a value of " + it.key()));
            }
            if (a.values.empty()) {
                throw ScenarioError("the values of " + it.key() + " are empty");
            }
        } else {
            a.values.push_back(number(*it, "the value of " + it.key()));
        }
        assignments.push_back(std::move(a));
    }
    return [assignments] {
        for (const auto& a : assignments) {
            try {
                setArray(a.name, a.values, a.offset);
            } catch (const std::invalid_argument& e) {
                throw ScenarioError(e.what());
            }
        }
    };
}

// run is commandOnce, commandBegin or commandEnd, chosen at registration. The command's existence
// is checked only when the event fires.
ScenarioAction parseCommand(const nlohmann::json& value, bool (*run)(const std::string&)) {
    const std::string name = text(value, "a command");
    return [name, run] {
        if (!run(name)) {
            throw ScenarioError("no command " + name);
        }
    };
}

// A failed click reports the joined path, e.g. ["Plugins", "A", "B"] becomes "Plugins > A > B".
ScenarioAction parseMenu(const nlohmann::json& value) {
    if (!value.is_array() || value.size() < 2) {
        throw ScenarioError("\"menu\" must be a path of at least two names");
    }
    std::vector<std::string> path;
    for (const auto& item : value) {
        path.push_back(text(item, "a menu name"));
    }
    return [path] {
        if (!clickMenu(path)) {
            std::string joined;
            for (const auto& p : path) {
                joined += (joined.empty() ? "" : " > ") + p;
            }
            throw ScenarioError("no menu item " + joined);
        }
    };
}

// Applies to every loaded plug-in. Stopped ones are refused by enablePlugin, and the results are
// ignored.
ScenarioAction parsePlugin(const nlohmann::json& value) {
    const std::string what = value.is_string() ? value.get<std::string>() : "";
    if (what != "disable" && what != "enable") {
        throw ScenarioError("\"plugin\" must be \"disable\" or \"enable\"");
    }
    return [what] {
        for (const auto& p : plugins()) {
            what == "disable" ? disablePlugin(p.id) : enablePlugin(p.id);
        }
    };
}

// Any integer is accepted; nothing checks that it is a known message.
ScenarioAction parseMessage(const nlohmann::json& value) {
    if (!value.is_number_integer()) {
        throw ScenarioError("\"message\" must be an integer such as 109 or 110");
    }
    const int message = value.get<int>();
    return [message] { sendMessage(message); };
}

// Unknown keys are rejected and only lat is range-checked. At run time the current aircraft state
// is copied and only the given fields replaced, so {"lat": 10} changes only lat.
ScenarioAction parseAircraft(const nlohmann::json& value) {
    if (!value.is_object()) {
        throw ScenarioError("\"aircraft\" must be an object");
    }
    static const char* const keys[] = {"lat",
                                       "lon",
                                       "elevation_m",
                                       "groundspeed_kts",
                                       "track_deg",
                                       "vertical_speed_fpm",
                                       "ground_elevation_m"};
    std::map<std::string, double> fields;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (std::find_if(std::begin(keys), std::end(keys),
                         [&](const char* k) { return it.key() == k; }) == std::end(keys)) {
            throw ScenarioError("unknown aircraft field \"" + it.key() + "\"");
        }
        fields[it.key()] = number(*it, "aircraft " + it.key());
    }
    if (fields.count("lat") && std::fabs(fields["lat"]) > 90) {
        throw ScenarioError("aircraft lat must lie within -90..90");
    }
    return [fields] {
        AircraftState s = aircraft();
        auto take = [&](const char* key, double& field) {
            if (auto it = fields.find(key); it != fields.end()) {
                field = it->second;
            }
        };
        take("lat", s.lat);
        take("lon", s.lon);
        take("elevation_m", s.elevationM);
        take("groundspeed_kts", s.groundspeedKts);
        take("track_deg", s.trackDeg);
        take("vertical_speed_fpm", s.verticalSpeedFpm);
        take("ground_elevation_m", s.groundElevationM);
        setAircraft(s);
    };
}

ScenarioAction parsePause(const nlohmann::json& value) {
    if (!value.is_boolean()) {
        throw ScenarioError("\"pause\" must be true or false");
    }
    const bool on = value.get<bool>();
    return [on] { setPaused(on); };
}

// Zero and negative rates are rejected; NaN and infinity never reach this check.
ScenarioAction parseFps(const nlohmann::json& value) {
    const double rate = number(value, "\"fps\"");
    if (rate <= 0) {
        throw ScenarioError("\"fps\" must be positive");
    }
    return [rate] { setFps(rate); };
}

// An empty list is allowed and makes its action do nothing.
std::vector<std::string> names(const nlohmann::json& value, const char* what) {
    if (!value.is_array()) {
        throw ScenarioError(std::string(what) + " must be a list of names");
    }
    std::vector<std::string> out;
    for (const auto& item : value) {
        out.push_back(text(item, "a name"));
    }
    return out;
}

ScenarioAction parseFakeCommands(const nlohmann::json& value) {
    const auto list = names(value, "\"fake_commands\"");
    return [list] {
        for (const auto& name : list) {
            addFakeCommand(name);
        }
    };
}

ScenarioAction parseRemoveDatarefs(const nlohmann::json& value) {
    const auto list = names(value, "\"remove_datarefs\"");
    return [list] {
        for (const auto& name : list) {
            removeDataref(name);
        }
    };
}

// {"name": {"types": 3, "writable": false, "length": 2}}
ScenarioAction parseRedefineDatarefs(const nlohmann::json& value) {
    if (!value.is_object()) {
        throw ScenarioError("\"redefine_datarefs\" must be an object");
    }
    struct Definition {
        std::string name;
        int types;
        bool writable;
        int length;
    };
    std::vector<Definition> definitions;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!it->is_object() || !it->contains("types")) {
            throw ScenarioError("the definition of " + it.key() + " needs \"types\"");
        }
        const auto& d = *it;
        definitions.push_back(
            {it.key(), static_cast<int>(number(d["types"], "types")), d.value("writable", true),
             static_cast<int>(d.contains("length") ? number(d["length"], "length") : 0)});
    }
    return [definitions] {
        for (const auto& d : definitions) {
            redefineDataref(d.name, d.types, d.writable, d.length);
        }
    };
}

// Dispatches to whatever parser is registered under the key, including those from other modules.
ScenarioAction parseAction(const std::string& key, const nlohmann::json& value) {
    auto it = hooks().scenarioActions.find(key);
    if (it == hooks().scenarioActions.end()) {
        throw ScenarioError("unknown action \"" + key + "\"");
    }
    return it->second(value);
}

// Fires, in order, every event due by the current elapsed time. The 1e-9 margin lets an event at
// 0.3 fire when accumulated time reads 0.29999999999. next advances before the action runs, so a
// throwing event is recorded once and never retried, and later due events still run.
void fireDueEvents() {
    while (state.next < state.events.size() &&
           state.events[state.next].at <= world().elapsed + 1e-9) {
        const Event& event = state.events[state.next++];
        ++state.run;
        try {
            event.action();
        } catch (const std::exception& e) {
            recordError("scenario event at " + timeText(event.at) + " s (" + event.what +
                        "): " + e.what());
        }
    }
}

} // namespace

// Due events fire from the frame-start hook; the reset hook discards the loaded timeline and
// counters.
void installCoreScenarioActions() {
    registerScenarioAction("set", parseSet);
    registerScenarioAction("command",
                           [](const nlohmann::json& v) { return parseCommand(v, commandOnce); });
    registerScenarioAction("command_begin",
                           [](const nlohmann::json& v) { return parseCommand(v, commandBegin); });
    registerScenarioAction("command_end",
                           [](const nlohmann::json& v) { return parseCommand(v, commandEnd); });
    registerScenarioAction("menu", parseMenu);
    registerScenarioAction("plugin", parsePlugin);
    registerScenarioAction("message", parseMessage);
    registerScenarioAction("aircraft", parseAircraft);
    registerScenarioAction("pause", parsePause);
    registerScenarioAction("fps", parseFps);
    registerScenarioAction("fake_commands", parseFakeCommands);
    registerScenarioAction("remove_datarefs", parseRemoveDatarefs);
    registerScenarioAction("redefine_datarefs", parseRedefineDatarefs);
    addFrameHook(FramePhase::Start, fireDueEvents);
    addResetHook([] { state = ScenarioState(); });
}

const ScenarioParsing& scenarioParsing() {
    return parsing;
}

void startScenario(const nlohmann::json& scenario) {
    startScenarioIn(scenario, std::string());
}

namespace {

// Parses every action before running any, so a bad event rejects the scenario before setup changes
// anything. Other top-level keys are setup actions parsed with beforeFlight true; they run in the
// object's key order.
void startScenarioIn(const nlohmann::json& scenario, const std::string& directory) {
    if (!scenario.is_object()) {
        throw ScenarioError("a scenario must be a JSON object");
    }
    ParsingScope scope(directory);
    std::vector<std::pair<std::string, ScenarioAction>> setup;
    std::vector<Event> events;
    parsing.beforeFlight = true;
    for (auto it = scenario.begin(); it != scenario.end(); ++it) {
        if (it.key() == "events") {
            continue;
        }
        setup.emplace_back(it.key(), parseAction(it.key(), *it));
    }
    parsing.beforeFlight = false;
    if (scenario.contains("events")) {
        const auto& list = scenario["events"];
        if (!list.is_array()) {
            throw ScenarioError("\"events\" must be an array");
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto& e = list[i];
            const std::string where = "event " + std::to_string(i + 1);
            if (!e.is_object() || !e.contains("at")) {
                throw ScenarioError(where + " must be an object with \"at\"");
            }
            const double at = number(e["at"], where + ": \"at\"");
            if (at < 0) {
                throw ScenarioError(where + ": \"at\" must not be negative");
            }
            // With "at" present, a size of 2 leaves exactly one action key.
            if (e.size() != 2) {
                throw ScenarioError(where + " must hold exactly one action besides \"at\"");
            }
            for (auto m = e.begin(); m != e.end(); ++m) {
                if (m.key() != "at") {
                    try {
                        events.push_back({at, m.key(), parseAction(m.key(), *m)});
                    } catch (const ScenarioError& err) {
                        throw ScenarioError(where + ": " + err.what());
                    }
                }
            }
        }
    }
    // Stable, so events with equal times keep their file order.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.at < b.at; });
    // A failing setup step aborts the scenario, but earlier steps stay applied and the previous
    // timeline stays in place.
    for (auto& step : setup) {
        try {
            step.second();
        } catch (const std::exception& e) {
            throw ScenarioError("\"" + step.first + "\": " + e.what());
        }
    }
    // run is not cleared, so scenarioEventsRun keeps counting across scenarios until the reset
    // hook runs.
    state.events = std::move(events);
    state.next = 0;
}

} // namespace

// The file's directory becomes the base parsers see. If fs::absolute fails, the path is empty and
// ParsingScope falls back to the working directory.
void startScenarioFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw ScenarioError("cannot read the scenario " + path);
    }
    nlohmann::json scenario;
    try {
        scenario = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw ScenarioError("the scenario " + path + " is not valid JSON: " + e.what());
    }
    try {
        std::error_code ec;
        const fs::path file = fs::absolute(path, ec);
        startScenarioIn(scenario, file.parent_path().string());
    } catch (const ScenarioError& e) {
        throw ScenarioError("the scenario " + path + ": " + e.what());
    }
}

// Counts failed events as well as successful ones.
std::size_t scenarioEventsRun() {
    return state.run;
}

} // namespace simhost
