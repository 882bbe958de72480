// Flight loops, both registration styles, with the SDK's scheduling rules: a negative interval
// counts frames, a positive one seconds, 0 stops the loop. Registrations and schedule changes made
// during a frame take effect from the next frame; a loop unregistered, destroyed or stopped during
// a frame is not called again, not even later in the same frame.

#include "host_state.h"

#include <cmath>
#include <deque>

namespace simhost {

namespace {

// A deque never moves existing elements when appending. The pointers kept in the world's list, and
// the ids handed to plug-ins, therefore stay valid.
std::deque<FlightLoop>& pool() {
    static std::deque<FlightLoop> loops; // never freed: a stale id stays safe to pass
    return loops;
}

// A destroyed loop fails here, so destroying or scheduling a stale id does nothing.
FlightLoop* loopFromId(XPLMFlightLoopID id) {
    auto* loop = static_cast<FlightLoop*>(id);
    return loop && loop->magic == flightLoopMagic && loop->alive ? loop : nullptr;
}

// Searches only callback-style loops and matches on both callback and refcon. The first live match
// wins.
FlightLoop* findRegistered(XPLMFlightLoop_f callback, void* refcon) {
    for (FlightLoop* loop : world().flightLoops) {
        if (loop->alive && !loop->created && loop->callback == callback && loop->refcon == refcon) {
            return loop;
        }
    }
    return nullptr;
}

// Schedules the next call relative to now (or, for seconds, to the last call).
void schedule(FlightLoop& loop, float interval, bool relativeToNow) {
    const World& w = world();
    // NaN and 0 both stop the loop.
    if (std::isnan(interval) || interval == 0.0f) {
        loop.due = FlightLoop::Due::Never;
    } else if (interval < 0) {
        // Frame counts are rounded with a minimum of 1. An interval of -2.4 gives 2 frames and
        // -0.3 gives 1. The 1e15 cap keeps the conversion to int64 from overflowing.
        const double frames = std::fmax(1.0, std::round(-static_cast<double>(interval)));
        loop.due = FlightLoop::Due::Frame;
        loop.dueFrame = w.frame + static_cast<std::int64_t>(std::fmin(frames, 1e15));
    } else {
        loop.due = FlightLoop::Due::Time;
        // When not relative to now, seconds count from the last call: last call 10.0, interval 0.5
        // and now 10.2 give a due time of 10.5.
        loop.dueTime = (relativeToNow ? w.elapsed : loop.lastCallTime) + interval;
    }
}

// Starting lastCallTime at now makes the first call's elapsed time measure from registration. The
// loop is appended to the world's list, behind the count the current dispatch iterates.
FlightLoop& newLoop(bool created, XPLMFlightLoop_f callback, void* refcon) {
    World& w = world();
    pool().emplace_back();
    FlightLoop& loop = pool().back();
    loop.magic = flightLoopMagic;
    loop.serial = w.nextFlightLoopSerial++;
    loop.created = created;
    loop.callback = callback;
    loop.refcon = refcon;
    loop.owner = w.currentPlugin;
    loop.registeredDuring = registrationContext();
    loop.registeredFrame = w.frame;
    loop.lastCallTime = w.elapsed;
    w.flightLoops.push_back(&loop);
    return loop;
}

bool isDue(const FlightLoop& loop) {
    const World& w = world();
    switch (loop.due) {
    case FlightLoop::Due::Frame:
        return w.frame >= loop.dueFrame;
    case FlightLoop::Due::Time:
        // The small tolerance keeps rounding error from pushing a loop whose due time equals the
        // current time into the next frame.
        return w.elapsed + 1e-9 >= loop.dueTime;
    case FlightLoop::Due::Never:
        break;
    }
    return false;
}

// lastCallTime is updated before the callback runs, so a schedule not relative to now made inside
// the callback counts from this call.
void callLoop(FlightLoop& loop) {
    World& w = world();
    const float sinceLastCall = static_cast<float>(w.elapsed - loop.lastCallTime);
    const float sinceLastLoop = static_cast<float>(1.0 / w.fps);
    loop.lastCallTime = w.elapsed;
    ++loop.calls;
    float next = 0;
    callPlugin(loop.owner, "a flight loop", [&] {
        next = loop.callback(sinceLastCall, sinceLastLoop, static_cast<int>(w.frame), loop.refcon);
    });
    // The callback's return value replaces any interval the loop set for itself during the call. A
    // loop killed during its own call is not rescheduled.
    if (loop.alive) {
        schedule(loop, next, true);
    }
}

} // namespace

// Inside an entry point this is its name; outside one it is the frame number as text, which
// flightLoopsJson turns back into a number.
std::string registrationContext() {
    const World& w = world();
    return w.currentEntryPoint.empty() ? std::to_string(w.frame) : w.currentEntryPoint;
}

// Every loop ever created is marked dead, in all worlds, so old ids fail loopFromId.
void resetFlightLoops() {
    for (FlightLoop& loop : pool()) {
        loop.alive = false;
    }
}

void dispatchFlightLoops() {
    World& w = world();
    w.dispatching = true;
    // Loops registered during this dispatch are appended past `count` and wait for next frame.
    const std::size_t count = w.flightLoops.size();
    // Pass 0 runs only created loops in the before-flight-model phase; pass 1 runs the rest,
    // including every callback-style loop.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < count; ++i) {
            FlightLoop& loop = *w.flightLoops[i];
            const bool beforeFlightModel =
                loop.created && loop.phase == xplm_FlightLoop_Phase_BeforeFlightModel;
            // Liveness and dueness are checked right before each call. A loop killed or
            // rescheduled by an earlier callback in this frame is skipped, and a disabled owner's
            // loop is skipped but keeps its schedule.
            if (beforeFlightModel != (pass == 0) || !loop.alive || !isDue(loop) ||
                !pluginEnabled(loop.owner)) {
                continue;
            }
            callLoop(loop);
        }
    }
    w.dispatching = false;
}

