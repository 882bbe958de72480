#include "simulator_install.h"

#include "support/temp_sim_root.h"
#include "support/test_paths.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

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

constexpr fs::perms readOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec;

// Everything readable and writable by everyone, but for the folders made read-only.
void openToEveryone(const fs::path& top, const std::vector<fs::path>& readOnly) {
    fs::permissions(top, fs::perms::all, fs::perm_options::add);
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
        const bool keep =
            std::find(readOnly.begin(), readOnly.end(), entry.path()) != readOnly.end();
        if (entry.is_directory()) {
            fs::permissions(entry.path(), keep ? readOnlyFolder : fs::perms::all);
        } else {
            fs::permissions(entry.path(),
                            fs::perms::group_read | fs::perms::group_write |
                                fs::perms::others_read | fs::perms::others_write,
                            fs::perm_options::add);
        }
    }
}

} // namespace

SimulatorInstall::SimulatorInstall() {
    std::string pattern = (fs::temp_directory_path() / "cirelumo-install-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("no temporary folder");
    }
    dir_ = pattern;
    root_ = dir_ / "root";
    const fs::path built = testpaths::pluginDir();
    fs::create_directories(pluginFolder() / "lin_x64");
    fs::copy_file(built / "lin_x64/Cirelumo.xpl", pluginFolder() / "lin_x64/Cirelumo.xpl");
    fs::copy_file(built / "1000_lights_close.png", pluginFolder() / "1000_lights_close.png");
}

SimulatorInstall::~SimulatorInstall() {
    std::error_code ignored;
    for (const fs::path& folder : readOnly_) {
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(dir_, ignored);
}

void SimulatorInstall::makeReadOnly(const fs::path& folder) {
    fs::permissions(folder, readOnlyFolder);
    readOnly_.push_back(folder);
}

fs::path SimulatorInstall::lightsFolder() const {
    return root_ / "Resources/bitmaps/world/lites";
}

fs::path SimulatorInstall::pluginFolder() const {
    return root_ / "Resources/plugins/Cirelumo";
}

SimulatorInstall::Flight SimulatorInstall::fly(const nlohmann::json& scenario, double seconds,
                                               const std::vector<std::string>& traced, User user) {
    const std::string n = std::to_string(++flights_);
    const fs::path scenarioFile = dir_ / ("scenario" + n + ".json");
    const fs::path reportFile = dir_ / ("report" + n + ".json");
    const fs::path traceFile = dir_ / ("trace" + n + ".csv");
    const fs::path outputFile = dir_ / ("output" + n + ".txt");
    writeTextFile(scenarioFile, scenario.dump());

    std::string command;
    if (user == User::Unprivileged && geteuid() == 0) {
        openToEveryone(dir_, readOnly_);
        command = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    command += shellQuoted(testpaths::binary("simhost/simhost")) + " --root " + shellQuoted(root_) +
               " --plugin " + shellQuoted(pluginFolder() / "lin_x64/Cirelumo.xpl") + " --seconds " +
               std::to_string(seconds) + " --scenario " + shellQuoted(scenarioFile) + " --report " +
               shellQuoted(reportFile);
    if (!traced.empty()) {
        std::string names;
        for (const std::string& name : traced) {
            names += (names.empty() ? "" : ",") + name;
        }
        command += " --trace " + names + " --trace-out " + shellQuoted(traceFile);
    }
    command += " >" + shellQuoted(outputFile) + " 2>&1";

    Flight flight;
    const int status = std::system(command.c_str());
    flight.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    flight.output = readTextFile(outputFile);
    const std::string reportText = readTextFile(reportFile);
    flight.report =
        reportText.empty() ? nlohmann::json::object() : nlohmann::json::parse(reportText);

    std::ifstream csv(traceFile);
    std::string line;
    std::vector<std::string> header;
    if (std::getline(csv, line)) {
        header = splitCsv(line);
    }
    while (std::getline(csv, line)) {
        const auto cells = splitCsv(line);
        std::map<std::string, double> row;
        for (std::size_t i = 0; i < cells.size() && i < header.size(); ++i) {
            row[header[i]] = cells[i].empty() ? 0.0 : std::stod(cells[i]);
        }
        flight.trace.push_back(std::move(row));
    }
    return flight;
}

const std::map<std::string, double>& SimulatorInstall::Flight::rowAt(double time) const {
    if (trace.empty()) {
        throw std::runtime_error("nothing was traced");
    }
    const std::map<std::string, double>* found = &trace.front();
    for (const auto& row : trace) {
        if (row.at("time") > time + 1e-9) {
            break;
        }
        found = &row;
    }
    return *found;
}

std::map<std::string, std::string> folderFiles(const fs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        files[entry.path().filename().string()] = readTextFile(entry.path());
    }
    return files;
}
