/*
 * Builds a throwaway simulator root, installs a copy of the built plug-in in it, flies one
 * scenario through simhost in the constructor and keeps the report and per-frame trace for the
 * accessors. Everything a flight writes lives under its temporary folder, which the destructor
 * deletes, so the files logText and pluginFile read exist only while the Flight does.
 */
#include "support/flight.h"

#include "support/simhost_run.h"
#include "support/temp_sim_root.h"
#include "support/test_paths.h"

#include <iostream>

namespace fs = std::filesystem;

Flight::Flight(const nlohmann::json& scenario, double seconds,
               const std::vector<std::string>& traced, const std::string& settingsJson,
               const BeforeLoad& beforeLoad)
    : dir_(makeTempFolder("cirelumo-flight")), root_(dir_ / "root") {
    const fs::path pluginFolder = root_ / "Resources/plugins/Cirelumo";
    fs::create_directories(pluginFolder / "lin_x64");
    const fs::path plugin = pluginFolder / "lin_x64/Cirelumo.xpl";
    fs::copy_file(testpaths::pluginDir() + "/lin_x64/Cirelumo.xpl", plugin);
    if (!settingsJson.empty()) {
        writeTextFile(pluginFolder / "Settings.json", settingsJson);
    }
    if (beforeLoad) {
        beforeLoad(pluginFolder);
    }
    writeTextFile(dir_ / "scenario.json", scenario.dump());

    SimhostRun run;
    run.root = root_;
    run.plugin = plugin;
    run.seconds = seconds;
    run.scenarioFile = dir_ / "scenario.json";
    run.reportFile = dir_ / "report.json";
    run.traced = traced;
    run.traceFile = dir_ / "trace.csv";
    run.outputFile = dir_ / "simhost.out";
    // The flight runs to its end here; a nonzero code is kept rather than thrown, so a test can
    // assert on it.
    exitCode_ = runSimhost(run);
    // The report is read before the exit code is checked, so its errors can be shown with the
    // host's output.
    report_ = readReport(run.reportFile);
    if (exitCode_ != 0) {
        // The folder goes with the test: show what the host said while it is still there.
        std::cerr << "simhost exited with " << exitCode_ << ":\n"
                  << readTextFile(run.outputFile)
                  << "report errors: " << report_.value("errors", nlohmann::json::array()).dump()
                  << "\n";
    }
    trace_ = readTrace(run.traceFile);
}

Flight::~Flight() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

std::string Flight::logText() const {
    return readTextFile(root_ / "Log.txt");
}

std::string Flight::pluginFile(const std::string& name) const {
    return readTextFile(root_ / "Resources/plugins/Cirelumo" / name);
}

// Walks the rows in their stored order, keeping each row's value until the first row later than
// time, with 1e-9 of slack for rounding. Before the first frame, or on an empty trace, it returns
// 0; std::map::at throws for a name that was not traced.
double Flight::tracedAt(const std::string& name, double time) const {
    double value = 0;
    for (const auto& row : trace_) {
        if (row.at("time") > time + 1e-9) {
            break;
        }
        value = row.at(name);
    }
    return value;
}

int Flight::commandRuns(const std::string& name) const {
    const auto& runs = report_["commands"]["run"];
    // A command missing from the run table counts as 0.
    return runs.contains(name) ? runs[name].get<int>() : 0;
}

nlohmann::json Flight::registeredLoops() const {
    nlohmann::json loops = nlohmann::json::array();
    for (const auto& loop : report_["flight_loops"]) {
        // Only entries of style "callback" are kept, which is what leaves the windows' own created
        // loops out.
        if (loop["style"] == "callback") {
            loops.push_back(loop);
        }
    }
    return loops;
}

int Flight::loopsRegisteredAtEnd() const {
    int count = 0;
    for (const auto& loop : registeredLoops()) {
        // Each loop still registered at the unload adds one.
        count += loop["still_registered"].get<bool>() ? 1 : 0;
    }
    return count;
}
