// The Weather tab of the Settings page: the sub-page whose flag the Weather sub-tab bar set.

#include "ui/settings_window/settings_tabs.h"
#include "ui/settings_window/weather_briefing.h"
#include "ui/settings_window/weather_pages.h"

namespace {

struct WeatherSubPage {
    std::uint8_t SettingsValues::*selected;
    float SettingsValues::*buttonAlpha;
    const char* pageTitle;
    void (*draw)(const RowContext& context);
};

// In drawing order: with several flags set, the last one drawn names the page.
const WeatherSubPage subPages[] = {
    {&SettingsValues::currentButtonTabWeatherLiveWeatherSelected,
     &SettingsValues::currentButtonTabWeatherLiveWeather,
     "Settings - Weather - Cirelumo Live Weather", drawLiveWeatherPage},
    {&SettingsValues::currentButtonTabWeatherSearchWeatherSelected,
     &SettingsValues::currentButtonTabWeatherSearchWeather,
     "Settings - Weather - Real Weather Search", drawWeatherSearchPage},
    {&SettingsValues::currentButtonTabWeatherLocalWeatherSelected,
     &SettingsValues::currentButtonTabWeatherLocalWeather, "Settings - Weather - Weather Briefing",
     drawWeatherBriefingPage},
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
            page.draw(context);
        }
    }
}
