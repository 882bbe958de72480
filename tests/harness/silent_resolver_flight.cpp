// The real plug-in flown in real time where name lookups never end: run inside
// `unshare --user --map-root-user --mount --net`, it brings the namespace's loopback up, binds
// three name servers on 127.0.0.1, .2 and .3, port 53, that take every query and answer none (a
// network or VPN down, a firewalled DNS), and bind-mounts a resolv.conf naming only those, asked
// for 30 s five times (the lookups give up after some 450 s). The plug-in asks the public services
// (no server variables), so its first download hangs in the lookup of the METAR's host. Four
// seconds into that lookup (or --at SECONDS) the plug-in is disabled (--end disable: the
// disable's frame is measured) or stopped at the end of the flight (--end stop: the disable and
// stop of the unload are measured). The plug-in is then unloaded and the servers answer every
// query, taken and to come, with "no such name", so that the lookups left running end, after the
// stop, in the library they run in; the program waits for them.
// With --end late-disable the download's time-out is the shortest, 5 s, and the disable comes 7 s
// into the lookup (or at --at), when the download has run out of time but its lookup has not
// ended.
// With --end abandon there is no flight: a download made here, on a worker as the plug-in makes
// them, is abandoned (superseded) two seconds into its lookup, and the stop of every task comes
// two seconds after that (its time is measured). --end late-abandon does the same with a download
// whose time-out, 1 s, has passed when it is abandoned.
// With --end proxy-stop there is no flight either: a download on that worker goes through a SOCKS
// proxy on 127.0.0.1 that leaves the server's name to the client (socks4://, which looks it up
// before its first word to the proxy), and the stop of
// every task comes three seconds into that lookup; if the stop waits for the lookup, the servers
// answer three seconds into it ("stop_waited_for_the_lookup").
// With --libcurl 7.81 the options libcurl 7.81 does not know are refused, its quick exit among
// them, as that libcurl refuses them; with --libcurl installed, the libcurl loaded is used as is
// (the installed one, or one put in its place with LD_LIBRARY_PATH).
// With --connect-default SECONDS that time stands in for libcurl's default connect time-out,
// 300 s, which also bounds a lookup: what the default does after five minutes shows in seconds.
//
// An ending that is still held 20 s after it began is not waited for: the program says so on
// standard error and exits with 4.
//
// Usage: silent_resolver_flight --end disable|late-disable|stop|abandon|late-abandon|proxy-stop
//        --libcurl installed|7.81 --out FILE.json [--at SECONDS] [--connect-default SECONDS]
// Writes {"libcurl" (the version loaded and its file), "end_ms", "queries" (the names asked, in
// order), "lookups_left_running" (threads left at the end), "lookups_ended", "errors",
// "off_thread_calls", "log", with --end abandon or late-abandon "running_after_the_abandon" and
// the download's "result", with --end proxy-stop "stop_waited_for_the_lookup"}; exit 0 when it
// flew, 3 when the namespace could not be set up (with a line on standard error), 2 for a bad
// command line, 4 when the ending was held.

#include "core/core.h"
#include "harness/curl_option_refusals.h"
#include "support/release_after.h"
#include "support/stalled_proxy.h"
#include "weather/live/flights/plugin_flight.h"
#include "weather/live/http_get.h"
#include "weather/live/live_weather.h"
#include "weather/live/service_urls.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <dlfcn.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct SetUpFailed : std::runtime_error {
    explicit SetUpFailed(const std::string& what)
        : std::runtime_error(what + ": " + std::strerror(errno)) {}
};

void bringLoopbackUp() {
    const int control = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    if (control < 0 || ::ioctl(control, SIOCGIFFLAGS, &request) != 0) {
        throw SetUpFailed("cannot read the loopback's flags");
    }
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    if (::ioctl(control, SIOCSIFFLAGS, &request) != 0) {
        throw SetUpFailed("cannot bring the loopback up (not in a network namespace of our own?)");
    }
    ::close(control);
}

// The silent servers' addresses, 127.0.0.1 to .3.
constexpr int silentServerCount = 3;
in_addr_t silentServerAddress(int server) {
    return htonl(INADDR_LOOPBACK + static_cast<in_addr_t>(server));
}

