#pragma once
// A fresh simulated world in a temporary simulator root (the working directory, holding the GUI
// font), with the window host's process-wide state back at its load values; and a small window
// whose contents the tests choose.

#include "host_windows.h"
#include "plugin/settings_window_wiring.h"
#include "simhost.h"
#include "support/temp_sim_root.h"
#include "ui/host/window_host.h"

#include "core/core.h"
#include "core/plugin_state.h"
#include "settings/settings.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

class WindowHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::make_unique<TempSimRoot>();
        simhost::WorldOptions options;
        options.root = root_->root().string();
        simhost::reset(options);
        markMainThread();
        resetWindowHost();
        connectSettingsWindow();
    }
    void TearDown() override {
        resetWindowHost(); // the windows go while their world still stands
        simhost::reset();
        root_.reset();
    }
    static void resetWindowHost() {
        windowList.clear();
        sharedFontAtlas.reset();
        mainWindowId = nullptr;
        screenMetrics = ScreenMetrics();
        pluginState = PluginState();
        settingsValues = SettingsValues();
        traceControl.traceEnabled = false;
    }
    // Errors the host recorded: calls with destroyed windows, exceptions escaping callbacks.
    static void expectNoHostErrors() {
        for (const auto& error : simhost::errors()) {
            ADD_FAILURE() << error;
        }
    }
    const TempSimRoot& root() const { return *root_; }

private:
    std::unique_ptr<TempSimRoot> root_;
};

// An ImgWindow whose contents are a function of the test, with its settings file switched off.
class TestWindow : public ImgWindow {
public:
    TestWindow(int l, int t, int r, int b, int decoration = 2, int windowLayer = 1)
        : ImgWindow(l, t, r, b, decoration, windowLayer) {
        ImGui::SetCurrentContext(context());
        ImGui::GetIO().IniFilename = nullptr;
        setTitle("Test window");
    }
    std::function<void()> contents;
    int frames = 0;

    using ImgWindow::setDragArea;
    ImGuiIO& io() {
        ImGui::SetCurrentContext(context());
        return ImGui::GetIO();
    }
    int fontTextureNumber() const { return fontTexture; }

protected:
    void drawContents() override {
        ++frames;
        if (contents) {
            contents();
        }
    }
};
