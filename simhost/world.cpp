// The world's life: reset, the frame, and the hook registries.

#include "hooks.h"
#include "host_state.h"
#include "sim_root.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace simhost {

namespace {

// Points at the World that reset() last built, which the static owner inside reset() holds. It is
// null until the first reset, and every later reset repoints it at a new World.
World* currentWorld = nullptr;

// Keeps, in their order, the entries whose second member is true (the installing flag taken at
// registration). The rest stay in the local list and are destroyed with it when it goes out of
// scope after the swap.
template <typename List> void dropTransient(List& list) {
    List kept;
    for (auto& entry : list) {
        if (entry.second) {
            kept.push_back(std::move(entry));
        }
    }
    list.swap(kept);
}

// Real time: the frame ends no sooner than its wall-clock time at the frame rate. A frame that
// ran late is followed at once, until the flight is back on the clock.
void waitForWallClock(World& w, double frameSeconds) {
    using Clock = std::chrono::steady_clock;
    *w.frameDue +=
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameSeconds));
    // The due time moves on by one fixed step from its last value, not from now, so a late frame
    // is not waited for. At 50 fps (0.02 s a frame), a frame that took 0.05 s leaves the next due
    // times already past, and frames run back to back until one finishes early.
    std::this_thread::sleep_until(*w.frameDue);
}

} // namespace

// The first caller of any accessor gets a world built with reset()'s default options.
World& world() {
    if (!currentWorld) {
        reset();
    }
    return *currentWorld;
}

Hooks& hooks() {
    // A function-local static, so it is built at the first call and outlives every World.
    // Registrations made before the first reset are therefore kept.
    static Hooks instance;
    return instance;
}

void addFrameHook(FramePhase phase, std::function<void()> hook) {
    // Hooks added while the modules are installing are marked permanent; any added later are
    // dropped by the next reset.
    hooks().frame.push_back({phase, std::move(hook), hooks().installing});
}
void addResetHook(std::function<void()> hook) {
    hooks().reset.emplace_back(std::move(hook), hooks().installing);
}
void addMessageHook(std::function<void(int, bool)> hook) {
    hooks().message.emplace_back(std::move(hook), hooks().installing);
}
void registerScenarioAction(const std::string& key, ScenarioActionParser parser) {
    // Registering a key again replaces its parser. A key registered while installing is listed as
    // permanent and survives resets.
    hooks().scenarioActions[key] = std::move(parser);
    if (hooks().installing) {
        hooks().permanentActions.push_back(key);
    }
}
void registerReportSection(const std::string& key, std::function<nlohmann::json()> section) {
    if (hooks().installing) {
        hooks().permanentSections.push_back(key);
    }
    // A section registered again is replaced in place, so it keeps its place in the report order.
    for (auto& entry : hooks().reportSections) {
        if (entry.first == key) {
            entry.second = std::move(section);
            return;
        }
    }
    hooks().reportSections.emplace_back(key, std::move(section));
}
void registerCommandLineOption(const CommandLineOption& option) {
    // Options are appended as given, with no duplicate check, and no reset removes them.
    hooks().commandLineOptions.push_back(option);
}

void runFrameHooks(FramePhase phase) {
    // Index loop: a hook may add hooks.
    for (std::size_t i = 0; i < hooks().frame.size(); ++i) {
        // The size is read again on every pass, so a hook appended during this loop with the same
        // phase runs in this same pass.
        if (hooks().frame[i].phase == phase) {
            hooks().frame[i].fn();
        }
    }
}

