#pragma once
// The real plug-in flown in process in the simulated simulator: its entry points called as the
// simulator calls them, in a fresh simulator root, with the settings window of the test build,
// which records what it drew so that a test can click it where it is.

#include "host_windows.h"
#include "simhost.h"
#include "support/drawn_control_input.h"
#include "support/load_state.h"
#include "support/temp_sim_root.h"
#include "support/test_paths.h"

#include "XPLMDefs.h"
#include "XPLMPlugin.h"
#include "core/core.h"
#include "plugin/lifecycle_state.h"
#include "plugin/ui_requests.h"
#include "settings/settings.h"
#include "ui/host/window_host.h"
#include "ui/settings_window/settings_window.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

PLUGIN_API int XPluginStart(char* outName, char* outSignature, char* outDescription);
PLUGIN_API int XPluginEnable(void);
PLUGIN_API void XPluginDisable(void);
PLUGIN_API void XPluginStop(void);
PLUGIN_API void XPluginReceiveMessage(XPLMPluginID from, int message, void* param);

class SettingsWindowFlight : public ::testing::Test {
public:
    // A file of the plug-in's folder as JSON (discarded when it does not parse).
    nlohmann::json pluginJson(const std::string& name) const {
        return nlohmann::json::parse(readTextFile(root_->pluginFile(name)), nullptr, false);
    }

protected:
    // Seconds of flight: the window shows the splash from about 3 s, hands over to the Settings
    // page at about 15 s (hiding itself), and leaves the warm-up notice at about 22 s.
    static constexpr double splashShown = 8.0;
    static constexpr double splashEnded = 16.0;
    static constexpr double warmUpPassed = 23.0;

    void SetUp() override {
        root_ = std::make_unique<TempSimRoot>();
        simhost::WorldOptions options;
        options.root = root_->root().string();
        simhost::reset(options);
        resetProcessState();
    }
    void TearDown() override {
        if (started_) {
            XPluginDisable();
            XPluginStop();
            started_ = false;
        }
        windowList.clear();
        sharedFontAtlas.reset();
        for (const auto& error : simhost::errors()) {
            ADD_FAILURE() << error;
        }
        simhost::reset();
        resetProcessState();
        root_.reset();
    }

    // The world of the flights with live weather, made before the start: the small airport set
    // and the weather services answering from the replies in repliesFolder.
    void useWeatherServices(const std::string& repliesFolder) {
        simhost::WorldOptions options;
        options.root = root_->root().string();
        options.airportsFile = testpaths::fixture("navigation/airports_small.json");
        simhost::reset(options);
        simhost::startWeatherService(repliesFolder);
    }

    // The plug-in as the simulator starts and enables it.
    void start() {
        char name[256] = {}, signature[256] = {}, description[256] = {};
        ASSERT_EQ(XPluginStart(name, signature, description), 1);
        started_ = true;
        ASSERT_EQ(XPluginEnable(), 1);
    }
    // Flies until that many seconds since the start of the flight.
    static void flyUntil(double seconds) {
        simhost::runSeconds(seconds - simhost::elapsedSeconds());
    }
    // Started, past the splash, the window shown again by the menu and the warm-up over: the
    // Settings page with its tabs.
    void startOnSettingsPage() {
        start();
        flyUntil(warmUpPassed);
        ASSERT_TRUE(simhost::clickMenu({"Plugins", "Cirelumo", "Settings"}));
        simhost::runFrames(2);
        ASSERT_TRUE(mainWindow().visible);
        ASSERT_TRUE(drawn::shown(" Atmosphere "));
    }

    static simhost::WindowInfo mainWindow() {
        return simhost::windowTitled(drawn::mainWindowTitle);
    }
    static int windowsCreated() { return static_cast<int>(simhost::windows().size()); }
    const TempSimRoot& root() const { return *root_; }

    // Both sides of a VR message: the simulator's VR state and the plug-in's answer.
    static void sendVrMessage(int message) {
        if (message == XPLM_MSG_ENTERED_VR) {
            simhost::sendMessage(message);
            XPluginReceiveMessage(XPLM_PLUGIN_XPLANE, message, nullptr);
        } else {
            XPluginReceiveMessage(XPLM_PLUGIN_XPLANE, message, nullptr);
            simhost::sendMessage(message);
        }
    }

private:
    static void resetProcessState() {
        resetPluginToLoadState();
        lifecycleState = LifecycleState{};
        uiRequests = UiRequests{};
        uiState = UiState{};
        screenMetrics = ScreenMetrics{};
        windowList.clear();
        sharedFontAtlas.reset();
        mainWindowId = nullptr;
        traceControl.traceEnabled = false;
    }

    std::unique_ptr<TempSimRoot> root_;
    bool started_ = false;
};
