#pragma once
// What other subsystems may use of the simulator data: the guarded dataref access, the managed
// catalogue with its handles and snapshots and their flight loops, the plug-in's own datarefs,
// the diagnostics dump with its flight loop, the simulator's log and the callback guard.

#include "simdata/callback_guard.h"
#include "simdata/dataref_access.h"
#include "simdata/dataref_handles.h"
#include "simdata/managed_datarefs.h"
#include "simdata/own_datarefs.h"
#include "simdata/sim_values_dump.h"
#include "simdata/simulator_log.h"
#include "simdata/snapshots.h"
#include "simdata/state_dump_loop.h"
