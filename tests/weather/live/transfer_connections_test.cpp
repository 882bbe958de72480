// A transfer's listed connections, shut down from another thread: what the shut reaches, what it
// must never reach (a socket libcurl closed, whose number the process has given out again), and
// the connections made after it.

#include "weather/live/transfer_connections.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// Both ends of a connected pair of sockets, closed on the way out unless taken.
struct SocketPair {
    SocketPair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0); }
    ~SocketPair() {
        for (const int end : ends) {
            if (end >= 0) {
                ::close(end);
            }
        }
    }
    SocketPair(const SocketPair&) = delete;
    SocketPair& operator=(const SocketPair&) = delete;
    int ends[2] = {-1, -1};
};

bool carriesAByte(int from, int to) {
    char byte = 'x';
    if (::send(from, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1) {
        return false;
    }
    byte = 0;
    return ::recv(to, &byte, 1, MSG_DONTWAIT) == 1 && byte == 'x';
}

TEST(TransferConnections, AShutReachesOnlySocketsLibcurlStillHasOpen) {
    TransferConnections connections;
    SocketPair open;
    SocketPair closed;
    SocketPair other; // none of the transfer's
    ASSERT_TRUE(listConnection(connections, open.ends[0]));
    ASSERT_TRUE(listConnection(connections, closed.ends[0]));
    const int closedNumber = closed.ends[0];
    EXPECT_EQ(closeListedSocket(connections, closedNumber), 0);
    closed.ends[0] = -1;

    // The closed socket's number given out again, to the other socket.
    ASSERT_EQ(::dup2(other.ends[0], closedNumber), closedNumber);
    ::close(other.ends[0]);
    other.ends[0] = closedNumber;

    shutConnections(connections, ConnectionsShut::Unwanted);
    char byte = 0;
    // A wait on the open one returns at once: it reads the end of the connection.
    EXPECT_EQ(::recv(open.ends[0], &byte, 1, MSG_DONTWAIT), 0);
    EXPECT_FALSE(carriesAByte(open.ends[0], open.ends[1]));
    EXPECT_TRUE(carriesAByte(other.ends[0], other.ends[1]));
    EXPECT_TRUE(carriesAByte(other.ends[1], other.ends[0]));

    EXPECT_EQ(closeListedSocket(connections, open.ends[0]), 0);
    open.ends[0] = -1;
}

TEST(TransferConnections, ConnectionsMadeAfterTheShutAreRefusedAndTheFirstReasonIsKept) {
    TransferConnections connections;
    EXPECT_EQ(connectionsShut(connections), ConnectionsShut::No);
    shutConnections(connections, ConnectionsShut::Unwanted);
    shutConnections(connections, ConnectionsShut::OutOfTime);
    EXPECT_EQ(connectionsShut(connections), ConnectionsShut::Unwanted);

    SocketPair late;
    EXPECT_FALSE(listConnection(connections, late.ends[0]));
    EXPECT_TRUE(carriesAByte(late.ends[0], late.ends[1]));
}

} // namespace
