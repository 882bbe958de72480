#include "weather/live/http_get.h"

#include "core/core.h"
#include "weather/live/transfer_connections.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

// GCC names an AddressSanitizer build with a macro of its own; clang tells it as a feature.
#if defined(__SANITIZE_ADDRESS__)
#define CIRELUMO_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CIRELUMO_LEAK_CHECKED 1
#endif
#endif
#if defined(CIRELUMO_LEAK_CHECKED)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

// The longest a transfer sleeps before it looks again whether it was abandoned, as libcurl's own
// progress calls; the task stop and a superseded download wake it at once (wakeAllTransfers).
constexpr int watchIntervalMs = 1000;

struct TransferWatch;

// A transfer under way, listed so that a wake-up can reach it. It lives on its worker's stack and
// is listed from before its first look at the stop request until its multi handle goes.
struct ActiveTransfer {
    CURLM* multi = nullptr;
    TransferWatch* watch = nullptr;
    ActiveTransfer* previous = nullptr;
    ActiveTransfer* next = nullptr;
};

std::mutex activeMutex;
ActiveTransfer* activeTransfers = nullptr; // guarded by activeMutex

class ListedTransfer {
public:
    ListedTransfer(CURLM* multi, TransferWatch& watch) {
        entry_.multi = multi;
        entry_.watch = &watch;
        std::lock_guard<std::mutex> lock(activeMutex);
        entry_.next = activeTransfers;
        if (activeTransfers != nullptr) {
            activeTransfers->previous = &entry_;
        }
        activeTransfers = &entry_;
    }
    ~ListedTransfer() {
        std::lock_guard<std::mutex> lock(activeMutex);
        if (entry_.previous != nullptr) {
            entry_.previous->next = entry_.next;
        } else {
            activeTransfers = entry_.next;
        }
        if (entry_.next != nullptr) {
            entry_.next->previous = entry_.previous;
        }
    }
    ListedTransfer(const ListedTransfer&) = delete;
    ListedTransfer& operator=(const ListedTransfer&) = delete;

private:
    ActiveTransfer entry_;
};

long wholeSeconds(float timeoutSeconds) {
    // The time-out choices are whole seconds; anything below one second would mean no limit.
    const long seconds = static_cast<long>(timeoutSeconds);
    return seconds >= 1 ? seconds : 1;
}

bool transferToEnd(TransferAbandoned abandoned, const void* context) {
    return taskStopRequested() || (abandoned != nullptr && abandoned(context));
}

// One transfer as its worker and libcurl's callbacks see it; on the worker's stack.
struct TransferWatch {
    ReplySink* sink = nullptr;
    TransferAbandoned abandoned = nullptr;
    const void* context = nullptr;
    long timeoutSeconds = 1;
    bool ended = false; // the stop or the abandon ended it
    // Where libcurl cannot leave a name lookup behind itself (before 7.87): whether a lookup is
    // under way, from its start until the connection's socket is made for what it found. The
    // time-out is then the transfer's own (performWatched), since libcurl's, passed during a
    // lookup, would wait for the lookup inside libcurl, where no stop reaches it.
    bool lookupsWatched = false;
    bool lookupUnderWay = false;
    Clock::time_point deadline{}; // set as the transfer starts
    // Before 7.69, where a handshake waits inside libcurl: its connections, which the stop, the
    // abandon (wakeAllTransfers) and the deadline (ConnectionsDeadline) shut down.
    bool connectionsListed = false;
    TransferConnections connections;
};

// libcurl's connect time-out, 300 s unless set, also bounds a name lookup, and when it passes
// during one these libcurls wait for the lookup inside curl_multi_perform. Where lookups are
// watched the transfer keeps its own time-out, and libcurl gets the longest connect time-out it
// takes (about 24 days), which no download lasts.
constexpr long connectTimeoutBeyondAnyLookup = INT_MAX / 1000;

// Every piece of the reply looks at the stop and the abandon first: while data keeps coming, one
// call of curl_multi_perform reads many pieces before the loop around it could look.
std::size_t writeWatched(char* data, std::size_t size, std::size_t count, void* watched) {
    auto* watch = static_cast<TransferWatch*>(watched);
    if (transferToEnd(watch->abandoned, watch->context)) {
        watch->ended = true;
        return 0;
    }
    return curlWriteToStream(data, size, count, watch->sink);
}

int lookupStarts(void*, void*, void* watched) {
    static_cast<TransferWatch*>(watched)->lookupUnderWay = true;
    return 0;
}

