// simhost: the simulated simulator's executable. Its symbols are exported, so that a loaded
// plug-in finds the XPLM functions in it, as in the simulator.

#include "command_line.h"

int main(int argc, char** argv) {
    return simhost::runCommandLine(argc, argv, SIMHOST_DEFAULT_AIRPORTS);
}