// Only the silent servers, each asked for 30 s five times: no lookup ends during the flight.
void pointNameLookupsAtLoopback(const std::filesystem::path& folder) {
    const std::filesystem::path conf = folder / "resolv.conf";
    std::ofstream lines(conf);
    for (int server = 0; server < silentServerCount; ++server) {
        in_addr address{silentServerAddress(server)};
        lines << "nameserver " << inet_ntoa(address) << "\n";
    }
    lines << "options timeout:30 attempts:5\n";
    lines.close();
    if (::mount(conf.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0) {
        throw SetUpFailed("cannot bind-mount a resolv.conf over /etc/resolv.conf (not in a mount "
                          "namespace of our own?)");
    }
}

// The name servers on port 53 of the silent addresses: they take every query and answer none
// until told.
class SilentNameServers {
public:
    SilentNameServers() {
        for (int server = 0; server < silentServerCount; ++server) {
            int& socket = sockets_[server];
            socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(53);
            address.sin_addr.s_addr = silentServerAddress(server);
            if (socket < 0 ||
                ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
                throw SetUpFailed("cannot bind a name server on port 53 of 127.0.0." +
                                  std::to_string(server + 1));
            }
        }
    }
    ~SilentNameServers() {
        for (const int socket : sockets_) {
            if (socket >= 0) {
                ::close(socket);
            }
        }
    }
    SilentNameServers(const SilentNameServers&) = delete;
    SilentNameServers& operator=(const SilentNameServers&) = delete;

    // Takes the queries come since the last call; their names are kept in order.
    void take() {
        for (const int socket : sockets_) {
            for (;;) {
                Query query;
                query.socket = socket;
                socklen_t length = sizeof query.from;
                const ssize_t bytes = ::recvfrom(socket, query.packet, sizeof query.packet, 0,
                                                 reinterpret_cast<sockaddr*>(&query.from), &length);
                if (bytes <= 0) {
                    break;
                }
                query.size = static_cast<std::size_t>(bytes);
                query.questionEnd = questionEnd(query, names_);
                queries_.push_back(query);
            }
        }
    }
    // Every query taken, now or before, gets "no such name".
    void answerEveryQuery() {
        take();
        for (; answered_ < queries_.size(); ++answered_) {
            answer(queries_[answered_]);
        }
    }
    const std::vector<std::string>& names() const { return names_; }

private:
    struct Query {
        int socket = -1; // the server's that took it
        unsigned char packet[512];
        std::size_t size = 0;
        std::size_t questionEnd = 0; // 0: no question that could be read
        sockaddr_in from{};
    };

    // Where the first question ends; its name is added to names.
    static std::size_t questionEnd(const Query& query, std::vector<std::string>& names) {
        std::size_t at = 12;
        std::string name;
        while (at < query.size && query.packet[at] != 0) {
            const std::size_t label = query.packet[at];
            if (label > 63 || at + 1 + label > query.size) {
                return 0;
            }
            name += (name.empty() ? "" : ".") +
                    std::string(reinterpret_cast<const char*>(query.packet) + at + 1, label);
            at += 1 + label;
        }
        if (at + 5 > query.size) {
            return 0;
        }
        names.push_back(name);
        return at + 5; // the root label, the type and the class
    }

    void answer(const Query& query) const {
        if (query.questionEnd == 0) {
            return;
        }
        unsigned char reply[512];
        std::memcpy(reply, query.packet, query.questionEnd);
        reply[2] = static_cast<unsigned char>(0x80 | (query.packet[2] & 0x79)); // a response
        reply[3] = 0x80 | 3;                                                    // no such name
        std::memset(reply + 6, 0, 6); // no answer, authority or additional records
        ::sendto(query.socket, reply, query.questionEnd, 0,
                 reinterpret_cast<const sockaddr*>(&query.from), sizeof query.from);
    }

    int sockets_[silentServerCount] = {-1, -1, -1};
    std::vector<Query> queries_;
    std::size_t answered_ = 0;
    std::vector<std::string> names_;
};

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The first query, then the given seconds of wall time, the server taking queries meanwhile.
void waitForTheLookup(SilentNameServers& servers, double seconds) {
    const Clock::time_point bound = Clock::now() + std::chrono::minutes(5);
    while (servers.names().empty() && Clock::now() < bound) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        servers.take();
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    servers.take();
}

// The libcurl this process loaded: its version and its file.
nlohmann::json loadedLibcurl() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    Dl_info library{};
    const bool found = dladdr(reinterpret_cast<void*>(&curl_easy_init), &library) != 0 &&
                       library.dli_fname != nullptr;
    return {{"version", info != nullptr ? info->version : "?"},
            {"version_num", info != nullptr ? info->version_num : 0},
            {"file", found ? library.dli_fname : "?"}};
}

// The ending under way: held past its bound, it is reported and the program ends, so that a
// test fails on its own check rather than at its run's time limit.
class EndingBound {
public:
    explicit EndingBound(const std::string& end)
        : bound_(std::chrono::seconds(20), [end] {
              std::fprintf(stderr,
                           "silent_resolver_flight: the %s was still held 20 s after it began\n",
                           end.c_str());
              std::fflush(stderr);
              std::_Exit(4);
          }) {}

private:
    ReleaseAfter bound_;
};

