/*
 * Tests scenario scripts given as JSON to `startScenario`. The whole script is checked when it
 * starts, and any malformed one throws `ScenarioError` before anything runs. Valid events then
 * fire during frames on the first frame whose time reaches their `at`. Each event carries one
 * action: setting datarefs, running a command, clicking a menu, pausing, or an action added
 * through `registerScenarioAction`. A step that cannot be carried out at run time is recorded in
 * `errors()` rather than thrown.
 */
#include "host_fixture.h"

#include "XPLMMenus.h"
#include "XPLMUtilities.h"

namespace {

using Scenarios = HostTest;
using nlohmann::json;

TEST_F(Scenarios, MalformedScenariosAreRefusedBeforeAnythingRuns) {
    // Among the refused cases are a top-level array, events that are not an array, a negative or
    // textual time, no action or two actions, an unknown action, a non-numeric value or index, an
    // empty set, a one-level menu path, a textual message, an unknown aircraft key and a latitude
    // of 91.
    const char* cases[] = {
        R"([])",
        R"({"events": {}})",
        R"({"events": [{"set": {"a": 1}}]})",
        R"({"events": [{"at": -1, "command": "x"}]})",
        R"({"events": [{"at": "soon", "command": "x"}]})",
        R"({"events": [{"at": 1}]})",
        R"({"events": [{"at": 1, "command": "x", "menu": ["a", "b"]}]})",
        R"({"events": [{"at": 1, "fly": "x"}]})",
        R"({"events": [{"at": 1, "set": {"a": "high"}}]})",
        R"({"events": [{"at": 1, "set": {"a[x]": 1}}]})",
        R"({"events": [{"at": 1, "set": {}}]})",
        R"({"events": [{"at": 1, "menu": ["Plugins"]}]})",
        R"({"events": [{"at": 1, "plugin": "reload"}]})",
        R"({"events": [{"at": 1, "message": "109"}]})",
        R"({"events": [{"at": 1, "aircraft": {"altitude": 3}}]})",
        R"({"aircraft": {"lat": 91}})",
        R"({"weather": 1})",
    };
    for (const char* text : cases) {
        EXPECT_THROW(simhost::startScenario(json::parse(text)), simhost::ScenarioError) << text;
    }
}

std::vector<std::string> clicked;
// The item refcon is the C string given when the item was appended, so the click records its
// label.
void onMenu(void*, void* item) {
    clicked.push_back(static_cast<const char*>(item));
}

TEST_F(Scenarios, EventsFireInTimeOrderOnTheFirstFrameAtOrAfterTheirTime) {
    clicked.clear();
    XPLMMenuID plugins = XPLMFindPluginsMenu();
    XPLMMenuID sub =
        XPLMCreateMenu("T", plugins, XPLMAppendMenuItem(plugins, "T", nullptr, 0), onMenu, nullptr);
    // The SDK takes a non-const refcon, hence the cast; the string literal is only read back.
    XPLMAppendMenuItem(sub, "Go", const_cast<char*>("Go"), 0);
    // The events are listed out of time order, and each still fires at its own time. An `[n]`
    // suffix sets one array element, and an array value sets elements from 0 up. `fake_commands`
    // creates a command so it exists to be run and counted.
    simhost::startScenario(json::parse(R"({
        "aircraft": {"lat": 51.47, "lon": -0.45, "elevation_m": 500},
        "fake_commands": ["BetterPushback/start_planner"],
        "events": [
            {"at": 1.0, "menu": ["Plugins", "T", "Go"]},
            {"at": 0.5, "set": {"sim/weather/region/cloud_base_msl_m[2]": 4000,
                                "sim/weather/region/wind_speed_msc": [1, 2]}},
            {"at": 0.5, "command": "BetterPushback/start_planner"},
            {"at": 2, "pause": true}
        ]})"));
    EXPECT_NEAR(simhost::aircraft().lat, 51.47, 1e-9);
    // Fifteen frames at 30 frames per second reach 0.5 s, so both 0.5 s events have fired but the
    // 1.0 s menu click has not.
    simhost::runFrames(15); // 0.5 s
    EXPECT_EQ(simhost::getValue("sim/weather/region/cloud_base_msl_m", 2), 4000);
    EXPECT_EQ(simhost::getValue("sim/weather/region/wind_speed_msc", 1), 2);
    EXPECT_EQ(simhost::commandRuns("BetterPushback/start_planner"), 1u);
    EXPECT_TRUE(clicked.empty());
    simhost::runFrames(15);
    EXPECT_EQ(clicked, std::vector<std::string>{"Go"});
    simhost::runFrames(30);
    EXPECT_TRUE(simhost::paused());
    EXPECT_EQ(simhost::scenarioEventsRun(), 4u);
    EXPECT_TRUE(simhost::errors().empty());
}

TEST_F(Scenarios, AStepThatCannotBeDoneIsRecordedAsAnError) {
    // All three steps fall at 0 and fail on the first frame, adding one error each in event order.
    simhost::startScenario(json::parse(R"({"events": [
        {"at": 0, "command": "no/such/command"},
        {"at": 0, "menu": ["Plugins", "Nothing", "Here"]},
        {"at": 0, "set": {"no/such/dataref": 1}}]})"));
    simhost::runFrame();
    const auto errors = simhost::errors();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("no command no/such/command"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("no menu item Plugins > Nothing > Here"), std::string::npos);
    EXPECT_NE(errors[2].find("no dataref no/such/dataref"), std::string::npos);
}

TEST_F(Scenarios, LaterModulesCanAddActions) {
    int fired = 0;
    // The factory checks the value when the scenario starts and returns the closure that runs when
    // the event fires. The closure holds `fired` by reference, so it must run while this test is
    // still alive.
    simhost::registerScenarioAction("poke", [&fired](const json& value) -> simhost::ScenarioAction {
        if (!value.is_number_integer()) {
            throw simhost::ScenarioError("\"poke\" needs an integer");
        }
        const int by = value.get<int>();
        return [&fired, by] { fired += by; };
    });
    EXPECT_THROW(simhost::startScenario(json::parse(R"({"events": [{"at": 0, "poke": "x"}]})")),
                 simhost::ScenarioError);
    simhost::startScenario(json::parse(R"({"events": [{"at": 0, "poke": 3}]})"));
    simhost::runFrame();
    EXPECT_EQ(fired, 3);
}

} // namespace
