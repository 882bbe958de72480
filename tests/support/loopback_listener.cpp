/*
 * Runs an accept loop on its own thread: serve waits on the listening socket and the wake pipe
 * together, counts each connection, reads its first line when asked, and closes it before taking
 * the next. Connections are handled one at a time, so a client that stays silent delays those
 * behind it.
 */
#include "support/loopback_listener.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How long a connection may take to send its first line: a bound against a client that never
// writes only; a client that writes at once is read as soon as its bytes come.
constexpr int firstLineWaitMs = 30000;
// A first line stops at 4096 bytes; whatever follows is never read.
constexpr std::size_t longestLine = 4096;

} // namespace

// Members start in declaration order, so the sockets exist before the thread that polls them
// starts.
LoopbackListener::LoopbackListener(Reading reading)
    : reading_(reading), sockets_(openLoopbackServer("the loopback listener")),
      thread_(startLoopbackServerThread("loopback-listen", [this] { serve(); })) {}

LoopbackListener::~LoopbackListener() {
    stopLoopbackServer(sockets_, thread_);
}

std::string LoopbackListener::address() const {
    return loopbackAddress(sockets_);
}

std::vector<std::string> LoopbackListener::firstLines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

void LoopbackListener::serve() {
    for (;;) {
        pollfd waits[2] = {{sockets_.listening, POLLIN, 0}, {sockets_.wakePipe[0], POLLIN, 0}};
        // A failed poll or any byte on the wake pipe ends the loop; a connection pending at that
        // moment is never accepted.
        if (poll(waits, 2, -1) < 0 || (waits[1].revents & POLLIN) != 0) {
            return;
        }
        const int connection = accept(sockets_.listening, nullptr, nullptr);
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
        pollfd waits[2] = {{connection, POLLIN, 0}, {sockets_.wakePipe[0], POLLIN, 0}};
        // Waiting on the wake pipe too lets the destructor end a read stuck on a silent client; a
        // time-out or a stop records nothing.
        if (poll(waits, 2, firstLineWaitMs) <= 0 || (waits[1].revents & POLLIN) != 0) {
            return;
        }
        char byte = 0;
        // Reading one byte at a time leaves anything after the line end unread.
        if (read(connection, &byte, 1) != 1) {
            return;
        }
        if (byte == '\n' || line.size() >= longestLine) {
            break;
        }
        line += byte;
    }
    // A CRLF line end loses its carriage return as well.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(line);
}