// How a run ends and what it plays.
struct Run {
    std::string end;
    bool olderLibcurl = false;
    double at = 0.0;             // seconds into the lookup that the end comes; 0: the end's own
    double connectDefault = 0.0; // seconds standing in for libcurl's default; 0: libcurl's own
    std::string out;
};

// A download on the live weather download's worker, superseded two seconds into its lookup (out
// of time by then when late); then the stop of every task, timed.
nlohmann::json abandonThenStop(SilentNameServers& servers, bool late) {
    // Empty server variables keep the public services.
    setenv("CIRELUMO_METAR_SERVER", "", 1);
    setenv("CIRELUMO_FORECAST_SERVER", "", 1);
    startLiveWeatherNetwork();
    std::atomic<bool> superseded{false};
    std::atomic<int> result{-1};
    launchTask(TaskKind::LiveWeatherDownload, [&] {
        ReplySink sink;
        result = httpGetToStream(
            metarQueryUrl("LSZH"), sink, late ? 1.0f : 1e6f,
            [](const void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load(); },
            &superseded);
    });
    waitForTheLookup(servers, 2.0);
    superseded = true;
    wakeAllTransfers();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    nlohmann::json ended;
    ended["running_after_the_abandon"] = taskRunning(TaskKind::LiveWeatherDownload);
    const Clock::time_point start = Clock::now();
    {
        const EndingBound endingBound(late ? "late-abandon" : "abandon");
        finishAllTasks();
    }
    ended["end_ms"] = millisecondsSince(start);
    ended["result"] = result.load();
    stopLiveWeatherNetwork();
    ended["errors"] = nlohmann::json::array();
    ended["off_thread_calls"] = nlohmann::json::object();
    ended["log"] = takeQueuedLogLines();
    return ended;
}

// A download through a SOCKS proxy that leaves the name of the server to the client, on the live
// weather download's worker; the stop of every task three seconds into that lookup, timed. Should
// the stop wait for the lookup, the servers answer three seconds into it.
nlohmann::json stopThroughProxy(SilentNameServers& servers) {
    const StalledProxy proxy;
    const ProxyVariables variables("socks4://" + proxy.address());
    setenv("CIRELUMO_METAR_SERVER", "", 1);
    setenv("CIRELUMO_FORECAST_SERVER", "", 1);
    startLiveWeatherNetwork();
    launchTask(TaskKind::LiveWeatherDownload, [] {
        ReplySink sink;
        httpGetToStream(metarQueryUrl("LSZH"), sink, 1e6f);
    });
    waitForTheLookup(servers, 3.0);

    std::mutex mutex;
    std::condition_variable changed;
    bool stopped = false;  // guarded by mutex
    bool answered = false; // guarded by mutex
    // The servers are this thread's alone until the stop has returned.
    std::thread answering([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (changed.wait_for(lock, std::chrono::seconds(3), [&] { return stopped; })) {
            return;
        }
        answered = true;
        while (!stopped) {
            lock.unlock();
            servers.answerEveryQuery();
            lock.lock();
            changed.wait_for(lock, std::chrono::milliseconds(10), [&] { return stopped; });
        }
    });
    const Clock::time_point start = Clock::now();
    {
        const EndingBound endingBound("proxy-stop");
        finishAllTasks();
    }
    nlohmann::json ended;
    ended["end_ms"] = millisecondsSince(start);
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopped = true;
        ended["stop_waited_for_the_lookup"] = answered;
    }
    changed.notify_all();
    answering.join();
    stopLiveWeatherNetwork();
    ended["errors"] = nlohmann::json::array();
    ended["off_thread_calls"] = nlohmann::json::object();
    ended["log"] = takeQueuedLogLines();
    return ended;
}

