#pragma once
// A simulator folder with the built plug-in installed in the simulator's layout
// (Resources/plugins/Cirelumo/ with lin_x64/Cirelumo.xpl and the plug-in's own files), kept
// across several flights of the simhost executable, as a simulator's folder is kept from one
// session to the next.

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class SimulatorInstall {
public:
    SimulatorInstall();
    ~SimulatorInstall();
    SimulatorInstall(const SimulatorInstall&) = delete;
    SimulatorInstall& operator=(const SimulatorInstall&) = delete;

    struct Flight {
        int exitCode = -1;
        nlohmann::json report;
        // One row per frame: "frame", "time" and each traced dataref (arrays as "name[i]").
        std::vector<std::map<std::string, double>> trace;
        std::string output; // what simhost printed

        // The traced row of the last frame at or before the given time.
        const std::map<std::string, double>& rowAt(double time) const;
    };

    // Who runs the simulator. Unprivileged: an ordinary user, also when the tests run as root,
    // so that folder permissions bind; the whole folder is opened to that user first.
    enum class User { Caller, Unprivileged };

    // One session: start, the scenario for the given simulated seconds, then stop.
    Flight fly(const nlohmann::json& scenario, double seconds,
               const std::vector<std::string>& traced = {}, User user = User::Caller);

    // Takes away every write permission of the folder, also for later unprivileged flights.
    void makeReadOnly(const std::filesystem::path& folder);

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path lightsFolder() const;
    std::filesystem::path pluginFolder() const;

private:
    std::filesystem::path dir_;
    std::filesystem::path root_;
    std::vector<std::filesystem::path> readOnly_;
    int flights_ = 0;
};

// What a folder holds: file name to content.
std::map<std::string, std::string> folderFiles(const std::filesystem::path& folder);
