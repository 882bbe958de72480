// The report: what the plug-in did and what the simulator saw, as one JSON object.

#include "hooks.h"
#include "host_state.h"

namespace simhost {

// Sections are computed lazily when report() runs. Because nlohmann::json objects keep keys sorted
// by default, the output's key order is alphabetical whatever the registration order.
void installCoreReportSections() {
    registerReportSection("plugin", [] {
        const auto list = plugins();
        // Null when nothing was loaded. Only the first loaded plug-in is described here.
        if (list.empty()) {
            return nlohmann::json(nullptr);
        }
        const PluginInfo& p = list.front();
        return nlohmann::json{
            {"name", p.name}, {"signature", p.signature}, {"description", p.description},
            {"path", p.path}, {"started", p.started},     {"enabled", p.enabled}};
    });
    registerReportSection("frames", [] { return nlohmann::json(world().frame); });
    registerReportSection("elapsed_seconds", [] { return nlohmann::json(world().elapsed); });
    registerReportSection("log", [] { return nlohmann::json(logLines()); });
    registerReportSection("flight_loops", flightLoopsJson);
    registerReportSection("commands", commandsJson);
    registerReportSection("menu_items", menuItemsJson);
    registerReportSection("own_datarefs", [] { return nlohmann::json(ownDatarefs()); });
    registerReportSection("datarefs", touchedDatarefsJson);
    registerReportSection("off_thread_calls", offThreadCallsJson);
    registerReportSection("scenario_events_run",
                          [] { return nlohmann::json(scenarioEventsRun()); });
    // Entries appear only after unloadPlugins has stopped plug-ins.
    registerReportSection("left_after_stop", [] { return world().leftAfterStop; });
    registerReportSection("errors", [] { return nlohmann::json(world().errors); });
    registerReportSection("navigation_searches",
                          [] { return nlohmann::json(navigationSearches()); });
}

// Every section builder runs at call time, so the report reflects the state at that moment. A
// section name registered twice yields whichever value is assigned last.
nlohmann::json report() {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& section : hooks().reportSections) {
        out[section.first] = section.second();
    }
    return out;
}

} // namespace simhost
