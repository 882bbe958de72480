// host_probe: a test plug-in that uses each service the simulated simulator offers, as a real
// plug-in would, and writes what it saw to the log and to "probe.txt" in its folder.

#include "XPLMDataAccess.h"
#include "XPLMGraphics.h"
#include "XPLMMenus.h"
#include "XPLMNavigation.h"
#include "XPLMPlugin.h"
#include "XPLMProcessing.h"
#include "XPLMUtilities.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// All the probe's state in one global: handles found or made at start, counts the callbacks bump,
// and one-shot flags for everyFrameLoop's timed steps. XPluginStop writes the report from it and
// then resets it.
struct Probe {
    XPLMDataRef flightTime = nullptr, zulu = nullptr, period = nullptr, lat = nullptr,
                lon = nullptr, localX = nullptr, localY = nullptr, localZ = nullptr,
                cloudCoverage = nullptr, vr = nullptr, fogClip = nullptr;
    XPLMDataRef counterRef = nullptr, framesRef = nullptr;
    XPLMCommandRef hello = nullptr, regen = nullptr;
    XPLMMenuID menu = nullptr;
    XPLMFlightLoopID created = nullptr;
    // Read and written through host_probe/counter; everyFrameLoop also adds each frame's period,
    // so unless set from outside it follows the time flown.
    float counter = 0;
    int frames = 0;
    int helloRuns = 0;
    int regenSeen = 0;
    int createdCalls = 0;
    int secondCalls = 0;
    int onceCalls = 0;
    int lateCalls = 0;
    bool lateRegistered = false;
    bool regenIssued = false;
    bool airportLogged = false;
    std::string systemPath;
};
Probe probe;

void log(const std::string& text) {
    XPLMDebugString(("host_probe: " + text + "\n").c_str());
}

// Data accessor callbacks; the refcon is unused because the state lives in the global probe.
float getCounter(void*) {
    return probe.counter;
}
void setCounter(void*, float value) {
    probe.counter = value;
}
int getFrames(void*) {
    return probe.frames;
}

// Counts only the begin phase, so a held command counts once; returning 1 lets the command go on
// to other handlers.
int helloHandler(XPLMCommandRef, XPLMCommandPhase phase, void*) {
    if (phase == xplm_CommandBegin) {
        ++probe.helloRuns;
        log("hello");
    }
    return 1;
}

// Registered ahead of the simulator's own handling, it only observes the regen commands that reach
// it.
int regenHandler(XPLMCommandRef, XPLMCommandPhase phase, void*) {
    if (phase == xplm_CommandBegin) {
        ++probe.regenSeen;
    }
    return 1;
}

// itemRef is the C string given as the item's reference when it was appended: "Log" for the one
// item that passes one.
void menuHandler(void*, void* itemRef) {
    log(std::string("menu ") + static_cast<const char*>(itemRef));
}

// Returning -1 asks to be called again on the next frame.
float lateLoop(float, float, int, void*) {
    ++probe.lateCalls;
    return -1;
}

// Returning 0 stops it after its first call, so onceCalls should stay at 1.
float onceLoop(float, float, int, void*) {
    ++probe.onceCalls;
    return 0;
}

// Asks to be called again one second later.
float secondLoop(float, float, int, void*) {
    ++probe.secondCalls;
    return 1.0f;
}

// Asks to be called again half a second later.
float createdLoop(float, float, int, void*) {
    ++probe.createdCalls;
    return 0.5f;
}

