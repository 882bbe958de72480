#pragma once
// The plug-in's state as at load, for tests that drive its parts in process: each subsystem's own
// reset, in one call.

void resetPluginToLoadState();
