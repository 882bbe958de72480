#pragma once
// A window of the simulated simulator that lays out one table of rows, or one tab, on settings,
// pending bytes and services of its own, and the fixture that works it with simhost's mouse and
// keys.

#include "host_windows.h"
#include "simhost.h"
#include "support/drawn_control_input.h"
#include "support/temp_sim_root.h"

#include "settings/settings.h"
#include "ui/host/window_host.h"
#include "ui/settings_window/rows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

constexpr const char* rowsWindowTitle = "Row widgets";

// A window that lays out one table of rows, or one tab, on its own settings, pending bytes and
// services.
class RowsWindow : public ImgWindow {
public:
    RowsWindow() : ImgWindow(432, 810, 1488, 270, 2, 1) {
        ImGui::SetCurrentContext(context());
        ImGui::GetIO().IniFilename = nullptr;
        setTitle(rowsWindowTitle);
        setVisible(true);
    }
    std::vector<Row> rows;
    void (*tab)(const RowContext& context) = nullptr; // drawn in place of the rows when set
    SettingsValues settings;
    ManualPendingFlags pending;
    SettingsWindowServices services;

protected:
    void drawContents() override {
        beginDrawnControlsFrame();
        const WindowLayout layout = currentWindowLayout();
        const RowContext context{
            settings, &pending, layout,
            HoverLine{ImGui::GetWindowDrawList(), layout.at(layout::tooltipLine)}, &services};
        if (tab) {
            tab(context);
        } else {
            drawRows(rows.data(), rows.size(), context);
        }
    }
};

class RowWidgets : public ::testing::Test {
public:
    // A value typed after a ctrl-click, confirmed with Enter. The window host passes the control
    // key on only while the GUI wants the keyboard, so the test sets it.
    void typeInto(const std::string& label, const std::string& text) {
        ImGui::SetCurrentContext(window_->context());
        ImGui::GetIO().KeyCtrl = true;
        ASSERT_TRUE(click(label));
        for (const char c : text) {
            simhost::keyDown(c, 0);
            simhost::runFrame();
            simhost::keyUp(c, 0);
            simhost::runFrame();
        }
        simhost::keyDown('\r', 0x0D);
        simhost::runFrame();
        simhost::keyUp('\r', 0x0D);
        simhost::runFrames(2);
    }

    void SetUp() override {
        root_ = std::make_unique<TempSimRoot>();
        simhost::WorldOptions options;
        options.root = root_->root().string();
        simhost::reset(options);
        settingsValues = SettingsValues{};
        createFontAtlas();
        window_ = std::make_unique<RowsWindow>();
        window_->pending = ManualPendingFlags{};
        window_->pending.waterFoam = 0;
    }
    void TearDown() override {
        window_.reset();
        releaseFontAtlas();
        for (const auto& error : simhost::errors()) {
            ADD_FAILURE() << error;
        }
        simhost::reset();
        root_.reset();
    }

protected:
    RowsWindow& window() { return *window_; }
    void show(std::vector<Row> rows) {
        window_->rows = std::move(rows);
        window_->tab = nullptr;
        simhost::runFrames(2);
    }
    void showTab(void (*tab)(const RowContext& context)) {
        window_->tab = tab;
        simhost::runFrames(2);
    }
    static bool click(const std::string& label) { return drawn::click(label, rowsWindowTitle); }
    static bool drag(const std::string& label, int dx) {
        return drawn::drag(label, dx, rowsWindowTitle);
    }
    // The percentage shown after a slider: the text item that follows its default button.
    static std::string percentAfter(const std::string& slider) {
        const auto& controls = drawnControls();
        for (std::size_t i = 0; i < controls.size(); ++i) {
            if (controls[i].label == slider) {
                for (std::size_t j = i + 1; j < controls.size(); ++j) {
                    if (controls[j].kind == DrawnKind::Text) {
                        return controls[j].label;
                    }
                }
            }
        }
        return "";
    }
    // The face of a control in the last frame's pixels.
    static std::uint32_t faceOf(const std::string& label) {
        simhost::drawPixelsThisFrame();
        simhost::runFrame();
        const simhost::Image image = simhost::captureWindow(simhost::windowTitled(rowsWindowTitle));
        const DrawnControl* control = drawn::find(label);
        if (!control) {
            ADD_FAILURE() << label;
            return 0;
        }
        return image.at(static_cast<int>((control->left + control->right) / 2),
                        static_cast<int>((control->top + control->bottom) / 2));
    }

private:
    std::unique_ptr<TempSimRoot> root_;
    std::unique_ptr<RowsWindow> window_;
};
