#include "harness/slow_socket_reads.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using Recv = ssize_t (*)(int, void*, size_t, int);

std::atomic<int> slowPeerPort{0};
std::atomic<std::int64_t> delayMs{0};
std::atomic<std::uint64_t> begun{0};

// The next definition after this program's: the C library's, or a sanitizer's that calls it.
Recv nextRecv() {
    static const Recv next = [] {
        void* found = dlsym(RTLD_NEXT, "recv");
        if (found == nullptr) {
            std::fprintf(stderr, "the C library's recv is not found\n");
            std::abort();
        }
        return reinterpret_cast<Recv>(found);
    }();
    return next;
}

bool peerIsSlowPort(int socket, int port) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) != 0) {
        return false;
    }
    if (peer.ss_family == AF_INET) {
        return ntohs(reinterpret_cast<const sockaddr_in&>(peer).sin_port) == port;
    }
    if (peer.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6&>(peer).sin6_port) == port;
    }
    return false;
}

} // namespace

SlowSocketReads::SlowSocketReads(int peerPort, std::chrono::milliseconds delay) {
    begun.store(0);
    delayMs.store(delay.count());
    slowPeerPort.store(peerPort);
}

SlowSocketReads::~SlowSocketReads() {
    slowPeerPort.store(0);
}

std::uint64_t SlowSocketReads::readsBegun() const {
    return begun.load();
}

int portOfUrl(const char* url) {
    const char* colon = std::strrchr(url, ':');
    return colon != nullptr ? std::atoi(colon + 1) : 0;
}

extern "C" ssize_t recv(int socket, void* buffer, size_t length, int flags) {
    const int port = slowPeerPort.load();
    if (port != 0 && peerIsSlowPort(socket, port)) {
        begun.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
    }
    return nextRecv()(socket, buffer, length, flags);
}