void reset(const WorldOptions& options) {
    static std::once_flag installed;
    // Runs only at the first reset of the process. The installing flag is raised around
    // installHostModules so that everything the modules register is permanent. The export table is
    // referenced here so that its functions are linked.
    std::call_once(installed, [] {
        hooks().installing = true;
        installHostModules();
        hooks().installing = false;
        (void)xplmExportTable();
    });
    // Plug-ins of the previous world go first, while their code is still loaded.
    if (currentWorld) {
        // There are no plug-ins to unload before the first world exists.
        unloadPlugins();
    }
    std::vector<Hooks::FrameHook> kept;
    for (auto& hook : hooks().frame) {
        if (hook.permanent) {
            kept.push_back(std::move(hook));
        }
    }
    hooks().frame.swap(kept);
    dropTransient(hooks().reset);
    dropTransient(hooks().message);
    // Actions and sections a test added go too; a module's own stay.
    auto permanent = [](const std::vector<std::string>& keys, const std::string& key) {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    };
    // erase returns the following iterator, so the loop advances only when the key is kept.
    for (auto it = hooks().scenarioActions.begin(); it != hooks().scenarioActions.end();) {
        it = permanent(hooks().permanentActions, it->first) ? std::next(it)
                                                            : hooks().scenarioActions.erase(it);
    }
    auto& sections = hooks().reportSections;
    sections.erase(std::remove_if(sections.begin(), sections.end(),
                                  [&](const auto& s) {
                                      return !permanent(hooks().permanentSections, s.first);
                                  }),
                   sections.end());

    // The negated comparison rejects NaN as well as zero and negative values. By the time it
    // throws, test hooks are already gone and plug-ins unloaded, while currentWorld still points
    // at the old World.
    if (!(options.fps > 0) || !std::isfinite(options.fps)) {
        throw std::runtime_error("frame rate must be a positive number");
    }
    // Datarefs, commands, flight loops and menus are pooled records that outlive the world, so
    // that handles a plug-in cached stay safe to pass after a reset.
    static std::unique_ptr<World> owner;
    // The new World is made before the assignment destroys the previous one.
    owner = std::make_unique<World>();
    currentWorld = owner.get();
    World& w = *currentWorld;
    w.options = options;
    w.fps = options.fps;
    setMainThreadToCurrent();
    clearOffThreadCalls();

    if (!options.root.empty()) {
        prepareSimulatorRoot(options.root);
        // An absolute, normalised path always ending in a slash: "/a/b/../c" becomes "/a/c/".
        w.systemPath = std::filesystem::absolute(options.root).lexically_normal().string();
        if (w.systemPath.empty() || w.systemPath.back() != '/') {
            w.systemPath += '/';
        }
        // The length is checked after the slash is appended, so the slash counts toward the 511.
        if (w.systemPath.size() > 511) {
            throw std::runtime_error("the simulator root path is longer than 511 characters");
        }
        w.logPath = w.systemPath + "Log.txt";
        // chdir takes the root as given; a relative root resolves against the same working
        // directory that absolute() used above.
        if (options.chdirToRoot && chdir(options.root.c_str()) != 0) {
            throw std::runtime_error("cannot enter the simulator root " + options.root);
        }
        truncateLog(w.logPath);
    }

    // An empty catalogue falls back to the built-in one.
    resetDatarefs(options.catalogue.empty() ? builtInCatalogue() : options.catalogue);
    resetTime();
    resetAircraft();
    resetWeather();
    resetFlightLoops();
    resetCommands();
    resetMenus();
    resetNavigation(options);
    resetPlugins();
    // Reset hooks run in registration order, after every subsystem has been rebuilt for the new
    // World.
    for (auto& hook : hooks().reset) {
        hook.first();
    }
}

void runFrame() {
    World& w = world();
    // A call from another thread returns without counting or running a frame.
    if (!onMainThread("simhost::runFrame")) {
        return;
    }
    ++w.frame;
    if (w.options.realtime && !w.frameDue) {
        // The first real-time frame anchors the schedule at the current time.
        w.frameDue = std::chrono::steady_clock::now();
    }
    beginFrameTime();
    // The step is fixed by the frame rate, not by real time: at 60 fps every frame advances about
    // 0.016667 s.
    const double dt = 1.0 / w.fps;
    advanceTime(dt);
    advanceAircraft(dt);
    updateWeather();
    runFrameHooks(FramePhase::Start);
    continueHeldCommands();
    runFrameHooks(FramePhase::FlightLoops);
    dispatchFlightLoops();
    runFrameHooks(FramePhase::AfterLoops);
    runFrameHooks(FramePhase::Draw);
    runFrameHooks(FramePhase::End);
    endFrameTime();
    // After the frame time is taken: the wait is the simulator's, not the plug-in's.
    if (w.options.realtime) {
        waitForWallClock(w, dt);
    }
}

void runFrames(std::int64_t count) {
    // A count of zero or less runs no frame.
    for (std::int64_t i = 0; i < count; ++i) {
        runFrame();
    }
}

void runSeconds(double seconds) {
    // The small margin absorbs rounding in the summed elapsed time. Without it, 60 frames of 1/60
    // s summing to just under 1.0 would make a one-second run take 61 frames. Whole frames are
    // run, so the run overshoots by up to one frame when seconds is not a multiple of the step.
    const double end = world().elapsed + seconds - 1e-9;
    while (world().elapsed < end) {
        runFrame();
    }
}

std::int64_t frameNumber() {
    return world().frame;
}
double elapsedSeconds() {
    return world().elapsed;
}

std::vector<std::string> errors() {
    // Returns a copy. Each reset builds a new World, so errors recorded before a reset are not
    // returned after it.
    return world().errors;
}

void recordError(const std::string& message) {
    world().errors.push_back(message);
    hostLog("error: " + message);
}

} // namespace simhost