// Runs every frame; its timed steps at 1, 2 and 3 s of flight time each run once, guarded by the
// probe's flags.
float everyFrameLoop(float, float, int, void*) {
    ++probe.frames;
    const float time = XPLMGetDataf(probe.flightTime);
    probe.counter += XPLMGetDataf(probe.period);
    if (time > 1.0f && !probe.lateRegistered) {
        probe.lateRegistered = true;
        // Registered from inside a running flight loop, so the host must accept a registration
        // made during its own pass.
        XPLMRegisterFlightLoopCallback(lateLoop, -1, nullptr);
    }
    if (time > 2.0f && !probe.regenIssued) {
        probe.regenIssued = true;
        float coverage[3] = {0.25f, 0.5f, 0.75f};
        // Three layers' coverage set, then the regen command issued once; regenHandler counts it
        // on the way.
        XPLMSetDatavf(probe.cloudCoverage, coverage, 0, 3);
        XPLMCommandOnce(probe.regen);
    }
    if (time > 3.0f && !probe.airportLogged) {
        probe.airportLogged = true;
        // XPLMFindNavAid takes float coordinates, so the position's doubles are narrowed first.
        float lat = static_cast<float>(XPLMGetDatad(probe.lat));
        float lon = static_cast<float>(XPLMGetDatad(probe.lon));
        const XPLMNavRef ref =
            XPLMFindNavAid(nullptr, nullptr, &lat, &lon, nullptr, xplm_Nav_Airport);
        char id[32] = {}, name[256] = {};
        float height = 0;
        XPLMGetNavAidInfo(ref, nullptr, nullptr, nullptr, &height, nullptr, nullptr, id, name,
                          nullptr);
        // The id is used only when an airport was found; otherwise "none" is logged.
        log(std::string("nearest airport ") + (ref == XPLM_NAV_NOT_FOUND ? "none" : id));
        double wlat = 0, wlon = 0, walt = 0;
        XPLMLocalToWorld(XPLMGetDatad(probe.localX), XPLMGetDatad(probe.localY),
                         XPLMGetDatad(probe.localZ), &wlat, &wlon, &walt);
        // Local coordinates converted back to world must agree with the position datarefs within
        // 1e-6 degrees.
        const bool consistent = std::fabs(wlat - XPLMGetDatad(probe.lat)) < 1e-6 &&
                                std::fabs(wlon - XPLMGetDatad(probe.lon)) < 1e-6;
        log(std::string("local position ") + (consistent ? "matches" : "differs"));
    }
    return -1;
}

void writeReportFile() {
    // A relative path, resolved against the process's working directory.
    FILE* f = std::fopen("./Resources/plugins/host_probe/probe.txt", "w");
    if (!f) {
        log("cannot write probe.txt");
        return;
    }
    // One key=value line per count; the counts are read while still set, before XPluginStop resets
    // the probe.
    std::fprintf(f, "system_path=%s\nframes=%d\nhello_runs=%d\nregen_seen=%d\n",
                 probe.systemPath.c_str(), probe.frames, probe.helloRuns, probe.regenSeen);
    std::fprintf(f, "created_calls=%d\nsecond_calls=%d\nonce_calls=%d\nlate_calls=%d\n",
                 probe.createdCalls, probe.secondCalls, probe.onceCalls, probe.lateCalls);
    std::fclose(f);
}

} // namespace

