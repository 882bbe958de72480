/*
 * Makes the kernel leave connects unanswered. The constructor binds a listener with a zero
 * backlog, connects a filler socket that is never accepted, and waits until the kernel shows it
 * queued; after that, new SYNs to the address are dropped. remote_ keeps the address and port in
 * the form /proc/net/tcp uses, so connectsWaiting can count this process's SYN-SENT entries aimed
 * there.
 */
#include "support/unanswered_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

// The connections waiting in a listener's accept queue, as the kernel reports them.
unsigned queued(int listening) {
    // On a listening socket Linux reports the accept queue length in tcpi_unacked, and a failed
    // getsockopt counts as an empty queue.
    tcp_info info{};
    socklen_t length = sizeof info;
    if (getsockopt(listening, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) {
        return 0;
    }
    return info.tcpi_unacked;
}

} // namespace

UnansweredAddress::UnansweredAddress(const std::string& ip, int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    // The result is checked together with the socket calls below, so any failure closes whatever
    // was opened before throwing.
    const bool named = inet_pton(AF_INET, ip.c_str(), &address.sin_addr) == 1;
    // A queue of none: the first connection fills it, and none is ever accepted.
    listening_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    filler_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto* at = reinterpret_cast<const sockaddr*>(&address);
    // A blocking connect returns once the kernel completes the handshake, with no accept needed.
    if (!named || listening_ < 0 || filler_ < 0 || bind(listening_, at, sizeof address) != 0 ||
        listen(listening_, 0) != 0 || connect(filler_, at, sizeof address) != 0) {
        closeBoth();
        throw std::runtime_error("cannot make an unanswered address at " + ip + ":" +
                                 std::to_string(port));
    }
    // The filler counts once the kernel has queued it (a bound against a hang only).
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polls every millisecond for up to 30 seconds.
    while (queued(listening_) == 0 && std::chrono::steady_clock::now() < bound) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (queued(listening_) == 0) {
        closeBoth();
        throw std::runtime_error("the accept queue at " + ip + " did not fill");
    }
    char remote[32];
    std::snprintf(remote, sizeof remote, "%08X:%04X", address.sin_addr.s_addr,
                  static_cast<unsigned>(port));
    remote_ = remote;
}

std::size_t UnansweredAddress::connectsWaiting() const {
    // Each line: number, local address, remote address, state (02: SYN-SENT), ...
    std::ifstream table("/proc/self/net/tcp");
    std::size_t waiting = 0;
    std::string line;
    // The first line is the column header and is skipped.
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string number, local, remote, state;
        fields >> number >> local >> remote >> state;
        // Only the IPv4 table is read, and the remote field must match both address and port
        // exactly.
        waiting += remote == remote_ && state == "02" ? 1 : 0;
    }
    return waiting;
}

UnansweredAddress::~UnansweredAddress() {
    closeBoth();
}

void UnansweredAddress::closeBoth() {
    // Each descriptor is reset to -1 after closing, so a second call does nothing.
    if (filler_ >= 0) {
        close(filler_);
        filler_ = -1;
    }
    if (listening_ >= 0) {
        close(listening_);
        listening_ = -1;
    }
}
