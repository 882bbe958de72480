// Commands: the simulator's own, those plug-ins create, and the handlers around them.
// Handlers run in registration order, "before" handlers first; one returning 0 stops the rest,
// the simulator's own handling included.

#include "host_state.h"

#include <algorithm>
#include <deque>

namespace simhost {

namespace {

// A deque never moves its elements on emplace_back, so pointers in world().commands, in
// commandsByName and held by plug-ins stay valid as commands are added.
std::deque<Command>& pool() {
    static std::deque<Command> commands; // never freed: a cached command ref stays safe to pass
    return commands;
}

Command* fromRef(XPLMCommandRef ref) {
    auto* command = static_cast<Command*>(ref);
    // A null ref, or one whose record lacks commandMagic, gives nullptr, and the XPLM entry points
    // below then do nothing.
    return command && command->magic == commandMagic ? command : nullptr;
}

Command& addCommand(const std::string& name, const std::string& description) {
    World& w = world();
    // A name already in the current world returns its command unchanged; the new description is
    // not applied.
    if (auto it = w.commandsByName.find(name); it != w.commandsByName.end()) {
        return *it->second;
    }
    // Reuse the record a previous world had under this name, so old refs reach the new command.
    Command* command = nullptr;
    // A record from an earlier world has already been cleared by resetCommands, so only its name
    // and address carry over.
    for (Command& old : pool()) {
        if (old.name == name) {
            command = &old;
            break;
        }
    }
    if (!command) {
        pool().emplace_back();
        command = &pool().back();
        command->magic = commandMagic;
        command->name = name;
    }
    command->description = description;
    w.commands.push_back(command);
    w.commandsByName[name] = command;
    return *command;
}

Command* byName(const std::string& name) {
    // Looks only at the current world; pool records of earlier worlds that were not added again
    // are not found.
    auto it = world().commandsByName.find(name);
    return it == world().commandsByName.end() ? nullptr : it->second;
}

// Runs one phase through the handlers; false when a handler stopped it.
bool runHandlers(Command& command, XPLMCommandPhase phase, bool before) {
    // A copy: a handler may register or unregister handlers.
    const std::vector<CommandHandler> handlers = command.handlers;
    for (const CommandHandler& h : handlers) {
        // Only handlers of the requested side run, and those of disabled plug-ins are skipped.
        if (h.before != before || !pluginEnabled(h.owner)) {
            continue;
        }
        // Starts at 1, so the phase goes on if the callback is never reached.
        int goOn = 1;
        callPlugin(h.owner, "a command handler",
                   [&] { goOn = h.callback(&command, phase, h.refcon); });
        if (!goOn) {
            return false;
        }
    }
    return true;
}

} // namespace

// Runs are counted on Begin only, so commandOnce adds one. A before-handler returning 0 skips both
// the simulator action and every after-handler. The after-handlers' return values are ignored.
void runCommand(Command* command, XPLMCommandPhase phase) {
    if (phase == xplm_CommandBegin) {
        ++command->runs;
    }
    if (!runHandlers(*command, phase, true)) {
        return;
    }
    if (command->simAction) {
        command->simAction(phase);
    }
    runHandlers(*command, phase, false);
}

void continueHeldCommands() {
    // A copy, because a handler may call commandEnd. The held flag is checked again so that a
    // command released earlier in this pass gets no Continue.
    const std::vector<Command*> held = world().heldCommands;
    for (Command* command : held) {
        if (command->held) {
            runCommand(command, xplm_CommandContinue);
        }
    }
}

// Clears per-world state on every pooled record, including those of earlier worlds; name,
// description and creator are kept. The simulator's own commands are then added back with fresh
// actions.
void resetCommands() {
    for (Command& command : pool()) {
        command.handlers.clear();
        command.held = false;
        command.runs = 0;
        command.createdByPlugin = false;
        command.simAction = nullptr;
    }
    // The simulator's commands that plug-ins use.
    addCommand("sim/operation/regen_weather", "Regenerate weather.").simAction =
        [](XPLMCommandPhase phase) {
            if (phase == xplm_CommandBegin) {
                hostLog("weather regenerated");
            }
        };
    addCommand("sim/operation/pause_toggle", "Toggle pause.").simAction =
        [](XPLMCommandPhase phase) {
            if (phase == xplm_CommandBegin) {
                setPaused(!paused());
            }
        };
}

// Removes only handlers on the current world's commands; records of earlier worlds are not
// touched.
void releaseCommandsOf(XPLMPluginID id) {
    for (Command* command : world().commands) {
        auto& h = command->handlers;
        h.erase(std::remove_if(h.begin(), h.end(),
                               [id](const CommandHandler& x) { return x.owner == id; }),
                h.end());
    }
}

// Counts handlers the plug-in still owns in the current world, and gives 0 right after
// releaseCommandsOf(id).
int commandHandlersLeftBy(XPLMPluginID id) {
    int left = 0;
    for (const Command* command : world().commands) {
        for (const CommandHandler& h : command->handlers) {
            left += h.owner == id ? 1 : 0;
        }
    }
    return left;
}

bool commandExists(const std::string& name) {
    return byName(name) != nullptr;
}

void addFakeCommand(const std::string& name, const std::string& description) {
    addCommand(name, description);
}

// Sends Begin then End with no Continue in between and does not touch the held state, so a held
// command receives an extra Begin and End.
bool commandOnce(const std::string& name) {
    Command* command = byName(name);
    if (!command) {
        return false;
    }
    runCommand(command, xplm_CommandBegin);
    runCommand(command, xplm_CommandEnd);
    return true;
}

// Beginning a command that is already held does nothing but still returns true; false means only
// that the name is unknown.
bool commandBegin(const std::string& name) {
    Command* command = byName(name);
    if (!command) {
        return false;
    }
    if (!command->held) {
        command->held = true;
        world().heldCommands.push_back(command);
        runCommand(command, xplm_CommandBegin);
    }
    return true;
}

// Ending a command that is not held does nothing; only a held command gets its End phase and
// leaves heldCommands.
bool commandEnd(const std::string& name) {
    Command* command = byName(name);
    if (!command) {
        return false;
    }
    if (command->held) {
        command->held = false;
        auto& held = world().heldCommands;
        held.erase(std::remove(held.begin(), held.end(), command), held.end());
        runCommand(command, xplm_CommandEnd);
    }
    return true;
}

// Gives 0 for an unknown name as well as for a command that never ran.
std::uint64_t commandRuns(const std::string& name) {
    Command* command = byName(name);
    return command ? command->runs : 0;
}

std::vector<std::string> createdCommands() {
    std::vector<std::string> names;
    for (const Command* command : world().commands) {
        if (command->createdByPlugin) {
            names.push_back(command->name);
        }
    }
    return names;
}

// "run" lists only commands that ran at least once, with their Begin counts. "created" lists only
// plug-in-made commands, in the order the world added them.
nlohmann::json commandsJson() {
    nlohmann::json run = nlohmann::json::object();
    for (const Command* command : world().commands) {
        if (command->runs) {
            run[command->name] = command->runs;
        }
    }
    return {{"created", createdCommands()}, {"run", run}};
}

} // namespace simhost

