#pragma once
// What other subsystems may use of the engine: the guarded dataref access, the plug-in's own
// datarefs, the managed catalogue with its handles and snapshots, their flight loops, and the
// state dump with its flight loop; the per-frame engine cycle with its section appliers and the
// section contract state, and the baseline write-back the full reset uses.

#include "engine/dataref_access.h"
#include "engine/dataref_handles.h"
#include "engine/engine_cycle.h"
#include "engine/managed_datarefs.h"
#include "engine/own_datarefs.h"
#include "engine/section_appliers.h"
#include "engine/section_contract.h"
#include "engine/sim_values_dump.h"
#include "engine/snapshots.h"
#include "engine/state_dump_loop.h"
