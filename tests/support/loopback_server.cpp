/*
 * Opens, runs and closes the parts of a loopback test server. openLoopbackServer makes a wake pipe
 * and a listening socket bound to a kernel-chosen port, startLoopbackServerThread runs the serve
 * function on a named thread, and stopLoopbackServer writes to the pipe, joins the thread, then
 * closes. The sockets are closed only after the thread that polls them has ended.
 */
#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

LoopbackServerSockets openLoopbackServer(const std::string& server) {
    LoopbackServerSockets sockets;
    if (pipe(sockets.wakePipe) != 0) {
        throw std::runtime_error(server + " cannot make its pipe");
    }
    sockets.listening = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port is left at 0 in the zeroed address, so the kernel picks a free one; getsockname
    // then reads back which one.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (sockets.listening < 0 ||
        bind(sockets.listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(sockets.listening, 16) != 0 ||
        getsockname(sockets.listening, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // closeLoopbackServer skips descriptors still at -1, so it also closes a half-made set.
        closeLoopbackServer(sockets);
        throw std::runtime_error(server + " cannot listen on 127.0.0.1");
    }
    sockets.port = ntohs(address.sin_port);
    return sockets;
}

void closeLoopbackServer(const LoopbackServerSockets& sockets) {
    for (const int descriptor : {sockets.listening, sockets.wakePipe[0], sockets.wakePipe[1]}) {
        if (descriptor >= 0) {
            close(descriptor);
        }
    }
}

std::thread startLoopbackServerThread(const char* name, std::function<void()> serve) {
    return std::thread([name, serve = std::move(serve)] {
        // The name is captured as a pointer, not copied, so it must outlive the thread, as a
        // string literal does; on Linux a name over 15 characters makes this call fail and the
        // thread keeps its old name.
        pthread_setname_np(pthread_self(), name);
        serve();
    });
}

void stopLoopbackServer(const LoopbackServerSockets& sockets, std::thread& thread) {
    const char stop = 's';
    (void)!write(sockets.wakePipe[1], &stop, 1);
    thread.join();
    closeLoopbackServer(sockets);
}

std::string loopbackAddress(const LoopbackServerSockets& sockets) {
    return "127.0.0.1:" + std::to_string(sockets.port);
}
