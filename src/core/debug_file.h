#pragma once
// The debug files (the trace, the state dump, the screen bounds) are written in place, cheap
// enough for every frame, but only into a regular file of their own: never through a link
// (symbolic or hard) planted at their name, never into a pipe or a device.

#include <string_view>

enum class DebugWrite { Replace, Append };

// Writes text into the file at path, replacing its content or after it. Anything at the name but
// a regular file with no other name (a link, a pipe) is removed and the file made new; a folder
// or a file that cannot be opened (read-only) is left as it is and nothing is written. Failures
// are ignored: this is debug output, the next write tries again.
void writeDebugFile(const char* path, std::string_view text, DebugWrite how);

// Empties the file at path when it is a regular file of its own, and removes a link or anything
// else but a folder found there, leaving its target as it was. A missing file is not created.
void emptyDebugFile(const char* path);