using namespace simhost;

XPLM_API XPLMCommandRef XPLMFindCommand(const char* inName) {
    // Returns null off the main thread and for a null name.
    if (!onMainThread("XPLMFindCommand") || !inName) {
        return nullptr;
    }
    return byName(inName);
}

XPLM_API XPLMCommandRef XPLMCreateCommand(const char* inName, const char* inDescription) {
    if (!onMainThread("XPLMCreateCommand") || !inName || !*inName) {
        return nullptr;
    }
    // An existing command is returned without being marked as created, so creating a simulator
    // command's name does not list it under "created".
    if (Command* existing = byName(inName)) {
        return existing;
    }
    Command& command = addCommand(inName, inDescription ? inDescription : "");
    command.createdByPlugin = true;
    command.creator = world().currentPlugin;
    return &command;
}

XPLM_API void XPLMCommandBegin(XPLMCommandRef inCommand) {
    if (!onMainThread("XPLMCommandBegin")) {
        return;
    }
    if (Command* command = fromRef(inCommand)) {
        // Goes through the name so that plug-in calls share the held bookkeeping of commandBegin.
        commandBegin(command->name);
    }
}

XPLM_API void XPLMCommandEnd(XPLMCommandRef inCommand) {
    if (!onMainThread("XPLMCommandEnd")) {
        return;
    }
    if (Command* command = fromRef(inCommand)) {
        commandEnd(command->name);
    }
}

XPLM_API void XPLMCommandOnce(XPLMCommandRef inCommand) {
    if (!onMainThread("XPLMCommandOnce")) {
        return;
    }
    if (Command* command = fromRef(inCommand)) {
        commandOnce(command->name);
    }
}

XPLM_API void XPLMRegisterCommandHandler(XPLMCommandRef inComand, XPLMCommandCallback_f inHandler,
                                         int inBefore, void* inRefcon) {
    if (!onMainThread("XPLMRegisterCommandHandler")) {
        return;
    }
    Command* command = fromRef(inComand);
    if (command && inHandler) {
        // The current plug-in becomes the owner, which ties the handler to pluginEnabled and
        // releaseCommandsOf. The same handler registered twice runs twice.
        command->handlers.push_back({inHandler, inBefore != 0, inRefcon, world().currentPlugin});
    }
}

XPLM_API void XPLMUnregisterCommandHandler(XPLMCommandRef inComand, XPLMCommandCallback_f inHandler,
                                           int inBefore, void* inRefcon) {
    if (!onMainThread("XPLMUnregisterCommandHandler")) {
        return;
    }
    if (Command* command = fromRef(inComand)) {
        auto& h = command->handlers;
        // Removes only the first handler matching callback, side and refcon; the owner is not part
        // of the match.
        auto it = std::find_if(h.begin(), h.end(), [&](const CommandHandler& x) {
            return x.callback == inHandler && x.before == (inBefore != 0) && x.refcon == inRefcon;
        });
        if (it != h.end()) {
            h.erase(it);
        }
    }
}
