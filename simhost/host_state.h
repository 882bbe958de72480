#pragma once
// The simulated simulator's state: one World per run, reset whole between tests.
// Internal to simhost; tests and tools use simhost.h.

#include "XPLMDataAccess.h"
#include "XPLMMenus.h"
#include "XPLMProcessing.h"
#include "XPLMUtilities.h"
#include "simhost.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace simhost {

// The plug-in id under which in-process callers (tests) act.
constexpr XPLMPluginID inProcessPluginId = 1;

// A dataref record. Records are never freed, so a handle stays valid for the life of the process;
// a record that is not published (removed, or its accessor unregistered) is simply not found.
struct Dataref {
    std::uint32_t magic = 0;
    std::string name;
    int types = 0;
    bool writable = false;
    int length = 0;         // 0 for a scalar
    bool published = false; // findable by name
    bool fromCatalogue = false;
    bool pinned = false;           // set from the host side: the world model no longer drives it
    bool derived = false;          // the world model computes it every frame
    std::function<void()> onWrite; // the world model's reaction to a write (teleport, new time)
    std::vector<double> values;    // size max(1, length)
    // Own datarefs of a plug-in.
    bool accessor = false;
    XPLMPluginID owner = 0;
    XPLMGetDatai_f getInt = nullptr;
    XPLMSetDatai_f setInt = nullptr;
    XPLMGetDataf_f getFloat = nullptr;
    XPLMSetDataf_f setFloat = nullptr;
    XPLMGetDatad_f getDouble = nullptr;
    XPLMSetDatad_f setDouble = nullptr;
    XPLMGetDatavi_f getIntArray = nullptr;
    XPLMSetDatavi_f setIntArray = nullptr;
    XPLMGetDatavf_f getFloatArray = nullptr;
    XPLMSetDatavf_f setFloatArray = nullptr;
    XPLMGetDatab_f getBytes = nullptr;
    XPLMSetDatab_f setBytes = nullptr;
    void* readRefcon = nullptr;
    void* writeRefcon = nullptr;
    // What plug-ins did with it.
    bool found = false;
    std::uint64_t reads = 0;
    std::uint64_t writes = 0;
    std::uint64_t ignoredWrites = 0;
    std::int64_t lastWriteFrame = -1;
    std::vector<double> lastKnown; // an own dataref's value when its plug-in went away
};
constexpr std::uint32_t datarefMagic = 0x44524546; // "DREF"

struct FlightLoop {
    std::uint32_t magic = 0;
    int serial = 0;
    bool created = false; // XPLMCreateFlightLoop (else XPLMRegisterFlightLoopCallback)
    XPLMFlightLoopPhaseType phase = xplm_FlightLoop_Phase_AfterFlightModel;
    XPLMFlightLoop_f callback = nullptr;
    void* refcon = nullptr;
    XPLMPluginID owner = 0;
    std::string registeredDuring;
    std::int64_t registeredFrame = 0;
    bool alive = true;
    bool addedThisFrame = false; // registered during the running dispatch
    bool stoppedThisFrame = false;
    // Schedule: inactive, due at a frame, or due at a time.
    enum class Due { Never, Frame, Time } due = Due::Never;
    std::int64_t dueFrame = 0;
    double dueTime = 0;
    double lastCallTime = 0;
    std::uint64_t calls = 0;
    bool registeredAtEnd = false;
    bool leftAfterStop = false; // its plug-in's XPluginStop left it registered
};
constexpr std::uint32_t flightLoopMagic = 0x464C4F50; // "FLOP"

struct CommandHandler {
    XPLMCommandCallback_f callback = nullptr;
    bool before = true;
    void* refcon = nullptr;
    XPLMPluginID owner = 0;
};

struct Command {
    std::uint32_t magic = 0;
    std::string name;
    std::string description;
    bool createdByPlugin = false;
    XPLMPluginID creator = 0;
    std::function<void(XPLMCommandPhase)> simAction; // the simulator's own handling, if any
    std::vector<CommandHandler> handlers;
    bool held = false;
    std::uint64_t runs = 0;
};
constexpr std::uint32_t commandMagic = 0x434D4E44; // "CMND"

