// The Weather tab of the Settings page: the sub-page whose flag the Weather sub-tab bar set.

#include "ui/settings_window/settings_tabs.h"

#include <array>

namespace {

// Each sub-page's rows, top to bottom; a sub-page shows its title until they are filled in.
constexpr std::array<Row, 0> liveWeatherRows{};
constexpr std::array<Row, 0> weatherSearchRows{};
constexpr std::array<Row, 1> weatherBriefingRows{customRow(drawWeatherBriefingPage)};

struct WeatherSubPage {
    std::uint8_t SettingsValues::*selected;
    float SettingsValues::*buttonAlpha;
    const char* pageTitle;
    const Row* rows;
    std::size_t rowCount;
};

// In drawing order: with several flags set, the last one drawn names the page.
const WeatherSubPage subPages[] = {
    {&SettingsValues::currentButtonTabWeatherLiveWeatherSelected,
     &SettingsValues::currentButtonTabWeatherLiveWeather,
     "Settings - Weather - Cirelumo Live Weather", liveWeatherRows.data(), liveWeatherRows.size()},
    {&SettingsValues::currentButtonTabWeatherSearchWeatherSelected,
     &SettingsValues::currentButtonTabWeatherSearchWeather,
     "Settings - Weather - Real Weather Search", weatherSearchRows.data(),
     weatherSearchRows.size()},
    {&SettingsValues::currentButtonTabWeatherLocalWeatherSelected,
     &SettingsValues::currentButtonTabWeatherLocalWeather, "Settings - Weather - Weather Briefing",
     weatherBriefingRows.data(), weatherBriefingRows.size()},
};

} // namespace

void drawWeatherTab(const RowContext& context) {
    SettingsValues& settings = context.settings;
    bool anySelected = false;
    for (const WeatherSubPage& page : subPages) {
        if (settings.*page.selected) {
            settings.*page.buttonAlpha = selectedTabAlpha;
            anySelected = true;
        }
    }
    if (!anySelected) {
        uiState.pageTitle = "Settings - Weather - Please Click On -->";
        return;
    }
    for (const WeatherSubPage& page : subPages) {
        if (settings.*page.selected) {
            uiState.pageTitle = page.pageTitle;
            drawRows(page.rows, page.rowCount, context);
        }
    }
}
