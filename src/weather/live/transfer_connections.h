#pragma once
// The connections of one transfer as libcurl's socket callbacks report them, for libcurl before
// 7.69, which runs a SOCKS proxy's handshake inside curl_multi_perform, waiting on the proxy's
// socket for as long as its connect time-out allows: no wake-up reaches it there, only the end of
// the connection. Another thread (the stop, a superseding launch, the transfer's deadline) ends it
// by shutting the transfer's sockets down; it reaches only sockets libcurl still has open.

#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// Why a transfer's connections were shut down.
enum class ConnectionsShut : std::uint8_t { No, Unwanted, OutOfTime };

// A socket is listed from its making until libcurl closes it through closeListedSocket, which
// closes it under the same lock that shutConnections takes: a socket closed, whose number the
// process may have given out again, is never reached.
struct TransferConnections {
    std::mutex mutex;
    std::vector<curl_socket_t> open;            // guarded by mutex
    ConnectionsShut shut = ConnectionsShut::No; // guarded by mutex
};

// libcurl's socket callback: lists a connection's socket; false, once the connections were shut
// down (or when it cannot be listed), refuses it, so that no new connection outlives the end.
bool listConnection(TransferConnections& connections, curl_socket_t socket);

// libcurl's close callback: unlists the socket and closes it; close's result.
int closeListedSocket(TransferConnections& connections, curl_socket_t socket);

// Any thread: shuts every listed socket down, so that a wait on one returns at once, and refuses
// those made after. The first reason given is kept.
void shutConnections(TransferConnections& connections, ConnectionsShut why);

// Why the connections were shut down, if they were.
ConnectionsShut connectionsShut(TransferConnections& connections);

// Gives a connection that gets no answer the given time before the kernel ends it (at least a
// millisecond), after which libcurl tries the name's next address.
void boundUnansweredConnect(curl_socket_t socket, std::chrono::milliseconds time);

// A thread of the transfer's own that shuts its connections down, as out of time, at the
// deadline, then calls wake; joined when this goes. Without a thread (none could be started) the
// transfer's time-out is not kept inside a handshake.
class ConnectionsDeadline {
public:
    ConnectionsDeadline(TransferConnections& connections,
                        std::chrono::steady_clock::time_point deadline, CURLM* wake);
    ~ConnectionsDeadline();
    ConnectionsDeadline(const ConnectionsDeadline&) = delete;
    ConnectionsDeadline& operator=(const ConnectionsDeadline&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool over_ = false; // guarded by mutex_
    std::thread thread_;
};
