#pragma once
// One run of the simhost executable on a simulator folder, as the flight tests make it, and what
// the run leaves behind: its report and its per-frame trace.

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct SimhostRun {
    std::filesystem::path root;
    std::filesystem::path plugin;
    double seconds = 0;
    std::filesystem::path scenarioFile;
    std::filesystem::path reportFile;
    // Datarefs recorded on every frame into traceFile; nothing is traced when empty.
    std::vector<std::string> traced;
    std::filesystem::path traceFile;
    // What simhost prints, both streams.
    std::filesystem::path outputFile;
    // Put before the command, to run it as another user ("" for the caller).
    std::string commandPrefix;
};

// Runs simhost to its end: its exit code, -1 when it did not exit normally.
int runSimhost(const SimhostRun& run);

// The report's JSON, an empty object when the file is missing or empty.
nlohmann::json readReport(const std::filesystem::path& file);

// The trace, one row per frame: "frame", "time" and each traced column; an empty cell (a dataref
// not there on that frame) reads 0.
std::vector<std::map<std::string, double>> readTrace(const std::filesystem::path& file);
