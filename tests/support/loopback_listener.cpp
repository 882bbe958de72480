#include "support/loopback_listener.h"

#include "support/loopback_server.h"

#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>


namespace {

// How long a connection may take to send its first line: a bound against a client that never
// writes only; a client that writes at once is read as soon as its bytes come.
constexpr int firstLineWaitMs = 30000;
constexpr std::size_t longestLine = 4096;

} // namespace

LoopbackListener::LoopbackListener(Reading reading) : reading_(reading) {
    const LoopbackServerSockets sockets = openLoopbackServer("the loopback listener");
    listening_ = sockets.listening;
    wakePipe_[0] = sockets.wakePipe[0];
    wakePipe_[1] = sockets.wakePipe[1];
    port_ = sockets.port;
    thread_ = std::thread([this] {
        // A name of its own: a flight waiting for the plug-in's workers does not wait for it.
        pthread_setname_np(pthread_self(), "loopback-listen");
        serve();
    });
}

LoopbackListener::~LoopbackListener() {
    const char stop = 's';
    (void)!write(wakePipe_[1], &stop, 1);
    thread_.join();
    closeLoopbackServer({listening_, {wakePipe_[0], wakePipe_[1]}, port_});
}

std::string LoopbackListener::address() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> LoopbackListener::firstLines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

void LoopbackListener::serve() {
    for (;;) {
        pollfd waits[2] = {{listening_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        if (poll(waits, 2, -1) < 0 || (waits[1].revents & POLLIN) != 0) {
            return;
        }
        const int connection = accept(listening_, nullptr, nullptr);
        if (connection < 0) {
            continue;
        }
        ++connections_;
        if (reading_ == Reading::FirstLine) {
            readFirstLine(connection);
        }
        close(connection);
    }
}

void LoopbackListener::readFirstLine(int connection) {
    std::string line;
    for (;;) {
        pollfd waits[2] = {{connection, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        if (poll(waits, 2, firstLineWaitMs) <= 0 || (waits[1].revents & POLLIN) != 0) {
            return;
        }
        char byte = 0;
        if (read(connection, &byte, 1) != 1) {
            return;
        }
        if (byte == '\n' || line.size() >= longestLine) {
            break;
        }
        line += byte;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(line);
}
