/*
 * Writes one line to the simulator log, prefixed with the plug-in's name.
 */
#include "ui/host/host_log.h"

#include "simdata/simdata.h"

void logWindowHostLine(const std::string& text) {
    writeSimulatorLog("Cirelumo: " + text);
}
