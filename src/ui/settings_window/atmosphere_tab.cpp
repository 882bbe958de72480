// The Atmosphere tab of the Settings page.

#include "ui/settings_window/settings_tabs.h"

#include <array>

namespace {

// The tab's rows, top to bottom; the tab shows its title until they are filled in.
constexpr std::array<Row, 0> atmosphereRows{};

} // namespace

void drawAtmosphereTab(const RowContext& context) {
    uiState.pageTitle = "Settings - Atmosphere";
    drawRowTable(atmosphereRows, context);
}
