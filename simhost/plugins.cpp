// Plug-ins: loading a .xpl the way the simulator does, its lifecycle and messages, and the
// utilities every plug-in uses (log, system path, features).

#include "hooks.h"
#include "host_state.h"
#include "sim_root.h"
#include "window_state.h"

#include "XPLMPlugin.h"

#include <cstring>
#include <dlfcn.h>

namespace simhost {

namespace {

const char* const knownFeatures[] = {"XPLM_USE_NATIVE_PATHS", "XPLM_USE_NATIVE_WIDGET_WINDOWS",
                                     "XPLM_WANTS_REFLECTIONS", "XPLM_WANTS_DATAREF_NOTIFICATIONS"};

bool isKnownFeature(const char* name) {
    if (!name) {
        return false;
    }
    for (const char* known : knownFeatures) {
        if (std::strcmp(known, name) == 0) {
            return true;
        }
    }
    return false;
}

// Runs one entry point of a plug-in, recording its name for the registrations it makes.
template <typename Fn> void entryPoint(Plugin& plugin, const char* name, Fn&& fn) {
    World& w = world();
    // Saves and restores the previous name instead of clearing it, so an entry point reached while
    // another is running hands the outer name back once it returns normally.
    const std::string saved = w.currentEntryPoint;
    w.currentEntryPoint = name;
    callPlugin(plugin.id, name, fn);
    w.currentEntryPoint = saved;
}

// dlsym yields null for a symbol the library does not export, and loadPlugin treats that null as a
// missing entry point.
template <typename T> T symbol(void* library, const char* name) {
    return reinterpret_cast<T>(dlsym(library, name));
}

// Does nothing when no dataref "sim/graphics/VR/enabled" is registered, so VR messages still reach
// plug-ins without it.
void setVr(int on) {
    if (Dataref* vr = findRecord("sim/graphics/VR/enabled")) {
        storeValue(*vr, 0, on);
    }
}

} // namespace

// Linear search over loaded plug-ins; null for an unknown id. The simulator and in-process ids
// never match, because loaded ids start above inProcessPluginId.
Plugin* pluginById(XPLMPluginID id) {
    for (auto& plugin : world().plugins) {
        if (plugin->id == id) {
            return plugin.get();
        }
    }
    return nullptr;
}

// The simulator and the in-process code always count as enabled. Any other id needs a loaded
// record whose enabled flag is set, which releasePlugin clears.
bool pluginEnabled(XPLMPluginID id) {
    if (id == XPLM_PLUGIN_XPLANE || id == inProcessPluginId) {
        return true;
    }
    const Plugin* plugin = pluginById(id);
    return plugin && plugin->enabled;
}

// Drops every record and makes the in-process id current again; no plug-in entry point is called
// here.
void resetPlugins() {
    World& w = world();
    w.plugins.clear();
    w.currentPlugin = inProcessPluginId;
    w.currentEntryPoint.clear();
}

// The "simhost: " prefix sets host lines apart from plug-in text. Lines go only to the log file,
// never into world().log, so logLines does not return them.
void hostLog(const std::string& line) {
    appendLog(world().logPath, "simhost: " + line + "\n");
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Sanitizer builds keep an unloaded plug-in mapped: the leak check at exit walks every thread's
// TLS and can crash on a module already gone, and reports stay able to name the plug-in's frames.
constexpr int keepMappedFlag = RTLD_NODELETE;
#else
constexpr int keepMappedFlag = 0;
#endif

// Returns the new plug-in's id, or 0 with error filled in when the library will not open, lacks an
// entry point, or XPluginStart returns 0. A plug-in that starts is enabled at once.
XPLMPluginID loadPlugin(const std::string& path, std::string& error) {
    World& w = world();
    // RTLD_NOW resolves every import at load, so an unresolved one fails here instead of mid-run.
    // RTLD_LOCAL keeps the plug-in's own symbols out of later symbol lookups.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | keepMappedFlag);
    if (!library) {
        const char* why = dlerror();
        error = "cannot load plug-in " + path + ": " + (why ? why : "unknown error");
        return 0;
    }
    auto plugin = std::make_unique<Plugin>();
    plugin->path = path;
    plugin->library = library;
    plugin->start = symbol<PluginStartFn>(library, "XPluginStart");
    plugin->enable = symbol<PluginEnableFn>(library, "XPluginEnable");
    plugin->disable = symbol<PluginVoidFn>(library, "XPluginDisable");
    plugin->stop = symbol<PluginVoidFn>(library, "XPluginStop");
    plugin->message = symbol<PluginMessageFn>(library, "XPluginReceiveMessage");
    // Names the first absent entry point in this order. All five are required.
    const char* missing = !plugin->start     ? "XPluginStart"
                          : !plugin->enable  ? "XPluginEnable"
                          : !plugin->disable ? "XPluginDisable"
                          : !plugin->stop    ? "XPluginStop"
                          : !plugin->message ? "XPluginReceiveMessage"
                                             : nullptr;
    if (missing) {
        dlclose(library);
        error = "plug-in " + path + " has no entry point " + missing;
        return 0;
    }
    // Ids follow load order. If inProcessPluginId were 1, the first plug-in gets 2 and the second
    // 3. A failed start keeps its slot, so ids stay unique until resetPlugins.
    plugin->id = static_cast<XPLMPluginID>(w.plugins.size()) + inProcessPluginId + 1;
    Plugin& p = *plugin;
    // Stored before XPluginStart runs, so pluginById finds the plug-in while its start code
    // registers things.
    w.plugins.push_back(std::move(plugin));
    setMainThreadToCurrent();

    char name[256] = {}, signature[256] = {}, description[256] = {};
    int started = 0;
    entryPoint(p, "XPluginStart", [&] { started = p.start(name, signature, description); });
    name[255] = signature[255] = description[255] = '\0';
    p.name = name;
    p.signature = signature;
    p.description = description;
    // The failed plug-in stays in world().plugins, released and marked stopped. unloadPlugins then
    // skips it and it never becomes enabled again.
    if (!started) {
        releasePlugin(p);
        error = "plug-in " + path + " did not start (XPluginStart returned 0)";
        return 0;
    }
    p.started = true;
    hostLog("loaded " + path + " (" + p.signature + ")");
    // A refusal to enable is only logged; the id is still returned.
    enablePlugin(p.id);
    return p.id;
}

// Fails for unknown, never-started or stopped plug-ins. An already enabled plug-in returns true
// without XPluginEnable running a second time.
bool enablePlugin(XPLMPluginID id) {
    Plugin* plugin = pluginById(id);
    if (!plugin || !plugin->started || plugin->stopped) {
        return false;
    }
    if (!plugin->enabled) {
        int enabled = 0;
        // The plug-in counts as enabled while XPluginEnable runs, as its callbacks may fire.
        plugin->enabled = true;
        entryPoint(*plugin, "XPluginEnable", [&] { enabled = plugin->enable(); });
        plugin->enabled = enabled != 0;
        if (!plugin->enabled) {
            hostLog("plug-in " + plugin->signature + " refused to enable");
        }
    }
    return plugin->enabled;
}

// Fails for unknown or already disabled plug-ins, so XPluginDisable never runs twice without an
// enable in between.
bool disablePlugin(XPLMPluginID id) {
    Plugin* plugin = pluginById(id);
    if (!plugin || !plugin->enabled) {
        return false;
    }
    entryPoint(*plugin, "XPluginDisable", [&] { plugin->disable(); });
    plugin->enabled = false;
    return true;
}

// Message hooks run before delivery (true) and after it (false). The VR dataref is set before
// "entered VR" is delivered and cleared only after "exiting VR", so plug-ins read VR as on during
// both messages. Only enabled plug-ins receive it, with XPLM_PLUGIN_XPLANE as sender.
void sendMessage(int message, void* param) {
    for (auto& hook : hooks().message) {
        hook.first(message, true);
    }
    if (message == XPLM_MSG_ENTERED_VR) {
        setVr(1);
    }
    for (auto& plugin : world().plugins) {
        if (plugin->enabled) {
            Plugin& p = *plugin;
            entryPoint(p, "XPluginReceiveMessage",
                       [&] { p.message(XPLM_PLUGIN_XPLANE, message, param); });
        }
    }
    if (message == XPLM_MSG_EXITING_VR) {
        setVr(0);
    }
    for (auto& hook : hooks().message) {
        hook.first(message, false);
    }
}

// Registrations are dropped before dlclose because their callbacks point into the library. Nulling
// library makes a second call skip dlclose.
void releasePlugin(Plugin& plugin) {
    releaseFlightLoopsOf(plugin.id);
    releaseCommandsOf(plugin.id);
    releaseMenusOf(plugin.id);
    releaseDatarefsOf(plugin.id);
    releaseWindowsOf(plugin.id);
    plugin.enabled = false;
    plugin.stopped = true;
    if (plugin.library) {
        dlclose(plugin.library);
        plugin.library = nullptr;
    }
}

// What a plug-in's XPluginStop left registered: callbacks into a library about to be unloaded.
nlohmann::json noteLeftAfterStop(XPLMPluginID id) {
    return {{"flight_loops", noteFlightLoopsLeftBy(id)},
            {"command_handlers", commandHandlersLeftBy(id)},
            {"menus", menusLeftBy(id)},
            {"datarefs", datarefsLeftBy(id)}};
}

// Works in reverse load order. Each plug-in has its datarefs snapshotted, then is disabled,
// stopped and has its leftovers recorded before release. Plug-ins already stopped are skipped.
void unloadPlugins() {
    World& w = world();
    noteEndOfFlight();
    for (auto it = w.plugins.rbegin(); it != w.plugins.rend(); ++it) {
        Plugin& p = **it;
        if (p.stopped) {
            continue;
        }
        snapshotOwnDatarefs(p.id);
        disablePlugin(p.id);
        entryPoint(p, "XPluginStop", [&] { p.stop(); });
        // Keyed by signature, or by path when the signature is empty. Two plug-ins with one
        // signature keep only the later-stopped one's entry.
        w.leftAfterStop[p.signature.empty() ? p.path : p.signature] = noteLeftAfterStop(p.id);
        releasePlugin(p);
    }
}

std::vector<PluginInfo> plugins() {
    std::vector<PluginInfo> out;
    for (const auto& p : world().plugins) {
        out.push_back(
            {p->id, p->path, p->name, p->signature, p->description, p->started, p->enabled});
    }
    return out;
}

// Returns a copy. Text after the last newline is added as a final line.
std::vector<std::string> logLines() {
    std::vector<std::string> lines = world().log;
    if (!world().pendingLogLine.empty()) {
        lines.push_back(world().pendingLogLine);
    }
    return lines;
}

} // namespace simhost

using namespace simhost;

// Off the main thread this answers XPLM_NO_PLUGIN_ID. Otherwise it gives world().currentPlugin,
// which resetPlugins sets to the in-process id.
XPLM_API XPLMPluginID XPLMGetMyID(void) {
    return onMainThread("XPLMGetMyID") ? world().currentPlugin : XPLM_NO_PLUGIN_ID;
}

// Presence depends only on the name being in knownFeatures, not on which plug-in asks.
XPLM_API int XPLMHasFeature(const char* inFeature) {
    return onMainThread("XPLMHasFeature") && isKnownFeature(inFeature) ? 1 : 0;
}

// Feature state is kept per plug-in. A feature never set reads 0, as does any call made while no
// loaded plug-in is current.
XPLM_API int XPLMIsFeatureEnabled(const char* inFeature) {
    if (!onMainThread("XPLMIsFeatureEnabled") || !isKnownFeature(inFeature)) {
        return 0;
    }
    const Plugin* plugin = pluginById(world().currentPlugin);
    if (!plugin) {
        return 0;
    }
    auto it = plugin->features.find(inFeature);
    return it != plugin->features.end() && it->second ? 1 : 0;
}

// Unknown names, and calls made while no loaded plug-in is current, are dropped.
XPLM_API void XPLMEnableFeature(const char* inFeature, int inEnable) {
    if (!onMainThread("XPLMEnableFeature") || !isKnownFeature(inFeature)) {
        return;
    }
    if (Plugin* plugin = pluginById(world().currentPlugin)) {
        plugin->features[inFeature] = inEnable != 0;
    }
}

// The whole string goes to the log file. The in-memory log is split at each '\n', with the
// unfinished rest kept pending: "a\nb" adds line "a" and leaves "b" pending.
XPLM_API void XPLMDebugString(const char* inString) {
    if (!onMainThread("XPLMDebugString") || !inString) {
        return;
    }
    World& w = world();
    appendLog(w.logPath, inString);
    for (const char* c = inString; *c; ++c) {
        if (*c == '\n') {
            w.log.push_back(std::move(w.pendingLogLine));
            w.pendingLogLine.clear();
        } else {
            w.pendingLogLine += *c;
        }
    }
}

XPLM_API void XPLMGetSystemPath(char* outSystemPath) {
    if (!onMainThread("XPLMGetSystemPath") || !outSystemPath) {
        return;
    }
    const std::string path = systemPath();
    // Copies at most 511 characters plus a terminator, so the caller's buffer must hold 512 bytes.
    // Longer paths are cut.
    const std::size_t n = std::min<std::size_t>(path.size(), 511);
    std::memcpy(outSystemPath, path.data(), n);
    outSystemPath[n] = '\0';
}

XPLM_API const char* XPLMGetDirectorySeparator(void) {
    return "/";
}
