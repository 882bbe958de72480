#pragma once
// The registries through which the host's modules extend a frame, a reset, a scenario, the
// report and the command line. Internal to simhost.

#include "simhost.h"

#include <map>
#include <string>
#include <vector>

namespace simhost {

struct Hooks {
    struct FrameHook {
        FramePhase phase;
        std::function<void()> fn;
        bool permanent;
    };
    std::vector<FrameHook> frame;
    std::vector<std::pair<std::function<void()>, bool>> reset;
    std::vector<std::pair<std::function<void(int, bool)>, bool>> message;
    std::map<std::string, ScenarioActionParser> scenarioActions;
    std::vector<std::pair<std::string, std::function<nlohmann::json()>>> reportSections;
    std::vector<std::string> permanentActions, permanentSections;
    std::vector<CommandLineOption> commandLineOptions;
    bool installing = false; // hooks added now are permanent
};

Hooks& hooks();
void runFrameHooks(FramePhase phase);
// Registers the core scenario actions, report sections and every later module; see modules.cpp.
void installHostModules();
void installCoreScenarioActions();
void installCoreReportSections();
void installTraceOutput();
void installFrameTime();
void installWeatherService();
// Keeps every XPLM function in the final program, so that a loaded plug-in finds them.
const void* const* xplmExportTable();

} // namespace simhost
