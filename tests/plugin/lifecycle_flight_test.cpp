// The real plug-in flown in the simulated simulator: what the simulator sees of its start, its
// loops, commands and menu, its warm-up, its lifecycle requests and its stop.

#include "support/flight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using nlohmann::json;

namespace {

const std::vector<std::string> pluginCommandNames = {
    "Cirelumo/turn_on_live_weather", "Cirelumo/turn_off_live_weather", "Cirelumo/open_interface",
    "Cirelumo/close_interface",      "Cirelumo/turn_off_cirelumo",     "Cirelumo/turn_on_cirelumo",
    "Cirelumo/restart_cirelumo",
};

int loopsRegisteredDuring(const Flight& flight, const json& during) {
    int count = 0;
    for (const auto& loop : flight.registeredLoops()) {
        count += loop["registered_during"] == during ? 1 : 0;
    }
    return count;
}

void expectCleanRun(const Flight& flight) {
    EXPECT_EQ(flight.exitCode(), 0);
    EXPECT_TRUE(flight.report()["errors"].empty()) << flight.report()["errors"].dump();
    EXPECT_TRUE(flight.report()["off_thread_calls"].empty());
    // A loop registered twice would run twice per frame; the host warns in its log.
    EXPECT_EQ(flight.logText().find("registered twice"), std::string::npos) << flight.logText();
}

} // namespace

TEST(LifecycleFlight, StartsIdentifiesItselfAndLeavesNothingBehindAtStop) {
    Flight flight(json::object(), 10, {"cirelumo/timer"});
    expectCleanRun(flight);
    const json& report = flight.report();

    EXPECT_EQ(report["plugin"]["name"], "Cirelumo 1.1.8-p3");
    EXPECT_EQ(report["plugin"]["signature"], "cirelumo.plugin");
    EXPECT_EQ(report["plugin"]["description"], "Weather Enhancement Engine for X-Plane");
    EXPECT_NE(flight.logText().find("Cirelumo 1.1.8-p3\n"), std::string::npos);

    EXPECT_EQ(report["commands"]["created"], json(pluginCommandNames));
    const json menu = report["menu_items"];
    EXPECT_NE(std::find(menu.begin(), menu.end(), json({"Plugins", "Cirelumo", "Settings"})),
              menu.end());
    EXPECT_EQ(report["own_datarefs"], json({"cirelumo/timer", "cirelumo/clm",
                                            "cirelumo/running_time", "cirelumo/stopping_time"}));

    EXPECT_EQ(loopsRegisteredDuring(flight, "XPluginStart"), 10);
    EXPECT_EQ(loopsRegisteredDuring(flight, "XPluginEnable"), 7);
    EXPECT_EQ(flight.registeredLoops().size(), 17u);
    // The loops' schedules show their registration order: per loop, its calls in 10 s at 30 fps.
    std::vector<int> calls;
    for (const auto& loop : flight.registeredLoops()) {
        calls.push_back(loop["calls"].get<int>());
    }
    ASSERT_EQ(calls.size(), 17u);
    const int frames = report["frames"].get<int>();
    EXPECT_EQ(calls[0], frames);   // timer
    EXPECT_EQ(calls[1], 1);        // dataref lookup, once
    EXPECT_EQ(calls[4], frames);   // frame period
    EXPECT_EQ(calls[7], frames);   // weather regeneration
    EXPECT_EQ(calls[8], frames);   // time nudge
    EXPECT_EQ(calls[9], 1);        // autosave: every 60 s
    EXPECT_EQ(calls[10], frames);  // run time
    EXPECT_NEAR(calls[11], 61, 1); // baseline: until the flight passes 2 s
    EXPECT_EQ(calls[12], frames);  // live snapshot
    EXPECT_EQ(calls[13], frames);  // main loop
    EXPECT_NEAR(calls[14], 91, 1); // nearest airport: every frame until 3 s, then every 10 s
    EXPECT_EQ(calls[15], frames);  // cloud watch: every frame until 14 s
    EXPECT_NEAR(calls[16], 97, 2); // screen watch: until 3 s, then every second

    // The timer counts 1/30 s per frame from the first frame on.
    EXPECT_NEAR(flight.tracedAt("cirelumo/timer", 1.0), 1.0, 0.05);
    EXPECT_NEAR(flight.tracedAt("cirelumo/timer", 9.0), 9.0, 0.05);

    // Stop takes down every loop, command handler, menu and own dataref: nothing the simulator
    // could call is left pointing into the unloaded library.
    EXPECT_EQ(report["left_after_stop"]["cirelumo.plugin"], json({{"flight_loops", 0},
                                                                  {"command_handlers", 0},
                                                                  {"menus", 0},
                                                                  {"datarefs", json::array()}}));
    for (const std::string name :
         {"Settings.json", "userPreset1.json", "userPreset2.json", "userPreset3.json"}) {
        EXPECT_FALSE(flight.pluginFile(name).empty()) << name;
    }
}

