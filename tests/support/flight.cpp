#include "support/flight.h"

#include "support/temp_sim_root.h"
#include "support/test_paths.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path makeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "cirelumo-flight-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("no temporary folder");
    }
    return pattern;
}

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

Flight::Flight(const nlohmann::json& scenario, double seconds,
               const std::vector<std::string>& traced, const std::string& settingsJson)
    : dir_(makeTempDir()), root_(dir_ / "root") {
    const fs::path pluginFolder = root_ / "Resources/plugins/Cirelumo";
    fs::create_directories(pluginFolder / "lin_x64");
    const fs::path plugin = pluginFolder / "lin_x64/Cirelumo.xpl";
    fs::copy_file(testpaths::pluginDir() + "/lin_x64/Cirelumo.xpl", plugin);
    if (!settingsJson.empty()) {
        writeTextFile(pluginFolder / "Settings.json", settingsJson);
    }
    writeTextFile(dir_ / "scenario.json", scenario.dump());

    std::string command = shellQuoted(testpaths::binary("simhost/simhost")) + " --root " +
                          shellQuoted(root_) + " --plugin " + shellQuoted(plugin) + " --seconds " +
                          std::to_string(seconds) + " --scenario " +
                          shellQuoted(dir_ / "scenario.json") + " --report " +
                          shellQuoted(dir_ / "report.json");
    if (!traced.empty()) {
        std::string names;
        for (const std::string& name : traced) {
            names += (names.empty() ? "" : ",") + name;
        }
        command += " --trace " + names + " --trace-out " + shellQuoted(dir_ / "trace.csv");
    }
    command += " >" + shellQuoted(dir_ / "simhost.out") + " 2>&1";
    const int status = std::system(command.c_str());
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;

    const std::string reportText = readTextFile(dir_ / "report.json");
    report_ = reportText.empty() ? nlohmann::json::object() : nlohmann::json::parse(reportText);
    if (exitCode_ != 0) {
        // The folder goes with the test: show what the host said while it is still there.
        std::cerr << "simhost exited with " << exitCode_ << ":\n"
                  << readTextFile(dir_ / "simhost.out") << "report errors: "
                  << report_.value("errors", nlohmann::json::array()).dump() << "\n";
    }

    std::ifstream csv(dir_ / "trace.csv");
    std::string line;
    std::vector<std::string> header;
    if (std::getline(csv, line)) {
        header = splitCsv(line);
    }
    while (std::getline(csv, line)) {
        const auto cells = splitCsv(line);
        std::map<std::string, double> row;
        for (std::size_t i = 0; i < cells.size() && i < header.size(); ++i) {
            row[header[i]] = std::stod(cells[i]);
        }
        trace_.push_back(std::move(row));
    }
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
    return runs.contains(name) ? runs[name].get<int>() : 0;
}

nlohmann::json Flight::registeredLoops() const {
    nlohmann::json loops = nlohmann::json::array();
    for (const auto& loop : report_["flight_loops"]) {
        if (loop["style"] == "callback") {
            loops.push_back(loop);
        }
    }
    return loops;
}

int Flight::loopsRegisteredAtEnd() const {
    int count = 0;
    for (const auto& loop : registeredLoops()) {
        count += loop["still_registered"].get<bool>() ? 1 : 0;
    }
    return count;
}
