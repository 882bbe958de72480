#include "ui/host/host_log.h"

#include "XPLMUtilities.h"

void logWindowHostLine(const std::string& text) {
    XPLMDebugString(("Cirelumo: " + text + "\n").c_str());
}