TEST(LifecycleFlight, FramePeriodIsClampedAndPublished) {
    struct Case {
        double fps;
        double expected;
    };
    for (const Case c : {Case{20, 0.033333335}, Case{100, 0.01}}) {
        Flight flight(json{{"events", json::array({json{{"at", 0}, {"fps", c.fps}}})}}, 2,
                      {"cirelumo/clm"});
        expectCleanRun(flight);
        EXPECT_NEAR(flight.tracedAt("cirelumo/clm", 1.5), c.expected, 1e-6) << c.fps;
    }
}

TEST(LifecycleFlight, WarmUpRegeneratesOnceAndNudgesTheClockThereAndBack) {
    // Regeneration: once from the start-up reset at 2 s, once more after the 19-s warm-up
    // (countdown from 3 s on).
    {
        Flight before(json::object(), 21);
        EXPECT_EQ(before.commandRuns("sim/operation/regen_weather"), 1);
    }
    Flight flight(json{{"events", json::array({json{{"at", 0},
                                                    {"set",
                                                     {{"sim/time/zulu_time_sec", 43200},
                                                      {"sim/time/use_system_time", 1}}}}})}},
                  60, {"sim/time/zulu_time_sec", "sim/time/use_system_time"});
    expectCleanRun(flight);
    EXPECT_EQ(flight.commandRuns("sim/operation/regen_weather"), 2);

    // The nudge comes once both clocks pass 38 s: the clock jumps 10000 s ahead, then steps
    // back to within 100 s of where it would have been, with the system time in use again.
    double peak = 0;
    double peakTime = 0;
    for (const auto& row : flight.trace()) {
        const double ahead = row.at("sim/time/zulu_time_sec") - (43200 + row.at("time"));
        if (ahead > peak) {
            peak = ahead;
            peakTime = row.at("time");
        }
    }
    EXPECT_NEAR(peak, 10000, 50);
    EXPECT_GT(peakTime, 41);
    EXPECT_LT(peakTime, 45);
    EXPECT_EQ(flight.tracedAt("sim/time/use_system_time", peakTime), 0);
    const double end = flight.trace().back().at("time");
    EXPECT_NEAR(flight.tracedAt("sim/time/zulu_time_sec", end), 43200 + end, 100);
    EXPECT_EQ(flight.tracedAt("sim/time/use_system_time", end), 1);
    // It was over within a handful of frames.
    EXPECT_NEAR(flight.tracedAt("sim/time/zulu_time_sec", peakTime + 0.5), 43200 + peakTime + 0.5,
                100);
}

