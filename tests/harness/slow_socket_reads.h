#pragma once
// recv as every module of a test program linked with this calls it (libcurl among them): while a
// SlowSocketReads lives, each read from a socket whose peer is the given loopback port, that is
// each read of a client of the simulated weather services, waits the given time first, as over a
// slow network, and is counted as it begins. Other sockets (the services' own) read at once.

#include <chrono>
#include <cstdint>

class SlowSocketReads {
public:
    SlowSocketReads(int peerPort, std::chrono::milliseconds delay);
    ~SlowSocketReads(); // every read at once again
    SlowSocketReads(const SlowSocketReads&) = delete;
    SlowSocketReads& operator=(const SlowSocketReads&) = delete;

    // Reads of a client begun since this was made.
    std::uint64_t readsBegun() const;
};

// The port of a base URL "http://host:PORT"; 0 when it names none.
int portOfUrl(const char* url);
