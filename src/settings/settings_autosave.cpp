#include "settings/settings_autosave.h"

#include "core/task_slot.h"
#include "settings/settings_files.h"

namespace {

TaskSlot autosaveTaskSlot; // main thread only

} // namespace

bool autosaveTask() {
    writeQueuedSettingsFileSave();
    return true;
}

bool startAutosave() {
    if (taskRunning(autosaveTaskSlot)) {
        return false;
    }
    queueSettingsFileSave();
    return launchTask(autosaveTaskSlot, autosaveTask);
}

bool autosaveRunning() {
    return taskRunning(autosaveTaskSlot);
}

void finishAutosave() {
    finishTask(autosaveTaskSlot);
}
