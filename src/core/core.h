#pragma once
// What other subsystems may use of the core: the frame clock, the trace logger, the state-dump
// writer, the unit conversions, number and text helpers, smoothing steps and task slots.

#include "core/frame_clock.h"
#include "core/numbers.h"
#include "core/plugin_identity.h"
#include "core/smoothing.h"
#include "core/state_dump.h"
#include "core/task_slot.h"
#include "core/text.h"
#include "core/trace.h"
#include "core/units.h"
