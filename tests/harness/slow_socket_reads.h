#pragma once
// recv and curl_multi_wakeup as every module of a test program linked with this calls them
// (libcurl, and the plug-in, among them): while a SlowSocketReads lives, each read from a socket
// whose peer is the given loopback port, that is each read of a client of the simulated weather
// services, waits the given time first, as over a slow network, and is counted as it begins.
// Other sockets (the services' own) read at once. The read numbered heldRead, if any, then waits
// on until a transfer is woken (the plug-in wakes its transfers when it asks them to end: the
// disable, the stop, a download superseded), a minute at most (a bound against a hang only): a
// transfer is then certainly half-way when asked, however fast the machine, and the reads begun
// after the wake tell whether it ended within the read under way.

#include <chrono>
#include <cstdint>

class SlowSocketReads {
public:
    SlowSocketReads(int peerPort, std::chrono::milliseconds delay, std::uint64_t heldRead = 0);
    ~SlowSocketReads(); // every read at once again
    SlowSocketReads(const SlowSocketReads&) = delete;
    SlowSocketReads& operator=(const SlowSocketReads&) = delete;

    // Reads of a client begun since this was made.
    std::uint64_t readsBegun() const;

    // The held read waits, or waited.
    bool held() const;
    // Its wait ended with a transfer's wake-up, not at the bound.
    bool releasedByAWake() const;
    // Reads begun since that wake-up.
    std::uint64_t readsAfterTheWake() const;
};

// The port of a base URL "http://host:PORT"; 0 when it names none.
int portOfUrl(const char* url);