// The plug-in flown until the given seconds into its first lookup, then disabled or stopped.
nlohmann::json flyThenEnd(SilentNameServers& servers, const Run& run) {
    // The longest time-out, 60 s: only the ending can end the download so soon; or the shortest,
    // 5 s, passed before the ending. Empty server variables keep the public services.
    const bool late = run.end == "late-disable";
    const PluginFlight flight(testpaths::fixture("weather-service/zurich"),
                              liveSettings(true, late ? R"(,"SELECTED_CONNECTION_TIMEOUT":0)"
                                                      : R"(,"SELECTED_CONNECTION_TIMEOUT":6)"),
                              realTimePace,
                              {{"CIRELUMO_METAR_SERVER", ""}, {"CIRELUMO_FORECAST_SERVER", ""}});
    // A settings file left unsaved: the disable and the stop write nothing to disk, and what is
    // measured is the plug-in's own work.
    std::filesystem::permissions(flight.root().pluginFile("Settings.json"),
                                 std::filesystem::perms::owner_read |
                                     std::filesystem::perms::group_read |
                                     std::filesystem::perms::others_read);
    // The first query (a bound against a hang only), then the time into its lookup.
    const double bound = simhost::elapsedSeconds() + 300.0;
    while (servers.names().empty() && simhost::elapsedSeconds() < bound) {
        flight.frame();
        servers.take();
    }
    flight.runTo(simhost::elapsedSeconds() + (run.at > 0.0 ? run.at : late ? 7.0 : 4.0));
    servers.take();

    nlohmann::json result;
    const EndingBound endingBound(run.end);
    if (run.end != "stop") {
        result["end_ms"] = flight.disableInAFrame();
        result["enabled_after"] = simhost::plugins().front().enabled;
        result["errors"] = simhost::errors();
        result["off_thread_calls"] = simhost::offThreadCalls();
        simhost::unloadPlugins();
    } else {
        result["errors"] = simhost::errors();
        result["off_thread_calls"] = simhost::offThreadCalls();
        const Clock::time_point start = Clock::now();
        simhost::unloadPlugins();
        result["end_ms"] = millisecondsSince(start);
    }
    result["log"] = simhost::logLines();
    return result;
}

int fly(const Run& run) {
    const RefusedCurlOptions libcurl(run.olderLibcurl ? optionsUnknownTo7_81
                                                      : std::vector<CURLoption>{});
    std::optional<ShortDefaultConnectTimeout> connectDefault;
    if (run.connectDefault > 0.0) {
        connectDefault.emplace(std::chrono::milliseconds(std::lround(run.connectDefault * 1000.0)));
    }
    const std::filesystem::path scratch = makeTempFolder("silent-resolver");
    bringLoopbackUp();
    SilentNameServers servers;
    pointNameLookupsAtLoopback(scratch);
    for (const char* proxy :
         {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"}) {
        unsetenv(proxy);
    }

    nlohmann::json result = run.end == "abandon" || run.end == "late-abandon"
                                ? abandonThenStop(servers, run.end == "late-abandon")
                            : run.end == "proxy-stop" ? stopThroughProxy(servers)
                                                      : flyThenEnd(servers, run);
    result["libcurl"] = loadedLibcurl();
    result["lookups_left_running"] = simhost::workerThreads();

    // The lookups left running end after the stop, in a library they must still have.
    servers.answerEveryQuery();
    const Clock::time_point released = Clock::now();
    while (simhost::workerThreads() > 0 && millisecondsSince(released) < 60000.0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        servers.answerEveryQuery();
    }
    result["lookups_ended"] = simhost::workerThreads() == 0;
    result["queries"] = servers.names();
    std::ofstream(run.out) << result.dump(2) << "\n";
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return 0;
}

// A number of seconds, at least 0; -1 for anything else.
double secondsIn(const std::string& text) {
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && seconds >= 0.0 ? seconds : -1.0;
}

} // namespace

int main(int argc, char** argv) {
    Run run;
    std::string libcurl;
    bool understood = argc % 2 == 1;
    for (int i = 1; understood && i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--end") {
            run.end = value;
        } else if (name == "--libcurl") {
            libcurl = value;
        } else if (name == "--out") {
            run.out = value;
        } else if (name == "--at") {
            run.at = secondsIn(value);
            understood = run.at > 0.0;
        } else if (name == "--connect-default") {
            run.connectDefault = secondsIn(value);
            understood = run.connectDefault > 0.0;
        } else {
            understood = false;
        }
    }
    if (!understood ||
        (run.end != "disable" && run.end != "late-disable" && run.end != "stop" &&
         run.end != "abandon" && run.end != "late-abandon" && run.end != "proxy-stop") ||
        (libcurl != "installed" && libcurl != "7.81") || run.out.empty()) {
        std::cerr << "usage: silent_resolver_flight --end "
                     "disable|late-disable|stop|abandon|late-abandon|proxy-stop --libcurl "
                     "installed|7.81 "
                     "--out FILE.json [--at SECONDS] [--connect-default SECONDS]\n";
        return 2;
    }
    run.olderLibcurl = libcurl == "7.81";
    try {
        return fly(run);
    } catch (const SetUpFailed& failure) {
        std::cerr << "silent_resolver_flight: " << failure.what() << "\n";
        return 3;
    }
}
