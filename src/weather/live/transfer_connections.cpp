/*
 * Tracks a transfer's sockets under a mutex so another thread can cut them. A socket is listed
 * when opened, and closeListedSocket unlists and closes it. shutConnections shuts every listed
 * socket and refuses new ones. ConnectionsDeadline runs a watcher thread that does this and wakes
 * the libcurl multi handle when its deadline passes, unless its destructor ends the watcher first.
 */
#include "weather/live/transfer_connections.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

bool listConnection(TransferConnections& connections, curl_socket_t socket) {
    std::lock_guard<std::mutex> lock(connections.mutex);
    // Once shut, new sockets are refused, so a transfer cannot open a connection after the cut.
    if (connections.shut != ConnectionsShut::No) {
        return false;
    }
    try {
        connections.open.push_back(socket);
    } catch (...) {
        // No exception may cross libcurl; a socket that cannot be listed is refused.
        return false;
    }
    return true;
}

int closeListedSocket(TransferConnections& connections, curl_socket_t socket) {
    std::lock_guard<std::mutex> lock(connections.mutex);
    std::vector<curl_socket_t>& open = connections.open;
    open.erase(std::remove(open.begin(), open.end(), socket), open.end());
    // The socket is unlisted and closed under the same lock, so shutConnections never shuts a
    // descriptor number the system may already have handed out again.
    return ::close(socket);
}

void shutConnections(TransferConnections& connections, ConnectionsShut why) {
    std::lock_guard<std::mutex> lock(connections.mutex);
    // The first reason is kept; later calls still shut any sockets listed since then.
    if (connections.shut == ConnectionsShut::No) {
        connections.shut = why;
    }
    for (const curl_socket_t socket : connections.open) {
        ::shutdown(socket, SHUT_RDWR);
    }
}

ConnectionsShut connectionsShut(TransferConnections& connections) {
    std::lock_guard<std::mutex> lock(connections.mutex);
    return connections.shut;
}

void boundUnansweredConnect(curl_socket_t socket, std::chrono::milliseconds time) {
    // TCP_USER_TIMEOUT takes unsigned milliseconds. The clamp keeps out zero, which would mean the
    // system default, and negative values; 0 ms becomes 1.
    const unsigned int ms = static_cast<unsigned int>(
        std::clamp<std::chrono::milliseconds::rep>(time.count(), 1, 1 << 30));
    // A socket that takes no such option (not TCP) keeps the kernel's own bound.
    static_cast<void>(::setsockopt(socket, IPPROTO_TCP, TCP_USER_TIMEOUT, &ms, sizeof ms));
}

ConnectionsDeadline::ConnectionsDeadline(TransferConnections& connections,
                                         std::chrono::steady_clock::time_point deadline,
                                         CURLM* wake) {
    try {
        thread_ = std::thread([this, &connections, deadline, wake] {
            std::unique_lock<std::mutex> lock(mutex_);
            // With the predicate, wait_until returns true when the destructor set over_ before the
            // deadline, and the thread then ends without shutting anything.
            if (changed_.wait_until(lock, deadline, [this] { return over_; })) {
                return;
            }
            lock.unlock();
            shutConnections(connections, ConnectionsShut::OutOfTime);
            // Wakes a poll waiting on the multi handle, so the transfer notices the shut sockets
            // now rather than at its next timeout.
            curl_multi_wakeup(wake);
        });
    } catch (const std::system_error&) {
        // No thread: the transfer runs as it would without this.
    }
}

ConnectionsDeadline::~ConnectionsDeadline() {
    if (!thread_.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, so the watcher cannot miss it between its check and its wait.
        over_ = true;
    }
    changed_.notify_one();
    // Joined so the thread, which captures this and connections, never outlives them.
    thread_.join();
}
