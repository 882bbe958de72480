#pragma once
// The full reset: the plug-in back to the state it has right after start-up, without unloading
// anything. The simulator's own values of every dataref the engine writes go back at once
// (nothing while no baseline has been read), the five weather tables are emptied on a worker,
// every trace point is re-armed, the start-up countdown starts again, the engine's, the window's
// and the live weather's state is cleared, and a weather regeneration is requested.
//
// Main thread; called by the disable and the run-time loop's once-per-load reset, and by the
// restart, turn-off and turn-on requests, between unregistering and re-registering the
// enable-time loops. Whoever must leave no task running afterwards (the disable and the stop)
// ends every background task with finishAllTasks.
//
// The user's settings are left as they are: the two live-weather interval choices are not
// zeroed, so that a save before the first ready cycle reloads them still stores the user's
// choices (the disable's reset is followed by the stop's save).

void resetAll();