struct Menu;
struct MenuItem {
    std::string name;
    bool separator = false;
    void* itemRef = nullptr;
    Command* command = nullptr;
    Menu* submenu = nullptr;
    XPLMMenuCheck check = xplm_Menu_NoCheck;
    bool enabled = true;
    XPLMPluginID owner = 0;
};
struct Menu {
    std::uint32_t magic = 0;
    std::string name;
    Menu* parent = nullptr;
    XPLMMenuHandler_f handler = nullptr;
    void* menuRef = nullptr;
    XPLMPluginID owner = 0;
    bool alive = true;
    std::vector<MenuItem> items;
};
constexpr std::uint32_t menuMagic = 0x4D454E55; // "MENU"

struct Airport {
    std::string id;
    std::string name;
    float lat = 0;
    float lon = 0;
    float elevationM = 0;
};

using PluginStartFn = int (*)(char*, char*, char*);
using PluginVoidFn = void (*)();
using PluginEnableFn = int (*)();
using PluginMessageFn = void (*)(XPLMPluginID, int, void*);

struct Plugin {
    XPLMPluginID id = 0;
    std::string path;
    void* library = nullptr;
    PluginStartFn start = nullptr;
    PluginEnableFn enable = nullptr;
    PluginVoidFn disable = nullptr;
    PluginVoidFn stop = nullptr;
    PluginMessageFn message = nullptr;
    std::string name, signature, description;
    bool started = false;
    bool enabled = false;
    bool stopped = false;
    std::map<std::string, bool> features;
};

struct WriteRecord {
    std::int64_t frame;
    std::string name;
    int offset;
    std::vector<double> values;
};

// Everything one simulated flight holds.
struct World {
    WorldOptions options;
    // Datarefs (the records themselves outlive the world, see Dataref).
    bool writeLogEnabled = false;
    std::vector<WriteRecord> writeLog;
    // Time.
    std::int64_t frame = 0;
    double elapsed = 0; // seconds since the start of the run; runs on while paused
    double fps = 30;
    bool paused = false;
    // Real time: when the frame under way may end; unset until the first frame.
    std::optional<std::chrono::steady_clock::time_point> frameDue;
    double systemClockUtc = 0; // seconds of the day on the simulated system clock
    double flightTime = 0;     // double shadows of float datarefs, so that long runs stay exact
    double zulu = 0;
    // Aircraft.
    double refLat = 0, refLon = 0; // local coordinates' reference point
    double groundspeed = 0;        // m/s
    double track = 0;              // degrees true
    double verticalSpeed = 0;      // m/s
    double groundElevation = 0;    // m
    bool weatherFollowsRegion = true;
    // Flight loops in registration order; frozen while a dispatch runs.
    std::vector<FlightLoop*> flightLoops;
    bool dispatching = false;
    int nextFlightLoopSerial = 1;
    // Commands and menus.
    std::vector<Command*> commands;
    std::unordered_map<std::string, Command*> commandsByName;
    std::vector<Command*> heldCommands;
    Menu* pluginsMenu = nullptr;
    Menu* aircraftMenu = nullptr;
    std::vector<Menu*> menus;
    // Navigation.
    std::vector<Airport> airports;
    std::vector<double> navigationSearches; // elapsed seconds of each XPLMFindNavAid
    // Plug-ins.
    std::vector<std::unique_ptr<Plugin>> plugins;
    XPLMPluginID currentPlugin = inProcessPluginId;
    std::string currentEntryPoint; // non-empty inside an XPlugin* call
    // Log.
    std::vector<std::string> log; // lines written with XPLMDebugString
    std::string pendingLogLine;
    std::vector<std::string> errors;
    std::string logPath;
    std::vector<std::vector<std::string>> menuItemsAtEnd; // when the plug-ins were unloaded
    bool unloaded = false;
    nlohmann::json leftAfterStop = nlohmann::json::object(); // per plug-in signature
    std::vector<std::string> ownDatarefNames;                // registered by plug-ins, in order
    std::string systemPath; // absolute root with a trailing "/"; empty without a root
};

