#pragma once
// The periodic background save of "Settings.json". The save writes a copy of the record taken
// on the main thread when it starts, never overlaps the previous save and never makes the main
// thread wait for it.

// Main thread. Starts a background save of the current record. Returns false, and starts
// nothing, while the previous save still runs (or no worker could be started): try again on a
// later frame.
bool startAutosave();

// The worker's body: writes the copy taken by startAutosave, with the settings save's trace
// codes. Returns true.
bool autosaveTask();
