#pragma once
// One line in the simulator's log, prefixed with the plug-in's name.

#include <string>

void logWindowHostLine(const std::string& text);
