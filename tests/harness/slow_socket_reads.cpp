/*
 * Slows and holds socket reads by defining recv and curl_multi_wakeup with C linkage, so that
 * calls to them from the program and its libraries reach these first. recv compares the socket's
 * peer port with the one set, counts the read, sleeps and, on the chosen read, waits until a wake.
 * Each call ends in the real function, found through dlsym. Constructor, accessors and both
 * functions share the file's atomics, so one instance at a time gives meaningful counts.
 */
#include "harness/slow_socket_reads.h"

#include <arpa/inet.h>
#include <curl/curl.h>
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
using MultiWakeup = CURLMcode (*)(CURLM*);
using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds holdBound{60};

std::atomic<int> slowPeerPort{0};
std::atomic<std::int64_t> delayMs{0};
std::atomic<std::uint64_t> begun{0};
// Reads are numbered from 1, so 0 matches no read.
std::atomic<std::uint64_t> heldReadNumber{0}; // 0: none held
std::atomic<bool> holding{false};
std::atomic<bool> released{false};
std::atomic<bool> releasedByWake{false};
// The count at the moment of the releasing wake; readsAfterTheWake subtracts it from the running
// count.
std::atomic<std::uint64_t> begunAtTheWake{0};

// A function of the libraries, found in the given library handle; the program ends without it.
template <typename Function> Function foundIn(void* library, const char* name) {
    void* found = library ? dlsym(library, name) : nullptr;
    if (found == nullptr) {
        std::fprintf(stderr, "the libraries' %s is not found\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

// The next definition after this program's: the C library's, or a sanitizer's that calls it.
Recv nextRecv() {
    static const Recv next = foundIn<Recv>(RTLD_NEXT, "recv");
    return next;
}

// libcurl's own, looked up in libcurl itself: the program's name would find this one.
MultiWakeup libcurlMultiWakeup() {
    // The handle from dlopen is never closed, so the function found stays valid for the process's
    // life.
    static const MultiWakeup wakeup =
        foundIn<MultiWakeup>(dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL), "curl_multi_wakeup");
    return wakeup;
}

// At the bound the hold sets released itself, so a wake coming later finds released already true
// and releasedByWake stays false.
void holdUntilAWake() {
    holding.store(true);
    const Clock::time_point bound = Clock::now() + holdBound;
    while (!released.load() && Clock::now() < bound) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    released.store(true);
}

// A socket with no peer (getpeername fails) or of another family is never slowed; the host is not
// compared, only the port.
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

SlowSocketReads::SlowSocketReads(int peerPort, std::chrono::milliseconds delay,
                                 std::uint64_t heldRead) {
    begun.store(0);
    delayMs.store(delay.count());
    holding.store(false);
    released.store(false);
    releasedByWake.store(false);
    begunAtTheWake.store(0);
    heldReadNumber.store(heldRead);
    // The port is stored last, so recv starts slowing only once the count, delay and held number
    // are reset.
    slowPeerPort.store(peerPort);
}

SlowSocketReads::~SlowSocketReads() {
    // Port 0 first stops new reads being slowed; then any held read is let go.
    slowPeerPort.store(0);
    released.store(true);
}

std::uint64_t SlowSocketReads::readsBegun() const {
    return begun.load();
}

bool SlowSocketReads::held() const {
    return holding.load();
}

bool SlowSocketReads::releasedByAWake() const {
    return releasedByWake.load();
}

std::uint64_t SlowSocketReads::readsAfterTheWake() const {
    // Example: a wake at 5 reads begun, then 7 begun in all, gives 2.
    return releasedByWake.load() ? begun.load() - begunAtTheWake.load() : 0;
}

int portOfUrl(const char* url) {
    const char* colon = std::strrchr(url, ':');
    return colon != nullptr ? std::atoi(colon + 1) : 0;
}

extern "C" ssize_t recv(int socket, void* buffer, size_t length, int flags) {
    const int port = slowPeerPort.load();
    if (port != 0 && peerIsSlowPort(socket, port)) {
        // fetch_add returns the count before, so the first read is number 1.
        const std::uint64_t number = begun.fetch_add(1) + 1;
        // The held read also sleeps the delay before its hold begins.
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
        if (number == heldReadNumber.load()) {
            holdUntilAWake();
        }
    }
    // The bytes come from the next recv unchanged; only their timing differs.
    return nextRecv()(socket, buffer, length, flags);
}

extern "C" CURLMcode curl_multi_wakeup(CURLM* multi) {
    // exchange lets only the one call that flips released claim the wake, even racing the bound.
    if (holding.load() && !released.load()) {
        begunAtTheWake.store(begun.load());
        releasedByWake.store(!released.exchange(true));
    }
    return libcurlMultiWakeup()(multi);
}