void releaseFlightLoopsOf(XPLMPluginID id) {
    for (FlightLoop* loop : world().flightLoops) {
        if (loop->owner == id) {
            loop->alive = false;
        }
    }
}

// Records which loops were still alive when the flight ended, together with the menu items at that
// moment, for the later reports.
void noteEndOfFlight() {
    World& w = world();
    for (FlightLoop* loop : w.flightLoops) {
        loop->registeredAtEnd = loop->alive;
    }
    w.menuItemsAtEnd = menuItems();
    w.unloaded = true;
}

// Flags and counts the plug-in's loops still alive after it was stopped.
int noteFlightLoopsLeftBy(XPLMPluginID id) {
    int left = 0;
    for (FlightLoop* loop : world().flightLoops) {
        if (loop->owner == id && loop->alive) {
            loop->leftAfterStop = true;
            ++left;
        }
    }
    return left;
}

std::vector<FlightLoopInfo> flightLoops() {
    std::vector<FlightLoopInfo> out;
    for (const FlightLoop* loop : world().flightLoops) {
        out.push_back({loop->created ? "created" : "callback", loop->registeredDuring, loop->alive,
                       loop->registeredAtEnd, loop->calls, loop->owner});
    }
    return out;
}

nlohmann::json flightLoopsJson() {
    nlohmann::json out = nlohmann::json::array();
    for (const FlightLoop* loop : world().flightLoops) {
        nlohmann::json during;
        // An all-digit context is a frame number and becomes a JSON number ("42" becomes 42);
        // anything else, including an empty string, stays text.
        if (!loop->registeredDuring.empty() &&
            loop->registeredDuring.find_first_not_of("0123456789") == std::string::npos) {
            during = std::stoll(loop->registeredDuring);
        } else {
            during = loop->registeredDuring;
        }
        out.push_back({{"style", loop->created ? "created" : "callback"},
                       {"registered_during", during},
                       {"still_registered", loop->registeredAtEnd},
                       {"registered_after_stop", loop->leftAfterStop || loop->alive},
                       {"calls", loop->calls}});
    }
    return out;
}

} // namespace simhost

using namespace simhost;

XPLM_API float XPLMGetElapsedTime(void) {
    if (!onMainThread("XPLMGetElapsedTime")) {
        return 0;
    }
    return static_cast<float>(world().elapsed);
}

XPLM_API int XPLMGetCycleNumber(void) {
    if (!onMainThread("XPLMGetCycleNumber")) {
        return 0;
    }
    // The 64-bit frame counter is truncated to int.
    return static_cast<int>(world().frame);
}

XPLM_API void XPLMRegisterFlightLoopCallback(XPLMFlightLoop_f inFlightLoop, float inInterval,
                                             void* inRefcon) {
    if (!onMainThread("XPLMRegisterFlightLoopCallback") || !inFlightLoop) {
        return;
    }
    // A duplicate is only warned about, and a second loop is created.
    if (findRegistered(inFlightLoop, inRefcon)) {
        hostLog("warning: a flight loop was registered twice; it will run twice per frame");
    }
    FlightLoop& loop = newLoop(false, inFlightLoop, inRefcon);
    schedule(loop, inInterval, true);
}

XPLM_API void XPLMUnregisterFlightLoopCallback(XPLMFlightLoop_f inFlightLoop, void* inRefcon) {
    if (!onMainThread("XPLMUnregisterFlightLoopCallback")) {
        return;
    }
    // Only the first matching loop dies; a duplicate registration keeps running.
    if (FlightLoop* loop = findRegistered(inFlightLoop, inRefcon)) {
        loop->alive = false;
    }
}

XPLM_API void XPLMSetFlightLoopCallbackInterval(XPLMFlightLoop_f inFlightLoop, float inInterval,
                                                int inRelativeToNow, void* inRefcon) {
    if (!onMainThread("XPLMSetFlightLoopCallbackInterval")) {
        return;
    }
    if (FlightLoop* loop = findRegistered(inFlightLoop, inRefcon)) {
        schedule(*loop, inInterval, inRelativeToNow != 0);
    }
}

XPLM_API XPLMFlightLoopID XPLMCreateFlightLoop(XPLMCreateFlightLoop_t* inParams) {
    // A structSize smaller than this struct is refused. A created loop gets no schedule here and
    // waits for XPLMScheduleFlightLoop.
    if (!onMainThread("XPLMCreateFlightLoop") || !inParams || !inParams->callbackFunc ||
        inParams->structSize < static_cast<int>(sizeof(XPLMCreateFlightLoop_t))) {
        return nullptr;
    }
    FlightLoop& loop = newLoop(true, inParams->callbackFunc, inParams->refcon);
    loop.phase = inParams->phase;
    return &loop;
}

XPLM_API void XPLMDestroyFlightLoop(XPLMFlightLoopID inFlightLoopID) {
    if (!onMainThread("XPLMDestroyFlightLoop")) {
        return;
    }
    // The loop's memory is kept, so its id stays safe to pass afterwards.
    if (FlightLoop* loop = loopFromId(inFlightLoopID)) {
        loop->alive = false;
    }
}

XPLM_API void XPLMScheduleFlightLoop(XPLMFlightLoopID inFlightLoopID, float inInterval,
                                     int inRelativeToNow) {
    if (!onMainThread("XPLMScheduleFlightLoop")) {
        return;
    }
    if (FlightLoop* loop = loopFromId(inFlightLoopID)) {
        schedule(*loop, inInterval, inRelativeToNow != 0);
    }
}
