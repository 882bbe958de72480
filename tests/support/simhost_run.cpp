/*
 * Builds the simhost command line, runs it through the shell and reads back the files the run
 * leaves. The JSON report is read whole, and the trace is read as a CSV whose first line names the
 * columns.
 */
#include "support/simhost_run.h"

#include "support/temp_sim_root.h"
#include "support/test_paths.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

std::string shellQuoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

std::vector<std::string> splitCsv(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, ',')) {
        cells.push_back(cell);
    }
    return cells;
}

} // namespace

int runSimhost(const SimhostRun& run) {
    // Each path goes in single quotes, and seconds go through to_string, so 2.5 arrives as
    // "2.500000".
    std::string command = run.commandPrefix + shellQuoted(testpaths::binary("simhost/simhost")) +
                          " --root " + shellQuoted(run.root) + " --plugin " +
                          shellQuoted(run.plugin) + " --seconds " + std::to_string(run.seconds) +
                          " --scenario " + shellQuoted(run.scenarioFile) + " --report " +
                          shellQuoted(run.reportFile);
    if (!run.traced.empty()) {
        std::string names;
        for (const std::string& name : run.traced) {
            // Names are joined with commas and are not quoted, so {"a", "b"} gives "--trace a,b".
            names += (names.empty() ? "" : ",") + name;
        }
        command += " --trace " + names + " --trace-out " + shellQuoted(run.traceFile);
    }
    // Both streams go to outputFile, so nothing from simhost reaches the test's own output.
    command += " >" + shellQuoted(run.outputFile) + " 2>&1";
    const int status = std::system(command.c_str());
    // system gives a wait status: this returns the exit code when simhost exited, and -1 when, for
    // example, a signal ended it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

nlohmann::json readReport(const fs::path& file) {
    const std::string text = readTextFile(file);
    // Text that is present but is not JSON makes parse throw.
    return text.empty() ? nlohmann::json::object() : nlohmann::json::parse(text);
}

std::vector<std::map<std::string, double>> readTrace(const fs::path& file) {
    std::vector<std::map<std::string, double>> rows;
    std::ifstream csv(file);
    std::string line;
    std::vector<std::string> header;
    if (std::getline(csv, line)) {
        header = splitCsv(line);
    }
    while (std::getline(csv, line)) {
        const auto cells = splitCsv(line);
        std::map<std::string, double> row;
        // Cells past the header are dropped, and a row shorter than the header leaves the later
        // columns out of its map. A non-empty cell that is not a number makes stod throw.
        for (std::size_t i = 0; i < cells.size() && i < header.size(); ++i) {
            row[header[i]] = cells[i].empty() ? 0.0 : std::stod(cells[i]);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}
