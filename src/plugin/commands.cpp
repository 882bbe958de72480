/*
 * Creates the plug-in's commands from a table whose row number is also the handler's reference. It
 * also attaches handlers to the pushback planner's start and stop commands, which swap the terrain
 * fog clip scale. onPluginCommand finds the row from the reference and runs its effect on the
 * begin phase only. onPushbackPlannerCommand does the same for the two planner references.
 * removeCommandHandlers unregisters with the same handler, phase flag and reference that
 * createCommands used.
 */
#include "plugin/commands.h"

#include "XPLMUtilities.h"
#include "core/core.h"
#include "engine/engine.h"
#include "plugin/ui_requests.h"
#include "plugin/window_actions.h"
#include "settings/settings.h"
#include "simdata/simdata.h"

#include <cstdint>

namespace {

// One command: its name, its description, and the function run on its begin phase.
struct PluginCommand {
    const char* name;
    const char* description;
    void (*effect)();
};

// The command's reference is its row number.
constexpr PluginCommand pluginCommands[] = {
    {"Cirelumo/turn_on_live_weather", "Turn On Live Weather",
     [] { settingsValues.LiveWeatherSwitch = 1; }},
    {"Cirelumo/turn_off_live_weather", "Turn Off Live Weather",
     [] { settingsValues.LiveWeatherSwitch = 0; }},
    {"Cirelumo/open_interface", "Open The Interface", [] { setMainWindowVisible(true); }},
    {"Cirelumo/close_interface", "Close The Interface", [] { setMainWindowVisible(false); }},
    {"Cirelumo/turn_off_cirelumo", "Turn Off Cirelumo",
     [] { toggleRequest(uiRequests.turnOffRequest); }},
    {"Cirelumo/turn_on_cirelumo", "Turn On Cirelumo",
     [] { toggleRequest(uiRequests.turnOnRequest); }},
    {"Cirelumo/restart_cirelumo", "Restart Cirelumo",
     [] { toggleRequest(uiRequests.restartRequest); }},
};
constexpr int commandCount = static_cast<int>(std::size(pluginCommands));
// The live-weather commands are created and handled before the others.
constexpr int liveWeatherCommandCount = 2;

constexpr const char* pushbackStartCommand = "BetterPushback/start_planner";
constexpr const char* pushbackStopCommand = "BetterPushback/stop_planner";
// These two references need only differ from each other, since the planner commands have their own
// handler.
constexpr std::intptr_t pushbackStartReference = 0;
constexpr std::intptr_t pushbackStopReference = 1;

// Filled by createAndHandle. A null slot was never created and is skipped when handlers are
// removed.
XPLMCommandRef commandRefs[commandCount] = {};
XPLMCommandRef pushbackStart = nullptr;
XPLMCommandRef pushbackStop = nullptr;

// The handler reference carries an integer in a pointer. reinterpret_cast back to intptr_t
// recovers the number.
void* referenceOf(std::intptr_t number) {
    return reinterpret_cast<void*>(number);
}

int onPluginCommand(XPLMCommandRef, XPLMCommandPhase phase, void* reference) noexcept {
    return guardCallback("onPluginCommand", 1, [&] {
        CLM_TRACE("CLM0013S");
        const std::intptr_t number = reinterpret_cast<std::intptr_t>(reference);
        // The continue and end phases do nothing. The range check keeps the index inside the
        // table.
        if (phase == xplm_CommandBegin && number >= 0 && number < commandCount) {
            pluginCommands[number].effect();
        }
        CLM_TRACE("CLM0013E");
        // Returning 1 lets the simulator go on processing the command after this handler.
        return 1;
    });
}

// The planner's start shows the simulator's own fog clip scale; its stop puts back the clouds
// section's value. Each writes only a value that is true to write: the baseline once it has
// been read, the section's value only while the plug-in runs and has applied it.
void onPushbackPlanner(std::intptr_t reference) {
    XPLMDataRef fogClip = datarefHandle(DatarefId::terrain_fog_clip_scale);
    if (fogClip == nullptr) {
        return;
    }
    if (reference == pushbackStartReference) {
        // Before the baseline snapshot has been read, the start writes nothing.
        if (baselineTaken) {
            XPLMSetDataf(fogClip, baselineSnapshot.terrain_fog_clip_scale);
        }
    } else if (reference == pushbackStopReference) {
        // fogClipWritten ensures that fogClipScaleCurrent holds a value the clouds section has
        // applied.
        if (!pluginState.turnedOff && pluginState.pluginReady && engineState.fogClipWritten) {
            XPLMSetDataf(fogClip, engineState.fogClipScaleCurrent);
        }
    }
}

int onPushbackPlannerCommand(XPLMCommandRef, XPLMCommandPhase phase, void* reference) noexcept {
    return guardCallback("onPushbackPlannerCommand", 1, [&] {
        CLM_TRACE("CLM0014S");
        if (phase == xplm_CommandBegin) {
            onPushbackPlanner(reinterpret_cast<std::intptr_t>(reference));
        }
        CLM_TRACE("CLM0014E");
        return 1;
    });
}

// Every command of the range is created before any handler is attached. Each handler gets its row
// number as its reference.
void createAndHandle(int first, int end) {
    for (int i = first; i < end; ++i) {
        commandRefs[i] = XPLMCreateCommand(pluginCommands[i].name, pluginCommands[i].description);
    }
    for (int i = first; i < end; ++i) {
        XPLMRegisterCommandHandler(commandRefs[i], onPluginCommand, 1, referenceOf(i));
    }
}

} // namespace

void createCommands() {
    // Either planner command may be absent. A null result leaves it without a handler.
    pushbackStart = XPLMFindCommand(pushbackStartCommand);
    pushbackStop = XPLMFindCommand(pushbackStopCommand);
    createAndHandle(0, liveWeatherCommandCount);
    // Two passes, so the two live-weather commands exist with their handlers before the other
    // commands are created.
    createAndHandle(liveWeatherCommandCount, commandCount);
    if (pushbackStart) {
        XPLMRegisterCommandHandler(pushbackStart, onPushbackPlannerCommand, 1,
                                   referenceOf(pushbackStartReference));
    }
    if (pushbackStop) {
        XPLMRegisterCommandHandler(pushbackStop, onPushbackPlannerCommand, 1,
                                   referenceOf(pushbackStopReference));
    }
}

void removeCommandHandlers() {
    for (int i = 0; i < commandCount; ++i) {
        if (commandRefs[i]) {
            // The handler, phase flag and reference match the registration, so the simulator can
            // find this handler and remove it.
            XPLMUnregisterCommandHandler(commandRefs[i], onPluginCommand, 1, referenceOf(i));
            // Nulling the slot means a second call does nothing for this command.
            commandRefs[i] = nullptr;
        }
    }
    if (pushbackStart) {
        XPLMUnregisterCommandHandler(pushbackStart, onPushbackPlannerCommand, 1,
                                     referenceOf(pushbackStartReference));
        pushbackStart = nullptr;
    }
    if (pushbackStop) {
        XPLMUnregisterCommandHandler(pushbackStop, onPushbackPlannerCommand, 1,
                                     referenceOf(pushbackStopReference));
        pushbackStop = nullptr;
    }
}