World& world();

// Dataref helpers shared by the host's modules.
Dataref* findRecord(const std::string& name);
Dataref* catalogueRef(const char* name); // a record the model drives; never null after reset
double modelGet(const Dataref* ref, int index = 0);
void modelSet(Dataref* ref, double value, int index = 0); // skipped while the record is pinned
void storeValue(Dataref& ref, int index, double value);   // rounds to the dataref's type
void resetDatarefs(const std::vector<CatalogueEntry>& catalogue);
void resetFlightLoops();
void resetCommands();
void resetMenus();
void resetNavigation(const WorldOptions& options);
void resetPlugins();
void resetTime();
void resetAircraft();
void resetWeather();
void advanceTime(double dt);
void advanceAircraft(double dt);
void updateWeather();
void dispatchFlightLoops();
void continueHeldCommands();
void runCommand(Command* command, XPLMCommandPhase phase);
void hostLog(const std::string& line); // a host line in Log.txt, prefixed "simhost: "
void recordError(const std::string& message);
void releasePlugin(Plugin& plugin); // removes what a stopped plug-in left behind
void snapshotOwnDatarefs(XPLMPluginID id);
void releaseDatarefsOf(XPLMPluginID id);
void releaseFlightLoopsOf(XPLMPluginID id);
void releaseCommandsOf(XPLMPluginID id);
void releaseMenusOf(XPLMPluginID id);
void noteEndOfFlight();
nlohmann::json noteLeftAfterStop(XPLMPluginID id);
int noteFlightLoopsLeftBy(XPLMPluginID id);
int commandHandlersLeftBy(XPLMPluginID id);
int menusLeftBy(XPLMPluginID id);
std::vector<std::string> datarefsLeftBy(XPLMPluginID id);
nlohmann::json touchedDatarefsJson();
nlohmann::json flightLoopsJson();
nlohmann::json commandsJson();
nlohmann::json menuItemsJson();
nlohmann::json offThreadCallsJson();
double readForHost(Dataref& ref, int index);
Plugin* pluginById(XPLMPluginID id);
bool pluginEnabled(XPLMPluginID id);
std::string registrationContext();

// Runs plug-in code as the given plug-in, catching what escapes it.
class AsPlugin {
public:
    explicit AsPlugin(XPLMPluginID id) : saved_(world().currentPlugin) {
        world().currentPlugin = id;
    }
    ~AsPlugin() { world().currentPlugin = saved_; }
    AsPlugin(const AsPlugin&) = delete;
    AsPlugin& operator=(const AsPlugin&) = delete;

private:
    XPLMPluginID saved_;
};

// Adds the wall time of the outermost plug-in call made during a frame to that frame's time
// (frame_time.cpp).
class PluginCodeTimer {
public:
    PluginCodeTimer();
    ~PluginCodeTimer();
    PluginCodeTimer(const PluginCodeTimer&) = delete;
    PluginCodeTimer& operator=(const PluginCodeTimer&) = delete;

private:
    bool entered_;
    bool outermost_;
};

// Calls fn() as plug-in `id`; an exception that escapes plug-in code is recorded as an error.
template <typename Fn> void callPlugin(XPLMPluginID id, const char* what, Fn&& fn) {
    PluginCodeTimer timer;
    AsPlugin as(id);
    try {
        fn();
    } catch (const std::exception& e) {
        recordError(std::string("exception escaped from ") + what + ": " + e.what());
    } catch (...) {
        recordError(std::string("exception escaped from ") + what);
    }
}

// The frame's measured time: started when a frame begins, recorded when it ends.
void beginFrameTime();
void endFrameTime();
double currentFrameTimeUs(); // so far in the running frame

// The thread check: true on the main thread; otherwise counts the call and returns false.
bool onMainThread(const char* function);

// The ids of the process's threads (worker_threads.cpp).
std::set<std::string> threadIds();
// Waits, in wall time, until no thread but those in `before` bears the program's name, as a
// thread a library started does until it has named itself; false when one still did at the bound.
bool waitUntilNamed(const std::set<std::string>& before, double boundSeconds);

} // namespace simhost
