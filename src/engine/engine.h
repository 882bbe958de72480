#pragma once
// What other subsystems may use of the engine: the guarded dataref access, the plug-in's own
// datarefs, the managed catalogue with its handles and snapshots, their flight loops, and the
// state dump with its flight loop.

#include "engine/dataref_access.h"
#include "engine/dataref_handles.h"
#include "engine/managed_datarefs.h"
#include "engine/own_datarefs.h"
#include "engine/sim_values_dump.h"
#include "engine/snapshots.h"
#include "engine/state_dump_loop.h"
