/*
 * Exercises the host's command and menu emulation through the plug-in API. A shared handler
 * records each call into a global list as its refcon name and phase, and its return value decides
 * whether handling goes on. Menu clicks are recorded likewise, as pairs of menu and item refcons.
 * The tests check handler order across phases, the effect of a before-handler that stops a
 * command, and run counting for built-in, created and faked commands. They also check that
 * simhost::clickMenu reaches a handler or command only through an enabled, existing leaf item.
 */
#include "host_fixture.h"

#include "XPLMMenus.h"
#include "XPLMUtilities.h"

#include <string>
#include <vector>

namespace {

using CommandsAndMenus = HostTest;

// Global so that the plain function handler can record into it; each test clears it first.
std::vector<std::string> calls;
int handler(XPLMCommandRef, XPLMCommandPhase phase, void* refcon) {
    const auto* who = static_cast<const char*>(refcon);
    // Entries read like before:0, where phase 0 is begin, 1 continue and 2 end.
    calls.push_back(std::string(who) + ":" + std::to_string(phase));
    return who[0] == 'S' ? 0 : 1; // a name starting with S stops the command
}

TEST_F(CommandsAndMenus, HandlersRunBeforeThenAfterThroughEveryPhase) {
    calls.clear();
    XPLMCommandRef cmd = XPLMCreateCommand("test/hold", "Hold");
    // Creating an existing name returns the same command rather than a second one.
    EXPECT_EQ(XPLMCreateCommand("test/hold", "Again"), cmd);
    EXPECT_EQ(XPLMFindCommand("test/hold"), cmd);
    // The third argument picks the slot: 1 runs before the simulator's own handling, 0 after it.
    XPLMRegisterCommandHandler(cmd, handler, 0, const_cast<char*>("after"));
    XPLMRegisterCommandHandler(cmd, handler, 1, const_cast<char*>("before"));
    // Begin gives phase 0, each of the two frames gives a phase 1, and End gives phase 2, with
    // before ahead of after every time; the whole hold counts as a single run.
    XPLMCommandBegin(cmd);
    simhost::runFrames(2);
    XPLMCommandEnd(cmd);
    EXPECT_EQ(calls, (std::vector<std::string>{"before:0", "after:0", "before:1", "after:1",
                                               "before:1", "after:1", "before:2", "after:2"}));
    EXPECT_EQ(simhost::commandRuns("test/hold"), 1u);
    EXPECT_EQ(simhost::createdCommands(), std::vector<std::string>{"test/hold"});
}

TEST_F(CommandsAndMenus, ABeforeHandlerReturningZeroStopsTheSimulatorsOwnHandling) {
    calls.clear();
    XPLMCommandRef pause = XPLMFindCommand("sim/operation/pause_toggle");
    ASSERT_NE(pause, nullptr);
    // The first toggle, made while no handlers are registered, pauses the simulation.
    XPLMCommandOnce(pause);
    EXPECT_TRUE(simhost::paused());
    XPLMRegisterCommandHandler(pause, handler, 1, const_cast<char*>("Stop"));
    XPLMRegisterCommandHandler(pause, handler, 0, const_cast<char*>("after"));
    // Once sends begin and end, and Stop returns 0 in the before slot both times; the after
    // handler never runs and the pause is not toggled back, yet the run is still counted, giving
    // 2.
    XPLMCommandOnce(pause);
    EXPECT_TRUE(simhost::paused());
    EXPECT_EQ(calls, (std::vector<std::string>{"Stop:0", "Stop:2"}));
    EXPECT_EQ(simhost::commandRuns("sim/operation/pause_toggle"), 2u);
}

TEST_F(CommandsAndMenus, WeatherRegenerationIsCountedAndOtherPluginsCommandsCanBeFaked) {
    XPLMCommandRef regen = XPLMFindCommand("sim/operation/regen_weather");
    ASSERT_NE(regen, nullptr);
    XPLMCommandOnce(regen);
    XPLMCommandOnce(regen);
    EXPECT_EQ(simhost::commandRuns("sim/operation/regen_weather"), 2u);
    EXPECT_EQ(XPLMFindCommand("BetterPushback/start_planner"), nullptr);
    // A faked command becomes findable but is not listed among the commands the plug-in created,
    // and commandOnce on an unknown name returns false.
    simhost::addFakeCommand("BetterPushback/start_planner");
    EXPECT_NE(XPLMFindCommand("BetterPushback/start_planner"), nullptr);
    EXPECT_TRUE(simhost::createdCommands().empty());
    EXPECT_FALSE(simhost::commandOnce("no/such/command"));
}

// Pairs of menu refcon and item refcon passed to menuHandler.
std::vector<std::pair<void*, void*>> clicks;
void menuHandler(void* menuRef, void* itemRef) {
    clicks.emplace_back(menuRef, itemRef);
}

TEST_F(CommandsAndMenus, MenuItemsAreClickedByTheirPath) {
    clicks.clear();
    int menuTag = 0, itemTag = 0;
    XPLMMenuID plugins = XPLMFindPluginsMenu();
    // The returned index is the item the sub-menu is attached to.
    const int item = XPLMAppendMenuItem(plugins, "Cirelumo", nullptr, 0);
    XPLMMenuID sub = XPLMCreateMenu("Cirelumo", plugins, item, menuHandler, &menuTag);
    ASSERT_NE(sub, nullptr);
    // Indexes count from 0 within the sub-menu, and the separator adds no path to menuItems.
    EXPECT_EQ(XPLMAppendMenuItem(sub, "Settings", &itemTag, 0), 0);
    XPLMAppendMenuSeparator(sub);
    XPLMCommandRef cmd = XPLMCreateCommand("test/from_menu", "");
    XPLMAppendMenuItemWithCommand(sub, "Run", cmd);
    EXPECT_EQ(simhost::menuItems(),
              (std::vector<std::vector<std::string>>{{"Plugins", "Cirelumo"},
                                                     {"Plugins", "Cirelumo", "Settings"},
                                                     {"Plugins", "Cirelumo", "Run"}}));
    // Clicking the item passes the sub-menu's refcon and the item's refcon to the menu's handler.
    EXPECT_TRUE(simhost::clickMenu({"Plugins", "Cirelumo", "Settings"}));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0],
              std::make_pair(static_cast<void*>(&menuTag), static_cast<void*>(&itemTag)));
    // An item made with a command runs that command instead of the handler.
    EXPECT_TRUE(simhost::clickMenu({"Plugins", "Cirelumo", "Run"}));
    EXPECT_EQ(simhost::commandRuns("test/from_menu"), 1u);

    // Clicks fail for an unknown name, for an item that opens a sub-menu, and for a disabled item;
    // none of them reaches the handler, so clicks keeps its single entry.
    EXPECT_FALSE(simhost::clickMenu({"Plugins", "Cirelumo", "Missing"}));
    EXPECT_FALSE(simhost::clickMenu({"Plugins", "Cirelumo"})); // opens a sub-menu, not an action
    XPLMEnableMenuItem(sub, 0, 0);
    EXPECT_FALSE(simhost::clickMenu({"Plugins", "Cirelumo", "Settings"}));
    // Destroying the sub-menu drops its items but keeps the parent item that opened it.
    XPLMDestroyMenu(sub);
    EXPECT_EQ(simhost::menuItems(),
              (std::vector<std::vector<std::string>>{{"Plugins", "Cirelumo"}}));
    XPLMAppendMenuItem(sub, "Late", nullptr, 0); // a destroyed menu is ignored
    XPLMClearAllMenuItems(plugins);
    EXPECT_TRUE(simhost::menuItems().empty());
    EXPECT_EQ(clicks.size(), 1u);
}

} // namespace
