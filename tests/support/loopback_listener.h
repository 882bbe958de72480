#pragma once
// A TCP listener on 127.0.0.1 at a free port that speaks no protocol: it records each connection
// made to it, with the first line the client sent when asked to read it, then closes it. Enough
// to tell whether a client reached a port, and what it asked.

#include "support/loopback_server.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackListener {
public:
    // None closes each connection at once: a client waiting for the server to speak first (FTP)
    // fails at once rather than at its time-out.
    enum class Reading { FirstLine, None };
    explicit LoopbackListener(Reading reading = Reading::FirstLine); // throws std::runtime_error
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int port() const { return sockets_.port; }
    // "127.0.0.1:PORT".
    std::string address() const;
    // Connections accepted so far, counted as they are accepted.
    std::size_t connections() const { return connections_.load(); }
    // The first line of each connection whose client sent one, without its line end.
    std::vector<std::string> firstLines() const;

private:
    void serve();
    void readFirstLine(int connection);

    Reading reading_;
    LoopbackServerSockets sockets_; // the wake pipe is written by the destructor to end every wait
    std::atomic<std::size_t> connections_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> lines_; // guarded by mutex_
    std::thread thread_;
};
