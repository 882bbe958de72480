#pragma once
// The settings window's own state between frames. Zero at load unless a value is given; main
// thread only. The lifecycle reads splashActive and settingsPageFlag for the start-up hand-over.

#include "settings/settings.h"
#include "ui/settings_window/weather_briefing.h"

#include <array>
#include <string>

// The Save and Load buttons of one user preset and their 5-s success window.
struct PresetRowState {
    bool saveArmed = false; // the save and its success window are running
    bool loadArmed = false;
    bool saveTimerReset = false; // one-shot requests to zero the timer
    bool loadTimerReset = false;
    bool saveRan = false; // the file operation has run in the current window
    bool loadRan = false;
    bool saveCompleted = false; // cleared by the next click of the same button
    bool loadCompleted = false;
    bool choiceReset = false; // the presets combo went back to its first item for this action
    bool saveFailed = false;  // the file operation of the current window failed
    bool loadFailed = false;
    float saveTimer = 0.0f;
    float loadTimer = 0.0f;
};

constexpr const char* defaultsHoverTextAtLoad =
    "Load all settings from Default Cirelumo Settings. *You will lose all current Settings! To "
    "proceed click here";
constexpr const char* defaultsHoverTextAfterLoad =
    "Load all settings from Default Cirelumo Settings? *You will lose all current Settings! To "
    "proceed click here";

// The factory-defaults row: one click restores the defaults once and shows the result for 5 s.
struct DefaultsRowState {
    bool defaultsArmed = false;
    bool defaultsTimerReset = false;
    bool defaultsApplied = false;
    bool defaultsLoaded = false;
    bool defaultsChoiceReset = false;
    bool defaultsFailed = false; // the restored settings could not be saved
    float defaultsTimer = 0.0f;
    const char* defaultsHoverText = defaultsHoverTextAtLoad; // the full reset leaves it
};

// One airport of the Weather Search page: the Get button's request (served in the same frame),
// the empty-field error and how long the failure text has been shown. What the user types is the
// airport lookup's own icao; fieldText is the text its field held when last drawn, so that a
// change made outside the field (a launch drops the blanks) is told from one typed into it, and
// a key typed in the frame of that change is carried onto the changed text.
struct StationSearchState {
    std::uint8_t lookupRequested = 0;
    std::uint8_t emptyIcaoError = 0;
    float failureTimer = 0.0f;
    std::string fieldText;
};

// The departure, arrival and alternate airports, in that order.
constexpr int searchedStationCount = 3;
struct WeatherSearchPageState {
    std::array<StationSearchState, searchedStationCount> stations{};
    std::uint8_t redownloadRequested = 0; // served in the same frame
};

constexpr int userPresetCount = 3;
constexpr float splashStepAtLoad = 1.0f / 14.0f;

struct UiState {
    int selectedTab = 0; // 0 Atmosphere, 1 Clouds, 2 Water, 3 Scenery, 4 Weather, 5 About
    const char* pageTitle = "";

    // Start-up splash and its hand-over to the Settings page.
    bool splashActive = false;
    float splashProgress = 0.0f;
    float splashStep = splashStepAtLoad;
    bool splashHandOver = false;
    bool settingsPageFlag = false; // the Settings page may be shown; gates the tab bar

    bool aboutToggle = false;
    SavedTabState savedTabState = defaultSavedTabState();

    // Power pages.
    bool powerOnClick = false;
    bool powerOffConfirm = false;
    bool restartConfirm = false;
    bool powerOffYes = false;
    bool powerOffNo = false;
    bool restartYes = false;
    bool restartNo = false;

    float windowAlpha = 1.0f; // GUI alpha of the page area
    std::array<float, 4> windowBackground{0.06f, 0.06f, 0.06f, 0.25f};

    std::string clockText;
    const char* statusLine = "";
    std::string transparencyText;

    int presetsChoice = 0; // 0 "PRESETS...", 1 to 3 the user presets, 4 the factory defaults
    std::array<PresetRowState, userPresetCount> presetRows{};
    DefaultsRowState defaultsRow;

    // The Weather tab.
    WeatherSearchPageState weatherSearch;
    BriefingCloudFlags briefingCloudFlags;
    std::int32_t cloudPresetIndex = 0; // 1 to 3 only while its preset is applied
};
extern UiState uiState;

// For the full reset: the window starts again on its splash, and every preset or defaults action
// under way ends silently; the Weather Search page forgets its requests and messages (the
// lookups' own reset empties the typed airports), and the briefing its cloud flags. The selected
// tab, the preset choice and the defaults' hover text stay.
void resetSettingsWindow();