// Where the transfer keeps its own time-out, libcurl would give the first of a name's several
// addresses half of days to answer its connect before it tries the next; the kernel ends the
// connect instead after half the time left, as libcurl gives the first of several with a
// time-out of its own.
void boundConnectToTimeLeft(curl_socket_t socket, const TransferWatch& watch) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(watch.deadline - Clock::now());
    boundUnansweredConnect(socket, left / 2);
}

int connectionSocketMade(void* watched, curl_socket_t socket, curlsocktype) {
    auto* watch = static_cast<TransferWatch*>(watched);
    watch->lookupUnderWay = false;
    if (watch->lookupsWatched) {
        boundConnectToTimeLeft(socket, *watch);
    }
    if (watch->connectionsListed && !listConnection(watch->connections, socket)) {
        return CURL_SOCKOPT_ERROR;
    }
    return CURL_SOCKOPT_OK;
}

int connectionSocketClosed(void* watched, curl_socket_t socket) {
    return closeListedSocket(static_cast<TransferWatch*>(watched)->connections, socket);
}

// libcurl before 7.69 runs a SOCKS proxy's handshake inside curl_multi_perform.
bool handshakesWaitInsideLibcurl() {
    static const bool inside = [] {
        const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        return info != nullptr && info->version_num < 0x074500;
    }();
    return inside;
}

// What a transfer's options are made from.
struct TransferSetup {
    const char* url;
    TransferWatch* watch;
};

// HTTP and HTTPS only, whatever the URL or a server's Location says and whatever this libcurl's
// defaults: no other scheme reaches a file, a port or a server of its own. A libcurl older than
// 7.85 has only the bit-mask options, which newer ones keep but call deprecated.
CURLcode limitProtocols(CURL* handle, const TransferSetup&) {
    if (curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, allowedProtocols) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, allowedProtocols) == CURLE_OK) {
        return CURLE_OK;
    }
    constexpr long mask = CURLPROTO_HTTP | CURLPROTO_HTTPS;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const CURLcode result = curl_easy_setopt(handle, CURLOPT_PROTOCOLS, mask);
    return result != CURLE_OK ? result : curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS, mask);
#pragma GCC diagnostic pop
}

// One option a transfer cannot go without, and its name for the log.
struct SetupStep {
    const char* name;
    CURLcode (*apply)(CURL*, const TransferSetup&);
};

const SetupStep setupSteps[] = {
    {"CURLOPT_WRITEFUNCTION",
     [](CURL* h, const TransferSetup&) {
         return curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &writeWatched);
     }},
    {"CURLOPT_NOPROGRESS",
     [](CURL* h, const TransferSetup&) { return curl_easy_setopt(h, CURLOPT_NOPROGRESS, 1L); }},
    {"CURLOPT_WRITEDATA",
     [](CURL* h, const TransferSetup& s) {
         return curl_easy_setopt(h, CURLOPT_WRITEDATA, static_cast<void*>(s.watch));
     }},
    {"CURLOPT_PROTOCOLS(_STR) and CURLOPT_REDIR_PROTOCOLS(_STR)", limitProtocols},
    {"CURLOPT_FOLLOWLOCATION",
     [](CURL* h, const TransferSetup&) { return curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L); }},
    {"CURLOPT_MAXREDIRS",
     [](CURL* h, const TransferSetup&) {
         return curl_easy_setopt(h, CURLOPT_MAXREDIRS, maxRedirects);
     }},
    {"CURLOPT_TIMEOUT",
     [](CURL* h, const TransferSetup& s) {
         return curl_easy_setopt(h, CURLOPT_TIMEOUT, s.watch->timeoutSeconds);
     }},
    // Workers must not take signals for name look-ups' time-outs.
    {"CURLOPT_NOSIGNAL",
     [](CURL* h, const TransferSetup&) { return curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L); }},
    {"CURLOPT_URL",
     [](CURL* h, const TransferSetup& s) { return curl_easy_setopt(h, CURLOPT_URL, s.url); }},
};
constexpr std::size_t setupStepCount = sizeof(setupSteps) / sizeof(setupSteps[0]);

// A refusal is logged once per step and plug-in start, not for every download.
std::atomic<bool> refusalLogged[setupStepCount];
std::atomic<bool> lookupsMayBeLeftRunning{false};

