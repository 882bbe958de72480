#pragma once
// One flight of the real plug-in in the simhost executable: a fresh simulator root with the
// plug-in installed in the simulator's layout, a scenario, and what the flight left behind.

#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class Flight {
public:
    // Flies for the given simulated seconds. traced: datarefs recorded on every frame.
    // settingsJson, when not empty, is written as "Settings.json" before the plug-in loads;
    // beforeLoad, when given, is called with the plug-in's folder after that.
    using BeforeLoad = std::function<void(const std::filesystem::path& pluginFolder)>;
    Flight(const nlohmann::json& scenario, double seconds,
           const std::vector<std::string>& traced = {}, const std::string& settingsJson = "",
           const BeforeLoad& beforeLoad = {});
    ~Flight();
    Flight(const Flight&) = delete;
    Flight& operator=(const Flight&) = delete;

    int exitCode() const { return exitCode_; }
    const nlohmann::json& report() const { return report_; }
    std::string logText() const;
    // A file of the plug-in's folder ("" when missing).
    std::string pluginFile(const std::string& name) const;
    nlohmann::json settings() const { return nlohmann::json::parse(pluginFile("Settings.json")); }

    // The traced values, one row per frame: "frame", "time" and each traced name.
    const std::vector<std::map<std::string, double>>& trace() const { return trace_; }
    // The traced value on the last frame at or before the given time.
    double tracedAt(const std::string& name, double time) const;

    // The command's run count, 0 when it never ran.
    int commandRuns(const std::string& name) const;
    // The flight loops registered with XPLMRegisterFlightLoopCallback, in registration order
    // (the windows' own created loops left out), and those still registered at the unload.
    nlohmann::json registeredLoops() const;
    int loopsRegisteredAtEnd() const;

private:
    std::filesystem::path dir_;
    std::filesystem::path root_;
    int exitCode_ = -1;
    nlohmann::json report_;
    std::vector<std::map<std::string, double>> trace_;
};
