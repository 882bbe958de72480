#pragma once
// A TCP address that neither takes nor refuses a connection: a listener whose accept queue is kept
// full, so that the kernel drops every new attempt unanswered (a dead CDN edge, a server down
// behind a firewall). A client's connect there waits for an answer that never comes.

#include <cstddef>
#include <string>

class UnansweredAddress {
public:
    // ip: a loopback address, e.g. "127.0.0.2"; port: any, also one taken on another address.
    UnansweredAddress(const std::string& ip, int port); // throws std::runtime_error
    ~UnansweredAddress();
    UnansweredAddress(const UnansweredAddress&) = delete;
    UnansweredAddress& operator=(const UnansweredAddress&) = delete;

    // Connections of this process waiting for the address to answer (the kernel's SYN-SENT).
    std::size_t connectsWaiting() const;

private:
    void closeBoth();

    std::string remote_; // as /proc/net/tcp writes it: the address in hexadecimal, then the port
    int listening_ = -1;
    int filler_ = -1; // the connection that fills the queue
};
