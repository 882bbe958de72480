// The full reset as the simulator sees it: every rendering and weather dataref the plug-in writes
// reads back the simulator's own value after a disable, a turn-off or a restart, nothing is
// written while the plug-in is turned off or warming up again, and the user's settings survive.

#include "flight_checks.h"
#include "simdata/managed_datarefs.h"
#include "simulator_install.h"
#include "support/temp_sim_root.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using nlohmann::json;

namespace {

// The datarefs the plug-in writes and restores.
std::vector<std::string> restoredDatarefs() {
    std::vector<std::string> names;
    for (const ManagedDataref& entry : managedDatarefs) {
        if (inBaseline(entry.section)) {
            names.push_back(entry.name);
        }
    }
    return names;
}

// Their trace columns: one per scalar, one per array element.
std::vector<std::string> restoredColumns() {
    std::vector<std::string> columns;
    for (const ManagedDataref& entry : managedDatarefs) {
        if (!inBaseline(entry.section)) {
            continue;
        }
        if (entry.length == 0) {
            columns.push_back(entry.name);
        }
        for (int i = 0; i < entry.length; ++i) {
            columns.push_back(std::string(entry.name) + "[" + std::to_string(i) + "]");
        }
    }
    return columns;
}

using Row = std::map<std::string, double>;

// The columns in which two frames differ.
std::vector<std::string> differences(const Row& a, const Row& b) {
    std::vector<std::string> differing;
    for (const std::string& column : restoredColumns()) {
        if (a.at(column) != b.at(column)) {
            differing.push_back(column + " " + std::to_string(a.at(column)) + " -> " +
                                std::to_string(b.at(column)));
        }
    }
    return differing;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// Before the plug-in writes: the baseline is read when the flight passes 2 s, and the sections
// start 12 s after the first main-loop run.
constexpr double beforeWrites = 2.9;
// Enough of the sections' values move away from the simulator's own to tell them active.
constexpr std::size_t activeSections = 40;

void expectSimulatorsOwnValues(const SimulatorInstall::Flight& flight, double time) {
    SCOPED_TRACE("at " + std::to_string(time) + " s");
    const auto differing = differences(flight.rowAt(beforeWrites), flight.rowAt(time));
    EXPECT_TRUE(differing.empty()) << joined(differing);
}

void expectSectionsActive(const SimulatorInstall::Flight& flight, double time) {
    SCOPED_TRACE("at " + std::to_string(time) + " s");
    EXPECT_GE(differences(flight.rowAt(beforeWrites), flight.rowAt(time)).size(), activeSections);
}

} // namespace

TEST(FullResetFlight, DisableAfterAMinuteGivesBackEverySimulatorValue) {
    SimulatorInstall sim;
    const auto flight =
        sim.fly({{"events", {{{"at", 60}, {"plugin", "disable"}}}}}, 63, restoredDatarefs());
    expectCleanFlight(flight);
    ASSERT_EQ(restoredDatarefs().size(), 170u);

    expectSectionsActive(flight, 59.9);
    expectSimulatorsOwnValues(flight, 60.0);
    expectSimulatorsOwnValues(flight, 62.9);
}

TEST(FullResetFlight, TurnOffAndOnAndRestartGiveBackEveryValueAndResume) {
    struct Case {
        const char* name;
        json events;
        double reset;         // the frame of the request
        double resumed;       // the sections are back
        double lastTurnedOff; // the last frame turned off, 0 for none
    };
    const std::vector<Case> cases = {
        {"turn off, turn on",
         {{{"at", 40}, {"command", "Cirelumo/turn_off_cirelumo"}},
          {{"at", 60}, {"command", "Cirelumo/turn_on_cirelumo"}}},
         60.0,
         79.9,
         59.9},
        {"restart", {{{"at", 40}, {"command", "Cirelumo/restart_cirelumo"}}}, 40.0, 59.9, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatorInstall sim;
        const auto flight = sim.fly({{"events", c.events}}, 80, restoredDatarefs());
        expectCleanFlight(flight);

        expectSectionsActive(flight, 39.9);
        // Served within the frame of the command.
        expectSimulatorsOwnValues(flight, 40.0);
        // Quiet while turned off and during the 12 s of warm-up after the last reset.
        if (c.lastTurnedOff > 0.0) {
            expectSimulatorsOwnValues(flight, c.lastTurnedOff);
        }
        expectSimulatorsOwnValues(flight, c.reset + 11.5);
        expectSectionsActive(flight, c.resumed);
    }
}

// Resets zero two live-weather interval choices until the settings are read again; a save in
// between (turn-on within 12 s of the turn-off, and the stop that follows the disable) must still
// store the user's choices.
TEST(FullResetFlight, TheUsersSettingsSurviveResetsAndTheStop) {
    SimulatorInstall sim;
    std::filesystem::create_directories(sim.pluginFolder());
    writeTextFile(sim.pluginFolder() / "Settings.json",
                  R"({"liveWeatherTimeUpdatesItems_Current":3,)"
                  R"("weatherSearchTimeUpdateItems_Current":2})");
    const auto flight = sim.fly({{"events",
                                  {{{"at", 20}, {"command", "Cirelumo/turn_off_cirelumo"}},
                                   {{"at", 25}, {"command", "Cirelumo/turn_on_cirelumo"}},
                                   {{"at", 28}, {"command", "Cirelumo/restart_cirelumo"}}}}},
                                30);
    expectCleanFlight(flight);

    const json settings = json::parse(readTextFile(sim.pluginFolder() / "Settings.json"));
    EXPECT_EQ(settings["liveWeatherTimeUpdatesItems_Current"], 3);
    EXPECT_EQ(settings["weatherSearchTimeUpdateItems_Current"], 2);
}
