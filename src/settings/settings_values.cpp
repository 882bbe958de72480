/*
 * Holds the one global settings record and restores its factory defaults while keeping the install
 * record.
 */
#include "settings/settings_values.h"

#include "core/core.h"

SettingsValues settingsValues;

void restoreFactoryDefaults() {
    CLM_TRACE("CLM0070S");
    // Copied before the reset, which would otherwise wipe the install record.
    const SettingsValues kept = settingsValues;
    settingsValues = SettingsValues{};
    settingsValues.enableTheDebugger = traceControl.traceEnabled.load() ? 1 : 0;
    settingsValues.lightsFileInstalled = kept.lightsFileInstalled;
    settingsValues.store_sim_version_xplane_internal_version =
        kept.store_sim_version_xplane_internal_version;
}
