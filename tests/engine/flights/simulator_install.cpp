/*
 * Sets up a throwaway folder whose root/ subfolder holds a copy of the built plug-in and its
 * texture, then runs simhost on it once per fly call. Each flight gets its own numbered scenario,
 * report, trace and output files, so later flights never overwrite earlier results. Folders made
 * read-only are remembered: unprivileged flights leave them read-only, and the destructor gives
 * the owner back full access before deleting everything.
 */
#include "simulator_install.h"

#include "support/simhost_run.h"
#include "support/temp_sim_root.h"
#include "support/test_paths.h"

#include <algorithm>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// No write bits for anyone; the exec bits keep the folder enterable and listable.
constexpr fs::perms readOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec;

// Everything readable and writable by everyone, but for the folders made read-only.
void openToEveryone(const fs::path& top, const std::vector<fs::path>& readOnly) {
    // The iterator below skips top itself, so top is opened here.
    fs::permissions(top, fs::perms::all, fs::perm_options::add);
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
        const bool keep =
            std::find(readOnly.begin(), readOnly.end(), entry.path()) != readOnly.end();
        if (entry.is_directory()) {
            // Set outright rather than added, so a kept folder loses any write bit it had.
            fs::permissions(entry.path(), keep ? readOnlyFolder : fs::perms::all);
        } else {
            // Bits are added, so each file keeps its owner's permissions.
            fs::permissions(entry.path(),
                            fs::perms::group_read | fs::perms::group_write |
                                fs::perms::others_read | fs::perms::others_write,
                            fs::perm_options::add);
        }
    }
}

} // namespace

SimulatorInstall::SimulatorInstall()
    : dir_(makeTempFolder("cirelumo-install")), root_(dir_ / "root") {
    const fs::path built = testpaths::pluginDir();
    fs::create_directories(pluginFolder() / "lin_x64");
    fs::copy_file(built / "lin_x64/Cirelumo.xpl", pluginFolder() / "lin_x64/Cirelumo.xpl");
    fs::copy_file(built / "1000_lights_close.png", pluginFolder() / "1000_lights_close.png");
}

SimulatorInstall::~SimulatorInstall() {
    std::error_code ignored;
    for (const fs::path& folder : readOnly_) {
        // Without owner write on the folder, remove_all could not delete its entries; errors are
        // ignored so the destructor never throws.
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
    // The counter starts each flight's file names at 1.
    const std::string n = std::to_string(++flights_);
    SimhostRun run;
    run.root = root_;
    run.plugin = pluginFolder() / "lin_x64/Cirelumo.xpl";
    run.seconds = seconds;
    run.scenarioFile = dir_ / ("scenario" + n + ".json");
    run.reportFile = dir_ / ("report" + n + ".json");
    run.traced = traced;
    run.traceFile = dir_ / ("trace" + n + ".csv");
    run.outputFile = dir_ / ("output" + n + ".txt");
    writeTextFile(run.scenarioFile, scenario.dump());
    // Root ignores permission bits, so only a root caller is switched to user and group 65534; any
    // other caller already runs as an ordinary user.
    if (user == User::Unprivileged && geteuid() == 0) {
        openToEveryone(dir_, readOnly_);
        run.commandPrefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }

    Flight flight;
    flight.exitCode = runSimhost(run);
    flight.output = readTextFile(run.outputFile);
    flight.report = readReport(run.reportFile);
    flight.trace = readTrace(run.traceFile);
    return flight;
}

const std::map<std::string, double>& SimulatorInstall::Flight::rowAt(double time) const {
    if (trace.empty()) {
        throw std::runtime_error("nothing was traced");
    }
    const std::map<std::string, double>* found = &trace.front();
    for (const auto& row : trace) {
        // The 1e-9 margin lets a row at 2.9 still match a request for 2.9 despite rounding; a time
        // before the first row returns the first row.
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
    // The error_code overload makes a missing folder give an empty map instead of throwing.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        files[entry.path().filename().string()] = readTextFile(entry.path());
    }
    return files;
}