void logRefusal(std::size_t step, CURLcode code) {
    if (refusalLogged[step].exchange(true)) {
        return;
    }
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    const std::string version = info != nullptr && info->version != nullptr ? info->version : "?";
    queueLogLine("Cirelumo: live weather downloads fail: libcurl " + version + " refuses " +
                 setupSteps[step].name + " (" + curl_easy_strerror(code) + ")");
}

// Stops at the first step this libcurl refuses; its code is the result.
CURLcode configure(CURL* handle, const TransferSetup& setup) {
    for (std::size_t step = 0; step < setupStepCount; ++step) {
        const CURLcode result = setupSteps[step].apply(handle, setup);
        if (result != CURLE_OK) {
            logRefusal(step, result);
            return result;
        }
    }
    // An ended transfer leaves a name lookup still under way to libcurl's own thread instead of
    // waiting for it: a resolver that never answers would hold the disable or the stop for as
    // long as its time-outs. Before 7.87 the option is unknown: the transfer then watches its
    // lookups, so that one ended during a lookup can be left as it stands (performWatched).
    if (lookupsMayBeLeftRunning.load(std::memory_order_relaxed) &&
        curl_easy_setopt(handle, CURLOPT_QUICK_EXIT, 1L) != CURLE_OK) {
        setup.watch->lookupsWatched =
            curl_easy_setopt(handle, CURLOPT_RESOLVER_START_FUNCTION, &lookupStarts) == CURLE_OK &&
            curl_easy_setopt(handle, CURLOPT_RESOLVER_START_DATA,
                             static_cast<void*>(setup.watch)) == CURLE_OK &&
            curl_easy_setopt(handle, CURLOPT_SOCKOPTFUNCTION, &connectionSocketMade) == CURLE_OK &&
            curl_easy_setopt(handle, CURLOPT_SOCKOPTDATA, static_cast<void*>(setup.watch)) ==
                CURLE_OK &&
            curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, connectTimeoutBeyondAnyLookup) ==
                CURLE_OK &&
            curl_easy_setopt(handle, CURLOPT_TIMEOUT, 0L) == CURLE_OK;
        setup.watch->connectionsListed =
            setup.watch->lookupsWatched && handshakesWaitInsideLibcurl() &&
            curl_easy_setopt(handle, CURLOPT_CLOSESOCKETFUNCTION, &connectionSocketClosed) ==
                CURLE_OK &&
            curl_easy_setopt(handle, CURLOPT_CLOSESOCKETDATA, static_cast<void*>(setup.watch)) ==
                CURLE_OK;
    }
    return CURLE_OK;
}

// The ended transfer's own result.
CURLcode transferResult(CURLM* multi) {
    int left = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE) {
            return message->data.result;
        }
    }
    return CURLE_FAILED_INIT;
}

// How a transfer ended.
enum class TransferEnd : std::uint8_t {
    Removed, // its handles may be cleaned up
    // Stopped during a name lookup that libcurl would wait for at its clean-up (before 7.87): its
    // handles are left as they stand, for the rest of the process. Their lookup ends on libcurl's
    // own thread, which touches only its own data, in a libcurl kept loaded (prepareTransfers).
    LeftInLookup,
};

// A transfer's handles left for the rest of the process are meant to stay: a sanitized build's
// leak check is told so, and still reports any other handle lost.
void keptUntilTheProcessEnds(const void* handle) {
#if defined(CIRELUMO_LEAK_CHECKED)
    __lsan_ignore_object(handle);
#else
    static_cast<void>(handle);
#endif
}

// How long the transfer's poll may sleep: until libcurl's next timer (it returns early for them),
// a wake-up, or the look at the abandon; where the time-out is the transfer's own, not past it.
int pollMilliseconds(const TransferWatch& watch) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(watch.deadline - Clock::now());
    if (!watch.lookupsWatched || left.count() <= 0 || left.count() >= watchIntervalMs) {
        return watchIntervalMs;
    }
    return static_cast<int>(left.count());
}

