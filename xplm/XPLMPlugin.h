#pragma once
// Plug-in identity, inter-plug-in messages and optional simulator features.

#include "XPLMDefs.h"

// Messages the simulator sends to every plug-in's XPluginReceiveMessage.
#define XPLM_MSG_PLANE_CRASHED 101
#define XPLM_MSG_PLANE_LOADED 102
#define XPLM_MSG_AIRPORT_LOADED 103
#define XPLM_MSG_SCENERY_LOADED 104
#define XPLM_MSG_AIRPLANE_COUNT_CHANGED 105
#define XPLM_MSG_PLANE_UNLOADED 106
#define XPLM_MSG_WILL_WRITE_PREFS 107
#define XPLM_MSG_LIVERY_LOADED 108
#define XPLM_MSG_ENTERED_VR 109
#define XPLM_MSG_EXITING_VR 110
#define XPLM_MSG_RELEASE_PLANES 111
#define XPLM_MSG_FMOD_BANK_LOADED 112
#define XPLM_MSG_FMOD_BANK_UNLOADING 113
#define XPLM_MSG_DATAREFS_ADDED 114

// The calling plug-in's own id.
XPLM_API XPLMPluginID XPLMGetMyID(void);

// Optional behaviours of the plug-in API, such as "XPLM_USE_NATIVE_PATHS".
XPLM_API int XPLMHasFeature(const char* inFeature);
XPLM_API int XPLMIsFeatureEnabled(const char* inFeature);
XPLM_API void XPLMEnableFeature(const char* inFeature, int inEnable);
