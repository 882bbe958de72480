#pragma once
// A TCP address that neither takes nor refuses a connection: a listener whose accept queue is kept
// full, so that the kernel drops every new attempt unanswered (a dead CDN edge, a server down
// behind a firewall). A client's connect there waits for an answer that never comes.

#include <string>

class UnansweredAddress {
public:
    // ip: a loopback address, e.g. "127.0.0.2"; port: any, also one taken on another address.
    UnansweredAddress(const std::string& ip, int port); // throws std::runtime_error
    ~UnansweredAddress();
    UnansweredAddress(const UnansweredAddress&) = delete;
    UnansweredAddress& operator=(const UnansweredAddress&) = delete;

private:
    void closeBoth();

    int listening_ = -1;
    int filler_ = -1; // the connection that fills the queue
};
