#pragma once
// The simulator's root folder and its log file.

#include <string>

namespace simhost {

// Creates the root with the folders and files the simulator ships that plug-ins rely on (the GUI
// font, the lights texture, the plug-ins folder), leaving every existing file as it is.
// Throws std::runtime_error when the root cannot be made.
void prepareSimulatorRoot(const std::string& root);
void truncateLog(const std::string& path);
void appendLog(const std::string& path, const std::string& text);
// The root as XPLMGetSystemPath gives it: absolute, with a trailing "/".
std::string systemPath();
void setMainThreadToCurrent();
void clearOffThreadCalls();

} // namespace simhost
