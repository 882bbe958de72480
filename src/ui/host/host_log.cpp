#include "ui/host/host_log.h"

#include "simdata/simulator_log.h"

void logWindowHostLine(const std::string& text) {
    writeSimulatorLog("Cirelumo: " + text);
}