TEST(LifecycleFlight, LifecycleRequestsKeepEachLoopRegisteredOnceAndSaveTheSettings) {
    // The live-weather command changes the record at once; each request saves it. Commands come
    // after the first ready cycle, which reloads "Settings.json".
    const json scenario = {
        {"events", json::array({
                       json{{"at", 20}, {"command", "Cirelumo/turn_on_live_weather"}},
                       json{{"at", 21}, {"command", "Cirelumo/restart_cirelumo"}},
                       json{{"at", 30}, {"command", "Cirelumo/turn_off_cirelumo"}},
                       json{{"at", 40}, {"command", "Cirelumo/turn_off_cirelumo"}},
                       json{{"at", 50}, {"command", "Cirelumo/turn_on_cirelumo"}},
                       json{{"at", 60}, {"command", "Cirelumo/turn_on_cirelumo"}},
                       json{{"at", 70}, {"plugin", "disable"}},
                       json{{"at", 75}, {"plugin", "enable"}},
                   })}};
    Flight flight(scenario, 90, {"cirelumo/running_time"});
    expectCleanRun(flight);
    EXPECT_EQ(flight.settings()["LiveWeatherSwitch"], 1);

    // Counting from 2 s, reset to 0 by the restart and by each turn-off and turn-on.
    auto runningTime = [&](double t) { return flight.tracedAt("cirelumo/running_time", t); };
    EXPECT_NEAR(runningTime(20.9), 18.9, 0.1);
    EXPECT_NEAR(runningTime(29.9), 8.9, 0.1);
    // Turned off: the published run time stands still, through a second turn-off too.
    EXPECT_NEAR(runningTime(30.5), 9.0, 0.1);
    EXPECT_EQ(runningTime(49.9), runningTime(30.5));
    // Turned on, and on again while on: one frame period per frame, so the loop runs once.
    EXPECT_NEAR(runningTime(59.9), 9.9, 0.1);
    EXPECT_NEAR(runningTime(69.9), 9.9, 0.1);
    // Disable resets; after enable the run time counts again, without a second start-up reset.
    EXPECT_NEAR(runningTime(89.9), 14.9, 0.1);

    // Ten start-time loops and seven enable-time loops at the end, none lost, none doubled.
    EXPECT_EQ(flight.loopsRegisteredAtEnd(), 17);
}

TEST(LifecycleFlight, RequestPressesToggleBeforeTheDispatcherServesThem) {
    // Events at the same time fire in one frame, before the main loop runs.
    auto restarts = [](int presses) {
        json events = json::array();
        for (int i = 0; i < presses; ++i) {
            events.push_back({{"at", 10}, {"command", "Cirelumo/restart_cirelumo"}});
        }
        Flight flight({{"events", events}}, 12, {"cirelumo/running_time"});
        expectCleanRun(flight);
        return flight.tracedAt("cirelumo/running_time", 12);
    };
    EXPECT_NEAR(restarts(2), 10, 0.1); // cancelled: no reset
    EXPECT_NEAR(restarts(3), 2, 0.1);  // one restart
}

TEST(LifecycleFlight, RequestsPendingTogetherAreServedInTheDispatchersOrder) {
    struct Case {
        std::vector<std::string> commands;
        bool runningAfter;
    };
    const Case cases[] = {
        {{"Cirelumo/turn_off_cirelumo", "Cirelumo/turn_on_cirelumo"}, true},
        {{"Cirelumo/turn_on_cirelumo", "Cirelumo/turn_off_cirelumo"}, true},
        {{"Cirelumo/restart_cirelumo", "Cirelumo/turn_off_cirelumo"}, false},
    };
    for (const Case& c : cases) {
        json events = json::array();
        for (const std::string& command : c.commands) {
            events.push_back({{"at", 10}, {"command", command}});
        }
        Flight flight({{"events", events}}, 14, {"cirelumo/running_time"});
        expectCleanRun(flight);
        const double at14 = flight.tracedAt("cirelumo/running_time", 14);
        // Every case resets at 10 s; only a plug-in left on counts from there.
        if (c.runningAfter) {
            EXPECT_NEAR(at14, 4, 0.1) << c.commands[0];
            EXPECT_EQ(flight.loopsRegisteredAtEnd(), 17);
        } else {
            EXPECT_EQ(at14, flight.tracedAt("cirelumo/running_time", 11)) << c.commands[0];
            EXPECT_EQ(flight.loopsRegisteredAtEnd(), 16);
        }
    }
}

