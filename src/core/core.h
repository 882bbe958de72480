#pragma once
// What other subsystems may use of the core: the frame clock, the plug-in's state, the trace
// logger, the debug files, the state-dump writer, the whole-file replacement, the unit
// conversions, number and text helpers, smoothing steps, the background tasks, the log queue and
// the main-thread check.

#include "core/background_tasks.h"
#include "core/debug_file.h"
#include "core/file_replace.h"
#include "core/frame_clock.h"
#include "core/great_circle.h"
#include "core/log_queue.h"
#include "core/main_thread.h"
#include "core/numbers.h"
#include "core/plugin_identity.h"
#include "core/plugin_state.h"
#include "core/smoothing.h"
#include "core/state_dump.h"
#include "core/text.h"
#include "core/trace.h"
#include "core/units.h"
