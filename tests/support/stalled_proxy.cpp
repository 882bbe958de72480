/*
 * One poll loop on its own thread accepts connections into held_ and reads and discards what they
 * send, counting the bytes in received_. The test thread reaches that loop only through single
 * bytes on the wake pipe and through the atomic counter. ProxyVariables clears all eight proxy
 * variables, lower and upper case, so that only its all_proxy is in force.
 */
#include "support/stalled_proxy.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace {

const char* const proxyVariables[] = {"http_proxy", "https_proxy", "all_proxy", "no_proxy",
                                      "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY"};

void unsetProxyVariables() {
    for (const char* name : proxyVariables) {
        unsetenv(name);
    }
}

} // namespace

ProxyVariables::ProxyVariables(const std::string& allProxy) {
    unsetProxyVariables();
    setenv("all_proxy", allProxy.c_str(), 1);
}

ProxyVariables::~ProxyVariables() {
    unsetProxyVariables();
}

// Members are built in declaration order, so sockets_, received_ and held_ all exist before
// thread_ starts serve.
StalledProxy::StalledProxy()
    : sockets_(openLoopbackServer("the stalled proxy")),
      thread_(startLoopbackServerThread("stalled-proxy", [this] { serve(); })) {}

StalledProxy::~StalledProxy() {
    stopLoopbackServer(sockets_, thread_);
}

std::string StalledProxy::address() const {
    return loopbackAddress(sockets_);
}

void StalledProxy::hangUp() {
    // serve reads this byte, closes every held connection and then goes on listening.
    const char hangUp = 'h';
    (void)!write(sockets_.wakePipe[1], &hangUp, 1);
}

void StalledProxy::serve() {
    const auto closeHeld = [this] {
        for (const int connection : held_) {
            close(connection);
        }
        held_.clear();
    };
    for (;;) {
        // Rebuilt on every pass so that connections taken or closed on the last pass are watched.
        // Slot 0 is the wake pipe, slot 1 the listener, and each held connection follows.
        std::vector<pollfd> waits = {{sockets_.wakePipe[0], POLLIN, 0},
                                     {sockets_.listening, POLLIN, 0}};
        for (const int connection : held_) {
            waits.push_back({connection, POLLIN, 0});
        }
        // A failed poll, such as one interrupted by a signal, is simply tried again.
        if (poll(waits.data(), waits.size(), -1) < 0) {
            continue;
        }
        if ((waits[0].revents & POLLIN) != 0) {
            char asked = 0;
            (void)!read(sockets_.wakePipe[0], &asked, 1);
            // Either request closes every held connection first. Only 's' ends the thread; any
            // other byte keeps it serving, and the rest of this pass is skipped.
            closeHeld();
            if (asked == 's') {
                return;
            }
            continue;
        }
        if ((waits[1].revents & POLLIN) != 0) {
            const int connection = accept4(sockets_.listening, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                // The new connection is watched from the next pass, since waits was built before
                // it.
                held_.push_back(connection);
            }
        }
        // What clients send is taken and dropped; one that closed is let go.
        for (std::size_t i = 2; i < waits.size(); ++i) {
            if (waits[i].revents == 0) {
                continue;
            }
            char bytes[512];
            const ssize_t got = read(waits[i].fd, bytes, sizeof bytes);
            if (got > 0) {
                received_ += static_cast<std::size_t>(got);
                continue;
            }
            // A read of 0 means the client closed, and a negative read is an error. The descriptor
            // leaves held_ so it is neither polled nor closed again.
            close(waits[i].fd);
            for (std::size_t h = 0; h < held_.size(); ++h) {
                if (held_[h] == waits[i].fd) {
                    held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(h));
                    break;
                }
            }
        }
    }
}