TEST(LifecycleFlight, PushbackPlannerWritesTheFogClipScaleOnlyWhenItHasATrueValue) {
    const std::string fogClip = "sim/private/controls/terrain/fog_clip_scale";
    const json scenario = {
        {"fake_commands", {"BetterPushback/start_planner", "BetterPushback/stop_planner"}},
        {"events", json::array({
                       // Before the baseline is read: nothing to write.
                       json{{"at", 1}, {"command", "BetterPushback/start_planner"}},
                       json{{"at", 4}, {"set", {{fogClip, 7}}}},
                       // After: the simulator's own value, which the engine read at 2 s.
                       json{{"at", 5}, {"command", "BetterPushback/start_planner"}},
                       // The clouds section has not applied the control: nothing to put back.
                       json{{"at", 6}, {"command", "BetterPushback/stop_planner"}},
                   })}};
    Flight flight(scenario, 7, {fogClip});
    expectCleanRun(flight);
    // The planner's write, and the disable's reset writing the simulator's value back at the end.
    EXPECT_EQ(flight.report()["datarefs"][fogClip]["writes"], 2);
    EXPECT_EQ(flight.tracedAt(fogClip, 4.5), 7);
    EXPECT_NE(flight.tracedAt(fogClip, 5.5), 7);
    EXPECT_EQ(flight.tracedAt(fogClip, 6.5), flight.tracedAt(fogClip, 5.5));
}

// Once the clouds section has applied its fog clip scale, "stop" puts it back, but only while
// the plug-in is on: after a turn-off the simulator keeps its own value. At stop the handlers on
// the planner's commands go with the plug-in's own.
TEST(LifecycleFlight, PushbackPlannerStopPutsTheSectionsValueBackOnlyWhileOn) {
    const std::string fogClip = "sim/private/controls/terrain/fog_clip_scale";
    const json scenario = {
        {"fake_commands", {"BetterPushback/start_planner", "BetterPushback/stop_planner"}},
        {"events", json::array({
                       json{{"at", 20}, {"command", "BetterPushback/start_planner"}},
                       json{{"at", 21}, {"command", "BetterPushback/stop_planner"}},
                       json{{"at", 22}, {"command", "Cirelumo/turn_off_cirelumo"}},
                       json{{"at", 23}, {"command", "BetterPushback/stop_planner"}},
                   })}};
    Flight flight(scenario, 24, {fogClip});
    expectCleanRun(flight);
    const double simulatorsOwn = flight.tracedAt(fogClip, 2.0);
    EXPECT_EQ(flight.tracedAt(fogClip, 19.9), 25); // the section's value, once ready
    EXPECT_EQ(flight.tracedAt(fogClip, 20.5), simulatorsOwn);
    EXPECT_EQ(flight.tracedAt(fogClip, 21.5), 25);
    EXPECT_EQ(flight.tracedAt(fogClip, 22.5), simulatorsOwn); // the turn-off's reset
    EXPECT_EQ(flight.tracedAt(fogClip, 23.5), simulatorsOwn);
    // The section's one write, start, stop, the turn-off's and the disable's resets: the stop
    // while turned off writes nothing at all.
    EXPECT_EQ(flight.report()["datarefs"][fogClip]["writes"], 5);
    EXPECT_EQ(flight.report()["left_after_stop"]["cirelumo.plugin"]["command_handlers"], 0);
}

TEST(LifecycleFlight, StartsWithoutThePushbackPlanner) {
    Flight flight(
        json{{"events",
              json::array({json{{"at", 1}, {"command", "BetterPushback/start_planner"}}})}},
        // Ends before the baseline is read, so that the disable's reset writes nothing either.
        1.5);
    EXPECT_EQ(flight.report()["plugin"]["name"], "Cirelumo 1.1.8-p3");
    EXPECT_EQ(flight.report()["datarefs"]
                  .value("sim/private/controls/terrain/fog_clip_scale", json::object())
                  .value("writes", 0),
              0);
}

TEST(LifecycleFlight, TracingFollowsTheSettingFromTheFirstDispatcherRun) {
    const json events = json::array({json{{"at", 6}, {"command", "Cirelumo/restart_cirelumo"}}});
    Flight flight({{"events", events}}, 10, {}, R"({"enableTheDebugger":1})");
    expectCleanRun(flight);
    const std::string trace = flight.pluginFile("clmDebugPP.txt");
    auto count = [&](const std::string& code) {
        std::size_t n = 0;
        for (auto at = trace.find(code); at != std::string::npos; at = trace.find(code, at + 1)) {
            ++n;
        }
        return n;
    };
    // Start and enable come before the switch is copied; the dispatcher's first end code too.
    EXPECT_EQ(count("CLM0001S"), 0u);
    EXPECT_EQ(count("CLM0005S"), 0u);
    EXPECT_EQ(count("CLM0082E"), 2u) << trace;
    // A per-frame point writes once, and once more after the restart re-armed it.
    EXPECT_EQ(count("CLM0017S"), 2u);
    EXPECT_EQ(count("CLM0008S"), 1u);
    EXPECT_EQ(trace.rfind("T: 00:00:0", 0), 0u);
}

