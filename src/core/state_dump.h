#pragma once
// The state-dump file: the current values the plug-in works on, rewritten every frame while the
// debugger setting is on. Its text is built by the engine; this only writes it.

#include <string_view>

constexpr const char* stateDumpFilePath = "./Resources/plugins/Cirelumo/clmDebugSV.txt";

// Replaces the dump file's content with text, nothing added, never through a link
// (core/debug_file.h). Failures are ignored (the next
// frame tries again). Main thread only. Always returns true.
bool writeStateDump(std::string_view text);
