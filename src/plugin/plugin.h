#pragma once
// What other subsystems may use of the plug-in's lifecycle: its state, the warm-up requests,
// the lifecycle requests the settings window toggles, the time nudge's reset hook and the
// guard that keeps exceptions inside simulator callbacks.

#include "core/plugin_state.h"
#include "plugin/callback_guard.h"
#include "plugin/time_nudge.h"
#include "plugin/ui_requests.h"
