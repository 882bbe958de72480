#pragma once
// A settings or preset file that could not be saved says so in the simulator's log, once per
// cause: a line "Cirelumo: could not save <name>: <cause>" queued for the main thread
// (core/log_queue.h). A cause met again (the autosave every 60 s, the disable's save, the stop's)
// adds nothing; a save that succeeds forgets the file's causes, so that a later failure of that
// file is told again. Any thread.

#include <string>

// path: the file that was not saved; cause: why, as the line gives it.
void noteSaveFailed(const std::string& path, const std::string& cause);
void noteSaveSucceeded(const std::string& path);
