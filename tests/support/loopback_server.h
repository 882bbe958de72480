#pragma once
// What a test's own server on 127.0.0.1 is made of: a TCP socket listening at a free port, and a
// pipe that wakes the server's thread.

#include <string>

struct LoopbackServerSockets {
    int listening = -1;
    int wakePipe[2] = {-1, -1};
    int port = 0;
};

// Throws std::runtime_error, naming the server, when either cannot be made (nothing is left open).
LoopbackServerSockets openLoopbackServer(const std::string& server);

void closeLoopbackServer(const LoopbackServerSockets& sockets);