// Runs the transfer in a multi handle of its own, so that its wait for the network can be woken
// (wakeAllTransfers) rather than sleeping until libcurl next calls back.
TransferEnd performWatched(CURL* handle, TransferWatch& watch, CURLcode& result) {
    result = CURLE_FAILED_INIT;
    CURLM* multi = curl_multi_init();
    if (multi == nullptr) {
        return TransferEnd::Removed;
    }
    watch.deadline = Clock::now() + std::chrono::seconds(watch.timeoutSeconds);
    if (curl_multi_add_handle(multi, handle) == CURLM_OK) {
        bool leave = false;
        bool timedOut = false;
        {
            const ListedTransfer listed(multi, watch);
            std::optional<ConnectionsDeadline> deadline;
            if (watch.connectionsListed) {
                deadline.emplace(watch.connections, watch.deadline, multi);
            }
            for (;;) {
                const bool late = watch.lookupsWatched && Clock::now() >= watch.deadline;
                const bool unwanted = transferToEnd(watch.abandoned, watch.context);
                if (late || unwanted) {
                    timedOut = timedOut || late;
                    watch.ended = watch.ended || unwanted;
                    if (!watch.lookupsWatched || !watch.lookupUnderWay) {
                        break;
                    }
                    // Ended now, it would wait for its lookup at the clean-up. A stop leaves it as
                    // it stands; one abandoned or out of time runs on, taking nothing, until its
                    // lookup is over or the stop comes, so that only a stop leaves anything behind.
                    if (taskStopRequested()) {
                        leave = true;
                        break;
                    }
                }
                int running = 0;
                if (curl_multi_perform(multi, &running) != CURLM_OK) {
                    break;
                }
                if (running == 0) {
                    result = transferResult(multi);
                    break;
                }
                if (curl_multi_poll(multi, nullptr, 0, pollMilliseconds(watch), nullptr) !=
                    CURLM_OK) {
                    break;
                }
            }
        }
        // A transfer that failed on its connections shut down failed for why they were.
        if (result != CURLE_OK) {
            const ConnectionsShut shut = connectionsShut(watch.connections);
            watch.ended = watch.ended || shut == ConnectionsShut::Unwanted;
            timedOut = timedOut || shut == ConnectionsShut::OutOfTime;
        }
        if (watch.ended) {
            result = CURLE_ABORTED_BY_CALLBACK;
        } else if (timedOut) {
            result = CURLE_OPERATION_TIMEDOUT;
        }
        if (leave) {
            keptUntilTheProcessEnds(multi);
            keptUntilTheProcessEnds(handle);
            return TransferEnd::LeftInLookup;
        }
        curl_multi_remove_handle(multi, handle);
    }
    curl_multi_cleanup(multi);
    return TransferEnd::Removed;
}

} // namespace

std::size_t curlWriteToStream(char* data, std::size_t size, std::size_t count, void* sink) {
    auto* reply = static_cast<ReplySink*>(sink);
    if (reply == nullptr) {
        return 0;
    }
    const std::size_t bytes = size * count;
    if (bytes > reply->limit || reply->body.size() > reply->limit - bytes) {
        reply->overflowed = true;
        return 0;
    }
    try {
        reply->body.append(data, bytes);
    } catch (...) {
        // No exception may cross libcurl; an unkept reply is a failed request.
        reply->overflowed = true;
        return 0;
    }
    return bytes;
}

int httpGetToStream(const std::string& url, ReplySink& sink, float timeoutSeconds,
                    TransferAbandoned abandoned, const void* context) {
    sink.body.clear();
    sink.overflowed = false;
    CURL* handle = curl_easy_init();
    if (handle == nullptr) {
        return CURLE_FAILED_INIT;
    }
    TransferWatch watch;
    watch.sink = &sink;
    watch.abandoned = abandoned;
    watch.context = context;
    watch.timeoutSeconds = wholeSeconds(timeoutSeconds);
    CURLcode result = configure(handle, {url.c_str(), &watch});
    if (result == CURLE_OK && performWatched(handle, watch, result) == TransferEnd::LeftInLookup) {
        return static_cast<int>(result);
    }
    curl_easy_cleanup(handle);
    return static_cast<int>(result);
}

void wakeAllTransfers() {
    std::lock_guard<std::mutex> lock(activeMutex);
    for (ActiveTransfer* transfer = activeTransfers; transfer != nullptr;
         transfer = transfer->next) {
        // A handshake waiting inside libcurl hears no wake-up: its connection is ended instead.
        const TransferWatch& watch = *transfer->watch;
        if (watch.connectionsListed && transferToEnd(watch.abandoned, watch.context)) {
            shutConnections(transfer->watch->connections, ConnectionsShut::Unwanted);
        }
        curl_multi_wakeup(transfer->multi);
    }
}

void prepareTransfers(bool lookupsMayOutliveTransfers) {
    for (std::atomic<bool>& logged : refusalLogged) {
        logged.store(false);
    }
    lookupsMayBeLeftRunning.store(lookupsMayOutliveTransfers);
}
