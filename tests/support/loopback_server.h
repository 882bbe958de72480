#pragma once
// What a test's own server on 127.0.0.1 is made of: a TCP socket listening at a free port, and a
// pipe that wakes the server's thread.

#include <functional>
#include <string>
#include <thread>

struct LoopbackServerSockets {
    int listening = -1;
    int wakePipe[2] = {-1, -1};
    int port = 0;
};

// Throws std::runtime_error, naming the server, when either cannot be made (nothing is left open).
LoopbackServerSockets openLoopbackServer(const std::string& server);

void closeLoopbackServer(const LoopbackServerSockets& sockets);

// The server's thread, under a name of its own: a flight waiting for the plug-in's workers does
// not wait for it.
std::thread startLoopbackServerThread(const char* name, std::function<void()> serve);

// Asks the server's thread to stop ('s' on the wake pipe), joins it, then closes the sockets.
void stopLoopbackServer(const LoopbackServerSockets& sockets, std::thread& thread);

// "127.0.0.1:PORT".
std::string loopbackAddress(const LoopbackServerSockets& sockets);
