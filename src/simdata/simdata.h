#pragma once
// What other subsystems may use of the simulator data: the guarded dataref access, the managed
// catalogue with its handles and snapshots and their flight loops, the plug-in's own datarefs, and
// the diagnostics dump with its flight loop.

#include "simdata/dataref_access.h"
#include "simdata/dataref_handles.h"
#include "simdata/managed_datarefs.h"
#include "simdata/own_datarefs.h"
#include "simdata/sim_values_dump.h"
#include "simdata/snapshots.h"
#include "simdata/state_dump_loop.h"
