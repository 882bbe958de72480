#pragma once
// The simulated simulator, in process: tests drive it directly, calling XPLM functions as a
// plug-in would and steering and observing the world from the host side. The simhost executable
// (simhost/main.cpp) is a thin command line over the same calls.
//
// Every function here must be called on the main thread: the thread that last called reset().

#include "XPLMDefs.h"

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace simhost {

// One line of the dataref catalogue (simhost/datarefs.tsv).
struct CatalogueEntry {
    std::string name;
    int types = 0;
    bool writable = false;
    int length = 0; // 0 for a scalar
    std::vector<double> defaults;
};

struct WorldOptions {
    std::string root;         // simulator root; empty: no working-directory change, no Log.txt
    bool chdirToRoot = false; // make the root the working directory, as the simulator does
    double fps = 30;
    // Each frame, once its plug-in time is measured, waits until its wall-clock time at the frame
    // rate (counted from the first frame), so that simulated time keeps the wall clock's pace.
    bool realtime = false;
    std::string airportsFile;              // empty: the navigation database is empty
    std::vector<CatalogueEntry> catalogue; // empty: the built-in simhost/datarefs.tsv
};

// Throws std::runtime_error on a bad root or airport file.
void reset(const WorldOptions& options = {});

// The catalogue built into the host (simhost/datarefs.tsv), and the parser of that format
// (throws std::runtime_error naming the bad line).
const std::vector<CatalogueEntry>& builtInCatalogue();
std::vector<CatalogueEntry> parseCatalogue(const std::string& text);

// ---- Frames and time ----
void runFrame();
void runFrames(std::int64_t count);
void runSeconds(double seconds); // frames until that much simulated time has passed
std::int64_t frameNumber();      // frames run so far; the first frame is 1
double elapsedSeconds();         // since reset, also while paused
void setFps(double fps);         // also sets "sim/time/framerate_period"
double fps();
void setPaused(bool paused); // stops flight time, zulu time and the aircraft, not flight loops
bool paused();
// The simulated system clock that zulu time follows while "sim/time/use_system_time" is 1.
void setSystemClock(double utcSecondsOfDay);

// ---- Datarefs, from the host side (not counted as plug-in reads or writes) ----
bool hasDataref(const std::string& name);
double getValue(const std::string& name, int index = 0);
std::vector<double> getArray(const std::string& name);
// Host-side sets ignore writability and pin derived values (sun pitch, view elevations,
// aircraft weather...) so that the world model stops driving them. Position and time datarefs
// move the model instead. Throws std::invalid_argument for an unknown name or index.
void setValue(const std::string& name, double value, int index = 0);
void setArray(const std::string& name, const std::vector<double>& values, int offset = 0);
struct DatarefCounters {
    std::uint64_t reads = 0;
    std::uint64_t writes = 0;        // writes that took effect
    std::uint64_t ignoredWrites = 0; // read-only, wrong type or not good
    bool found = false;              // a plug-in looked it up
};
DatarefCounters counters(const std::string& name);
void clearCounters();
// Fault injection: retype, make read-only, shorten or remove a simulator dataref.
void redefineDataref(const std::string& name, int types, bool writable, int length);
void removeDataref(const std::string& name);
// Names of the datarefs plug-ins registered with accessors.
std::vector<std::string> ownDatarefs();
// Every plug-in write, when enabled (off by default: it grows every frame).
struct DatarefWrite {
    std::int64_t frame;
    std::string name;
    int offset;
    std::vector<double> values;
};
void enableWriteLog(bool on);
std::vector<DatarefWrite> writeLog();

// ---- Aircraft ----
struct AircraftState {
    double lat = 47.458056;
    double lon = 8.548056;
    double elevationM = 1000;
    double groundspeedKts = 0;
    double trackDeg = 0;
    double verticalSpeedFpm = 0;
    double groundElevationM = 432;
};
void setAircraft(const AircraftState& state);
AircraftState aircraft();
// Whether the aircraft weather follows the region weather every frame (on by default).
void setWeatherFollowsRegion(bool on);

// ---- Commands ----
bool commandExists(const std::string& name);
// A command that some other plug-in would provide (e.g. "BetterPushback/start_planner").
void addFakeCommand(const std::string& name, const std::string& description = "");
// Run as the simulator would on a key press; false when there is no such command.
bool commandOnce(const std::string& name);
bool commandBegin(const std::string& name);
bool commandEnd(const std::string& name);
std::uint64_t commandRuns(const std::string& name); // begin phases so far
std::vector<std::string> createdCommands();         // created by plug-ins

// ---- Menus ----
// Path from the menu bar, e.g. {"Plugins", "Cirelumo", "Settings"}; false when it is not there.
bool clickMenu(const std::vector<std::string>& path);
std::vector<std::vector<std::string>> menuItems();

// ---- Navigation ----
void loadAirports(const std::string& jsonFile); // throws std::runtime_error
std::size_t airportCount();
// When XPLMFindNavAid was called, in seconds since reset, in call order.
const std::vector<double>& navigationSearches();

// ---- Plug-ins ----
// Loads, starts and enables a plug-in as the simulator does. On failure returns 0 and sets error
// to one line saying why.
XPLMPluginID loadPlugin(const std::string& path, std::string& error);
bool disablePlugin(XPLMPluginID id);
bool enablePlugin(XPLMPluginID id);
// Sends a message from the simulator to every enabled plug-in; 109 (entered VR) first sets
// "sim/graphics/VR/enabled" to 1, 110 (exiting VR) clears it after the message.
void sendMessage(int message, void* param = nullptr);
// Disables, stops and unloads every plug-in; records which flight loops were still registered.
void unloadPlugins();
struct PluginInfo {
    XPLMPluginID id;
    std::string path, name, signature, description;
    bool started, enabled;
};
std::vector<PluginInfo> plugins();

struct FlightLoopInfo {
    std::string callback; // "callback" (registered) or "created"
    std::string registeredDuring;
    bool registered;
    bool registeredAtEnd; // still registered when the plug-ins were unloaded
    std::uint64_t calls;
    XPLMPluginID owner;
};
std::vector<FlightLoopInfo> flightLoops();

// ---- Log, errors, threads ----
std::vector<std::string> logLines(); // what plug-ins wrote with XPLMDebugString, by line
// Host-side faults seen during the run: exceptions escaping plug-in code, failed scenario steps.
std::vector<std::string> errors();
// SDK calls made off the main thread, per function.
std::map<std::string, std::uint64_t> offThreadCalls();
// The worker threads of the process: those, other than the main thread, the caller and the
// runtime's own (a sanitizer's), that carry the program's name, as a thread started by a plug-in
// (or by a worker of it) does, and the kept workers of a plug-in's pool, named "... idle" between
// tasks, while they are awake. The host's own threads and those of the libraries that keep
// threads carry names of their own.
std::size_t workerThreads();
// Waits, in wall time, until no worker thread is left; false when one still ran at the bound.
bool waitForWorkers(double boundSeconds);

// ---- Scenarios ----
// A scenario is a JSON object: {"aircraft": {...}, "events": [{"at": SECONDS, ACTION: VALUE}]}.
// Every member other than "events" is an action applied at once (before a plug-in loads); each
// event fires on the first frame at or after its time. Throws ScenarioError when malformed.
struct ScenarioError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
void startScenario(const nlohmann::json& scenario);
void startScenarioFile(const std::string& path);
std::size_t scenarioEventsRun();

// ---- Trace ----
// One CSV row per frame: frame, time, then each traced dataref (arrays as name[i]); the name
// "frame_time_us" traces the frame's time in plug-in code.
void startTrace(const std::vector<std::string>& names, const std::string& csvPath);
// Closes the file; returns the traced names that never existed.
std::vector<std::string> finishTrace();

// ---- Frame time ----
// Wall time spent in plug-in code during each frame: flight loops, window and input callbacks,
// command and menu handlers, dataref accessors and entry points called while a frame runs.
// Nested calls (a handler run by a command the flight loop issued) count once.
std::vector<double> frameTimesUs(); // one per frame run, the first frame first
struct FrameTimeSummary {
    std::int64_t frames = 0;
    double medianUs = 0; // nearest rank
    double p99Us = 0;    // nearest rank
    double maxUs = 0;
    std::int64_t maxFrame = 0; // the first frame with the maximum; 0 without frames
};
FrameTimeSummary frameTimeSummary();

// ---- Weather web services ----
// A loopback HTTP server answering the METAR, forecast and elevation requests from a folder of
// replies (see README.md). It runs on its own threads; the calls below are main-thread calls.
// Starting it sets CIRELUMO_METAR_SERVER and CIRELUMO_FORECAST_SERVER to its base URL
// ("http://127.0.0.1:PORT") for plug-ins loaded afterwards; stopping it, or reset(), puts the
// previous values back. Starting it again replaces the running one.
std::string startWeatherService(const std::string& folder); // the base URL; throws runtime_error
void stopWeatherService();       // ends stalled answers at once and joins the server's threads
std::string weatherServiceUrl(); // empty while not started

// How the service answers from now on; requests already being answered keep their behaviour.
struct WeatherServiceBehaviour {
    enum class Mode {
        Normal,       // the reply files
        Down,         // connections are refused
        Status,       // `status` with `body` (text/html)
        Stall,        // the normal answer after `stallSeconds` of wall time
        Truncate,     // the normal headers, then `bytes` of the body and the connection closed
        Redirect,     // 302 to the same path and query under "/moved", which answers normally
        RedirectTo,   // 302 to `location`, for every path
        RedirectLoop, // 302 to the very URL asked for, for ever
        Garbage       // `bytes` random bytes with status 200
    };
    Mode mode = Mode::Normal;
    int status = 0;
    std::string body;
    std::string location;
    double stallSeconds = 0;
    std::size_t bytes = 0;
};
void setWeatherServiceBehaviour(const WeatherServiceBehaviour& behaviour);

struct WeatherRequest {
    std::int64_t frame = 0; // the frame during which the request arrived (0 before the first)
    double time = 0;        // simulated seconds since the start at that frame
    std::string path;       // as requested, before any percent-decoding
    std::string query;      // the raw query, without "?"
    int status = 0;         // as sent; 503 for a stall the service ended by stopping
    std::size_t bytes = 0;  // body bytes handed to the connection
    double durationMs = 0;  // wall time from the request's arrival until its last bytes went out
    std::string behaviour;  // "normal", "status", "stall", "truncate", "redirect", "loop",
                            // "garbage"
};
std::vector<WeatherRequest> weatherRequests(); // in the order they were answered
int stalledWeatherRequests();                  // requests held in a stall right now

// ---- Report ----
nlohmann::json report();

// ---- Extending the host ----
// Later modules (windows, OpenGL drawing, input, screenshots, the weather web server) plug in
// here from installHostModules() (simhost/modules.cpp). Hooks registered there stay for the
// process; hooks added later (by a test) are dropped by the next reset().
enum class FramePhase {
    Start,       // after time and the aircraft advanced, before scenario events
    FlightLoops, // after scenario events, right before the flight loops
    AfterLoops,  // after the flight loops
    Draw,        // the drawing phase (windows)
    End          // the frame is complete (screenshots, trace rows)
};
void addFrameHook(FramePhase phase, std::function<void()> hook);
void addResetHook(std::function<void()> hook); // runs at every reset(), after the world is fresh
// Runs before the message goes to the plug-ins (before = true) and after (before = false).
void addMessageHook(std::function<void(int message, bool before)> hook);

// A scenario action: the parser checks the event's value when the scenario is read and returns
// what to do when the event fires; it throws ScenarioError for a malformed value.
using ScenarioAction = std::function<void()>;
using ScenarioActionParser = std::function<ScenarioAction(const nlohmann::json& value)>;
void registerScenarioAction(const std::string& key, ScenarioActionParser parser);
// While a scenario is read: the folder of its file (the working directory for a scenario given in
// memory), against which parsers resolve relative paths, and whether the member being parsed is
// applied before the flight rather than an event.
struct ScenarioParsing {
    std::string directory;
    bool beforeFlight = false;
};
const ScenarioParsing& scenarioParsing();

// A top-level member of the report JSON, computed when the report is made.
void registerReportSection(const std::string& key, std::function<nlohmann::json()> section);

// A command-line option of the simhost executable ("--screenshots DIR").
struct CommandLineOption {
    std::string name; // without the leading dashes
    bool takesValue = true;
    std::string help;
    std::function<void(const std::string& value)> apply; // throws std::runtime_error if bad
};
void registerCommandLineOption(const CommandLineOption& option);

} // namespace simhost