PLUGIN_API int XPluginStart(char* outName, char* outSig, char* outDesc) {
    std::strcpy(outName, "Host Probe");
    std::strcpy(outSig, "cirelumo.test.host_probe");
    std::strcpy(outDesc, "Exercises the simulated simulator");
    char path[512] = {};
    // Read before native paths are turned on, so it is recorded in the default path format.
    XPLMGetSystemPath(path);
    probe.systemPath = path;
    XPLMEnableFeature("XPLM_USE_NATIVE_PATHS", 1);
    log("start");
    // Where the simulator's weather services are, as the plug-in finds them at start.
    for (const char* name : {"CIRELUMO_METAR_SERVER", "CIRELUMO_FORECAST_SERVER"}) {
        const char* value = std::getenv(name);
        log(std::string(name) + "=" + (value ? value : "(unset)"));
    }
    // The simulator's OpenGL is current before any plug-in starts; without a context, none.
    log(std::string("OpenGL at start: ") + (glGetString(GL_VERSION) ? "current" : "none"));

    probe.flightTime = XPLMFindDataRef("sim/time/total_flight_time_sec");
    probe.zulu = XPLMFindDataRef("sim/time/zulu_time_sec");
    probe.period = XPLMFindDataRef("sim/time/framerate_period");
    probe.lat = XPLMFindDataRef("sim/flightmodel/position/latitude");
    probe.lon = XPLMFindDataRef("sim/flightmodel/position/longitude");
    probe.localX = XPLMFindDataRef("sim/flightmodel/position/local_x");
    probe.localY = XPLMFindDataRef("sim/flightmodel/position/local_y");
    probe.localZ = XPLMFindDataRef("sim/flightmodel/position/local_z");
    probe.cloudCoverage = XPLMFindDataRef("sim/weather/region/cloud_coverage_percent");
    probe.vr = XPLMFindDataRef("sim/graphics/VR/enabled");
    // Writable float with float read and write callbacks; host_probe/frames below is a read-only
    // int.
    probe.counterRef = XPLMRegisterDataAccessor(
        "host_probe/counter", xplmType_Float, 1, nullptr, nullptr, getCounter, setCounter, nullptr,
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    probe.framesRef = XPLMRegisterDataAccessor(
        "host_probe/frames", xplmType_Int, 0, getFrames, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);

    probe.hello = XPLMCreateCommand("host_probe/say_hello", "Say hello");
    // The 1 places the handler before the command's other handling; the same flag must be given
    // when unregistering.
    XPLMRegisterCommandHandler(probe.hello, helloHandler, 1, nullptr);
    probe.regen = XPLMFindCommand("sim/operation/regen_weather");
    XPLMRegisterCommandHandler(probe.regen, regenHandler, 1, nullptr);

    // An item is appended to the Plugins menu first, and the submenu is attached to it.
    const int item = XPLMAppendMenuItem(XPLMFindPluginsMenu(), "Host Probe", nullptr, 0);
    probe.menu = XPLMCreateMenu("Host Probe", XPLMFindPluginsMenu(), item, menuHandler, nullptr);
    // The item's own name is its reference for menuHandler; const_cast is needed because the API
    // takes a non-const pointer.
    XPLMAppendMenuItem(probe.menu, "Log", const_cast<char*>("Log"), 0);
    XPLMAppendMenuItemWithCommand(probe.menu, "Say hello", probe.hello);

    // Both registered with -1, so each is first called on the next frame.
    XPLMRegisterFlightLoopCallback(everyFrameLoop, -1, nullptr);
    XPLMRegisterFlightLoopCallback(onceLoop, -1, nullptr);
    return 1;
}

PLUGIN_API int XPluginEnable(void) {
    log("enable");
    XPLMRegisterFlightLoopCallback(secondLoop, 1.0f, nullptr);
    // Fields in order: struct size, phase, callback, refcon.
    XPLMCreateFlightLoop_t params = {sizeof(XPLMCreateFlightLoop_t),
                                     xplm_FlightLoop_Phase_BeforeFlightModel, createdLoop, nullptr};
    probe.created = XPLMCreateFlightLoop(&params);
    // Scheduled 0.5 s from now; the final 1 makes the interval relative to the current time.
    XPLMScheduleFlightLoop(probe.created, 0.5f, 1);
    return 1;
}

PLUGIN_API void XPluginDisable(void) {
    log("disable");
    XPLMUnregisterFlightLoopCallback(secondLoop, nullptr);
    XPLMDestroyFlightLoop(probe.created);
    // Nulled so the probe does not keep a destroyed handle.
    probe.created = nullptr;
}

PLUGIN_API void XPluginStop(void) {
    log("stop");
    // Written before anything is unregistered, from the counts as they stand at stop.
    writeReportFile();
    XPLMUnregisterFlightLoopCallback(everyFrameLoop, nullptr);
    XPLMUnregisterFlightLoopCallback(lateLoop, nullptr);
    XPLMUnregisterFlightLoopCallback(onceLoop, nullptr);
    XPLMUnregisterCommandHandler(probe.hello, helloHandler, 1, nullptr);
    XPLMUnregisterCommandHandler(probe.regen, regenHandler, 1, nullptr);
    XPLMUnregisterDataAccessor(probe.counterRef);
    XPLMUnregisterDataAccessor(probe.framesRef);
    XPLMDestroyMenu(probe.menu);
    // Back to defaults, so a later start begins with zero counts and cleared flags.
    probe = Probe();
}

// Every message is logged with its sender and the VR dataref's value at the time.
PLUGIN_API void XPluginReceiveMessage(XPLMPluginID inFrom, int inMessage, void*) {
    log("message " + std::to_string(inMessage) + " from " + std::to_string(inFrom) +
        " vr=" + std::to_string(XPLMGetDatai(probe.vr)));
}
