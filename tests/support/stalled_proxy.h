#pragma once
// A proxy on 127.0.0.1 at a free port that takes every connection and every byte a client sends
// and never answers, holding each connection open (an ssh -D tunnel whose far end has died): a
// client waits in its handshake.

#include "support/loopback_server.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

class StalledProxy {
public:
    StalledProxy();  // throws std::runtime_error
    ~StalledProxy(); // every connection closed
    StalledProxy(const StalledProxy&) = delete;
    StalledProxy& operator=(const StalledProxy&) = delete;

    // "127.0.0.1:PORT".
    std::string address() const;
    // Bytes received from clients so far: a handshake is under way once there are any.
    std::size_t bytesReceived() const { return received_.load(); }
    // Closes every connection held: a client still waiting in its handshake fails at once. A
    // release against a hang only.
    void hangUp();

private:
    void serve();

    LoopbackServerSockets sockets_; // a byte on the wake pipe asks: 'h' hang up, 's' stop
    std::atomic<std::size_t> received_{0};
    std::vector<int> held_; // the thread's own
    std::thread thread_;
};

// The process's proxy variables for its life: all_proxy set to the given value, the others unset;
// all unset at the end. Made before a transfer starts and gone after it ended, since libcurl reads
// them on the transfer's thread.
class ProxyVariables {
public:
    explicit ProxyVariables(const std::string& allProxy);
    ~ProxyVariables();
    ProxyVariables(const ProxyVariables&) = delete;
    ProxyVariables& operator=(const ProxyVariables&) = delete;
};