// The mode reset is one trace point pair for all its callers: written the first time any of them
// reaches it after the last full reset (restart, turn-off and disable call it before and after
// their reset, enable and stop once).
TEST(LifecycleFlight, TheModeResetTracesOncePerResetWhoeverCallsIt) {
    const json events = json::array({json{{"at", 6}, {"command", "Cirelumo/restart_cirelumo"}},
                                     json{{"at", 8}, {"command", "Cirelumo/turn_off_cirelumo"}}});
    Flight flight({{"events", events}}, 10, {}, R"({"enableTheDebugger":1})");
    expectCleanRun(flight);
    const std::string trace = flight.pluginFile("clmDebugPP.txt");
    std::size_t starts = 0;
    for (auto at = trace.find("CLM0026S"); at != std::string::npos;
         at = trace.find("CLM0026S", at + 1)) {
        ++starts;
    }
    // Restart: before its reset and after it; turn-off: only after its own reset; at the end
    // the disable finds it written, and the stop after the disable's reset writes it.
    EXPECT_EQ(starts, 4u) << trace;
}

TEST(LifecycleFlight, WindowCommandsMenuAndVrActOnTheWindowsThatExist) {
    // The host reports every window the plug-in made, each as it was when the flight ended or
    // when it was destroyed.
    auto flyUntil = [](double seconds, const json& events) {
        auto flight = std::make_unique<Flight>(json{{"events", events}}, seconds);
        expectCleanRun(*flight);
        return flight;
    };
    // Before the start-up window exists the window commands reach nothing; the window comes on
    // the main loop's second run, after 3 s.
    json events = json::array({json{{"at", 1}, {"command", "Cirelumo/open_interface"}},
                               json{{"at", 1.5}, {"command", "Cirelumo/close_interface"}}});
    EXPECT_TRUE(flyUntil(3.0, events)->report()["windows"].empty());

    events.push_back({{"at", 5}, {"command", "Cirelumo/close_interface"}});
    const auto hidden = flyUntil(5.5, events);
    const std::size_t made = hidden->report()["windows"].size();
    ASSERT_GE(made, 1u);
    EXPECT_FALSE(hidden->report()["windows"].back()["visible"].get<bool>());

    // The menu shows the hidden window again and makes none; entering VR moves it into VR.
    events.push_back({{"at", 6}, {"menu", {"Plugins", "Cirelumo", "Settings"}}});
    events.push_back({{"at", 7}, {"message", 109}});
    const auto inVr = flyUntil(7.5, events);
    ASSERT_EQ(inVr->report()["windows"].size(), made);
    EXPECT_TRUE(inVr->report()["windows"].back()["visible"].get<bool>());
    EXPECT_TRUE(inVr->report()["windows"].back()["in_vr"].get<bool>());

    // Leaving VR brings it back free, at the default rectangle.
    events.push_back({{"at", 8}, {"message", 110}});
    const auto outOfVr = flyUntil(8.5, events);
    const json& window = outOfVr->report()["windows"].back();
    EXPECT_FALSE(window["in_vr"].get<bool>());
    EXPECT_EQ(window["positioning_mode"], 0);
    EXPECT_EQ(window["left"], hidden->report()["windows"].back()["left"]);
    EXPECT_EQ(window["top"], hidden->report()["windows"].back()["top"]);

    // Turned off there is no window; the commands reach none, and the menu makes one.
    events.push_back({{"at", 9}, {"command", "Cirelumo/turn_off_cirelumo"}});
    events.push_back({{"at", 9.5}, {"command", "Cirelumo/open_interface"}});
    EXPECT_EQ(flyUntil(10, events)->report()["windows"].size(), made);
    // The screen watcher's first pass after the turn-off's reset sees a visible window: it
    // rebuilds it once.
    events.push_back({{"at", 10}, {"menu", {"Plugins", "Cirelumo", "Settings"}}});
    EXPECT_EQ(flyUntil(10.5, events)->report()["windows"].size(), made + 2);
}
