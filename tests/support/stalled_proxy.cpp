#include "support/stalled_proxy.h"

#include "support/loopback_server.h"

#include <poll.h>
#include <pthread.h>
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

StalledProxy::StalledProxy() {
    const LoopbackServerSockets sockets = openLoopbackServer("the stalled proxy");
    listening_ = sockets.listening;
    wakePipe_[0] = sockets.wakePipe[0];
    wakePipe_[1] = sockets.wakePipe[1];
    port_ = sockets.port;
    thread_ = std::thread([this] {
        // A name of its own: a flight waiting for the plug-in's workers does not wait for it.
        pthread_setname_np(pthread_self(), "stalled-proxy");
        serve();
    });
}

StalledProxy::~StalledProxy() {
    const char stop = 's';
    (void)!write(wakePipe_[1], &stop, 1);
    thread_.join();
    closeLoopbackServer({listening_, {wakePipe_[0], wakePipe_[1]}, port_});
}

std::string StalledProxy::address() const {
    return "127.0.0.1:" + std::to_string(port_);
}

void StalledProxy::hangUp() {
    const char hangUp = 'h';
    (void)!write(wakePipe_[1], &hangUp, 1);
}

void StalledProxy::serve() {
    const auto closeHeld = [this] {
        for (const int connection : held_) {
            close(connection);
        }
        held_.clear();
    };
    for (;;) {
        std::vector<pollfd> waits = {{wakePipe_[0], POLLIN, 0}, {listening_, POLLIN, 0}};
        for (const int connection : held_) {
            waits.push_back({connection, POLLIN, 0});
        }
        if (poll(waits.data(), waits.size(), -1) < 0) {
            continue;
        }
        if ((waits[0].revents & POLLIN) != 0) {
            char asked = 0;
            (void)!read(wakePipe_[0], &asked, 1);
            closeHeld();
            if (asked == 's') {
                return;
            }
            continue;
        }
        if ((waits[1].revents & POLLIN) != 0) {
            const int connection = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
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
