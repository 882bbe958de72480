#pragma once
// What other subsystems may use of the enhancement engine: the five section appliers with the
// section contract state (the settings window raises its manual-pending bytes), and the
// lights-texture installer.

#include "engine/engine_state.h"
#include "engine/lights_texture_installer.h"
#include "engine/section_appliers.h"
#include "engine/section_contract.h"
