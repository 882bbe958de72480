/*
 * Queues a copy of the record on the main thread, then launches one worker task that writes it.
 */
#include "settings/settings_autosave.h"

#include "core/core.h"
#include "settings/settings_files.h"

bool autosaveTask() {
    writeQueuedSettingsFileSave();
    return true;
}

bool startAutosave() {
    if (taskRunning(TaskKind::SettingsSave)) {
        return false;
    }
    queueSettingsFileSave();
    return launchTask(TaskKind::SettingsSave, [] { autosaveTask(); });
}
