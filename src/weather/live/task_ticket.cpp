/*
 * Lets download workers see whether their task was stopped or superseded, pause briefly between
 * polls, and run one GET that libcurl aborts through a callback once the ticket is abandoned. A
 * ticket compares the generation it was issued with the live atomic. The shared pause count is
 * there for tests.
 */
#include "weather/live/task_ticket.h"

#include "core/core.h"
#include "weather/live/http_get.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Short enough that a stop ends a wait at once, long enough to cost nothing.
constexpr std::chrono::milliseconds pollPause{10};

std::atomic<std::uint64_t> pausesBegun{0};

bool transferAbandoned(const void* ticket) {
    return ticketAbandoned(*static_cast<const TaskTicket*>(ticket));
}

} // namespace

bool ticketAbandoned(const TaskTicket& ticket) {
    if (taskStopRequested()) {
        return true;
    }
    // A ticket with no generation is abandoned only by a stop request.
    return ticket.generation != nullptr &&
           ticket.generation->load(std::memory_order_acquire) != ticket.issued;
}

bool pauseWorker(const TaskTicket& ticket) {
    if (ticketAbandoned(ticket)) {
        return false;
    }
    // The pause is counted only after the first check passes.
    pausesBegun.fetch_add(1, std::memory_order_acq_rel);
    std::this_thread::sleep_for(pollPause);
    // The check is repeated after the 10 ms sleep, so a stop or a supersession during the pause is
    // reported at once.
    return !ticketAbandoned(ticket);
}

std::uint64_t workerPausesBegun() {
    return pausesBegun.load(std::memory_order_acquire);
}

int fetchReply(const std::string& url, std::string& reply, const TaskTicket& ticket) {
    reply.clear();
    if (ticketAbandoned(ticket)) {
        // No request is made for a task already abandoned; the code returned is the one the abort
        // callback would give.
        return CURLE_ABORTED_BY_CALLBACK;
    }
    ReplySink sink;
    const int result =
        httpGetToStream(url, sink, connectionTimeoutSeconds.load(std::memory_order_relaxed),
                        transferAbandoned, &ticket);
    // On any nonzero code, reply stays empty, as it was cleared above.
    if (result == 0) {
        reply = std::move(sink.body);
    }
    return result;
}
