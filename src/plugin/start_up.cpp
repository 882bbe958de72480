#include "plugin/start_up.h"

#include "XPLMDataAccess.h"
#include "core/core.h"
#include "engine/engine.h"
#include "settings/settings.h"
#include "simdata/simdata.h"

namespace {

struct PresetFile {
    void (*load)();
    void (*save)();
};

constexpr PresetFile presetFiles[] = {
    {loadUserPreset1, saveUserPreset1},
    {loadUserPreset2, saveUserPreset2},
    {loadUserPreset3, saveUserPreset3},
};

// A simulator update brings back the simulator's own texture: forget the install then. A
// version that cannot be read counts as 1; NaN on either side counts as a difference.
void forgetInstallOfOtherVersion() {
    if (!settingsValues.lightsFileInstalled) {
        return;
    }
    XPLMDataRef versionRef = XPLMFindDataRef("sim/version/xplane_internal_version");
    float version = 1.0f;
    readDataref(versionRef, version);
    if (!(version == settingsValues.store_sim_version_xplane_internal_version)) {
        settingsValues.lightsFileInstalled = 0;
    }
}

} // namespace

void carryInstallRecordIntoPresets() {
    const SettingsValues live = settingsValues;
    for (const PresetFile& preset : presetFiles) {
        // Each preset starts from the live values, so a key a preset lacks never takes the
        // previous preset's value.
        settingsValues = live;
        preset.load();
        // Both install fields: a preset holding an old simulator version would, once loaded,
        // make the next start reinstall over the simulator's texture backup.
        settingsValues.lightsFileInstalled = live.lightsFileInstalled;
        settingsValues.store_sim_version_xplane_internal_version =
            live.store_sim_version_xplane_internal_version;
        preset.save();
    }
    settingsValues = live;
}

void prepareSettingsAtStart() {
    emptyTraceFile();
    repairSettingsFile();
    repairUserPreset1();
    repairUserPreset2();
    repairUserPreset3();
    loadSettingsFile();
    forgetInstallOfOtherVersion();
    installLightsFile(settingsValues.lightsFileInstalled);
    saveSettingsFile();
    carryInstallRecordIntoPresets();
}
