#pragma once
// The lights section works with the plug-in's own close-range lights texture. The installer moves
// the simulator's "1000_lights_close" texture aside under a backup name carrying the plug-in's
// version, copies the plug-in's "1000_lights_close.png" in its place and records the install in
// the settings. Main thread, once per start, before anything else of the plug-in runs.
//
// The simulator's newest texture is never lost: a texture in the lights folder that differs from
// the plug-in's is the simulator's (after an update, a new one) and replaces an older backup; one
// byte-identical to the plug-in's is the plug-in's own from an earlier install and is left in
// place with the backup kept. The new texture is copied under a temporary name first and renamed
// into place, and a failure after the simulator's texture was moved aside moves it back.

#include <cstdint>

// Folders and names, appended to the simulator's system path.
constexpr const char* lightsFolderInSimulator = "/Resources/bitmaps/world/lites/";
constexpr const char* pluginLightsTextureInSimulator =
    "/Resources/plugins/Cirelumo/1000_lights_close.png";
constexpr const char* lightsTextureStem = "1000_lights_close";
constexpr const char* lightsTextureBackupStem = "1000_lights_close_clmBac_";

// Returns at once when lightsFileInstalled is 1. Otherwise installs the texture and sets
// lightsFileInstalled to 1 and store_sim_version_xplane_internal_version to the simulator's
// version, or sets lightsFileInstalled to 0 when the install cannot be done. The caller saves the
// settings.
void installLightsFile(std::uint8_t& lightsFileInstalled);
