#pragma once
// The plug-in's seven commands and its handlers on the pushback planner's two commands.

// Looks up the pushback planner's commands, creates the seven commands and attaches the
// handlers (start-up).
void createCommands();
// Detaches every handler attached by createCommands (stop), so that no command reaches the
// plug-in once it is unloaded.
void removeCommandHandlers();
