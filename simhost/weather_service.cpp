// The weather web services: a loopback HTTP server (cpp-httplib) that answers the plug-in's
// METAR, forecast and elevation requests from a folder of recorded replies, with switchable
// faults (down, an error status, a stall, a truncated or garbled body, a redirect to the same
// server, to any URL or to itself for ever), and logs every request. The server answers on its
// own threads, so a stalled answer never holds a frame.

#include "hooks.h"
#include "host_state.h"
#include "weather_replies.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

namespace fs = std::filesystem;

namespace simhost {

namespace {

using Clock = std::chrono::steady_clock;

const char* const host = "127.0.0.1";
const char* const movedPrefix = "/moved";
const char* const environmentVariables[] = {"CIRELUMO_METAR_SERVER", "CIRELUMO_FORECAST_SERVER"};
constexpr std::size_t largestGarbage = std::size_t(256) << 20;
constexpr double longestStall = 3600;

// What the server's threads share with the main thread, under `mutex`.
struct Shared {
    std::mutex mutex;
    std::condition_variable wake; // stalled answers wait here for their time or for a stop
    bool stopping = false;
    std::string folder;
    std::string baseUrl;
    WeatherServiceBehaviour behaviour;
    std::vector<WeatherRequest> log;
    std::uint64_t requests = 0; // seeds each request's garbage
    int stalled = 0;            // answers waiting in a stall right now
};

// The server itself, touched by the main thread only.
struct Server {
    std::unique_ptr<httplib::Server> http;
    std::thread thread;
    std::atomic<bool> listenEnded{false};
    int port = 0;
    int placeholder = -1; // bound but not listening while down: connections are refused
    bool started = false;
    std::vector<std::optional<std::string>> savedEnvironment;
};

struct Service {
    Shared shared;
    Server server;
    // The frame and simulated time the server's threads stamp on a request.
    std::atomic<std::int64_t> frame{0};
    std::atomic<double> time{0};
    ~Service();
};

Service& service() {
    static Service instance;
    return instance;
}

// ---- Answering, on the server's threads ----

// One answer on its way: the body, how much of it to send, and its log entry.
struct Answer {
    Clock::time_point arrived = Clock::now();
    WeatherRequest entry;
    std::string body;
    std::size_t limit = std::string::npos; // bytes of the body sent before the connection closes
    std::size_t sent = 0;
    std::atomic<bool> logged{false};
};

void logAnswer(Answer& answer) {
    if (answer.logged.exchange(true)) {
        return;
    }
    answer.entry.bytes = answer.sent;
    answer.entry.durationMs =
        std::chrono::duration<double, std::milli>(Clock::now() - answer.arrived).count();
    Shared& shared = service().shared;
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.log.push_back(std::move(answer.entry));
}

// The body goes through a content provider, so that a cut body closes the connection after
// headers that declared the whole length. The request is logged before its last bytes go out, so
// that a client holding the answer always finds it in the log.
void sendAnswer(httplib::Response& res, const std::shared_ptr<Answer>& answer, int status,
                const std::string& contentType) {
    answer->entry.status = status;
    res.status = status;
    if (answer->body.empty()) {
        res.set_content("", contentType); // a provider of nothing would send no Content-Length
        logAnswer(*answer);
        return;
    }
    res.set_content_provider(
        answer->body.size(), contentType,
        [answer](std::size_t offset, std::size_t wanted, httplib::DataSink& sink) {
            const std::size_t end = std::max(offset, std::min(offset + wanted, answer->limit));
            const bool cut = end < offset + wanted;
            if (cut || end == answer->body.size()) {
                answer->sent = end;
                logAnswer(*answer);
            }
            if (end > offset && !sink.write(answer->body.data() + offset, end - offset)) {
                return false;
            }
            answer->sent = end;
            return !cut;
        },
        // Logs an answer whose body never started (the client went away first).
        [answer](bool) { logAnswer(*answer); });
}

// False when the service stopped before the time was up.
bool stall(double seconds) {
    Shared& shared = service().shared;
    std::unique_lock<std::mutex> lock(shared.mutex);
    ++shared.stalled;
    const bool stopped = shared.wake.wait_for(lock, std::chrono::duration<double>(seconds),
                                              [&] { return shared.stopping; });
    --shared.stalled;
    return !stopped;
}

std::string garbage(std::size_t bytes, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::string out(bytes, '\0');
    for (std::size_t i = 0; i < bytes; i += 8) {
        const std::uint64_t word = random();
        for (std::size_t k = 0; k < 8 && i + k < bytes; ++k) {
            out[i + k] = static_cast<char>((word >> (8 * k)) & 0xff);
        }
    }
    return out;
}

void answerRequest(const httplib::Request& req, httplib::Response& res) {
    Service& s = service();
    auto answer = std::make_shared<Answer>();
    WeatherRequest& entry = answer->entry;
    entry.frame = s.frame.load();
    entry.time = s.time.load();
    const auto mark = req.target.find('?');
    entry.path = req.target.substr(0, mark);
    entry.query = mark == std::string::npos ? std::string() : req.target.substr(mark + 1);
    entry.behaviour = "normal";

    WeatherServiceBehaviour behaviour;
    std::string folder, baseUrl;
    std::uint64_t serial = 0;
    {
        std::lock_guard<std::mutex> lock(s.shared.mutex);
        behaviour = s.shared.behaviour;
        folder = s.shared.folder;
        baseUrl = s.shared.baseUrl;
        serial = ++s.shared.requests;
    }
    std::string path = req.path;
    const bool moved = path.rfind(std::string(movedPrefix) + "/", 0) == 0;
    if (moved) {
        path.erase(0, std::char_traits<char>::length(movedPrefix));
    }

    using Mode = WeatherServiceBehaviour::Mode;
    switch (behaviour.mode) {
    case Mode::Redirect:
        if (!moved) {
            entry.behaviour = "redirect";
            res.set_header("Location", baseUrl + movedPrefix + req.target);
            sendAnswer(res, answer, 302, "text/plain");
            return;
        }
        break;
    case Mode::RedirectTo:
        entry.behaviour = "redirect";
        res.set_header("Location", behaviour.location);
        sendAnswer(res, answer, 302, "text/plain");
        return;
    case Mode::RedirectLoop:
        entry.behaviour = "loop";
        res.set_header("Location", baseUrl + req.target);
        sendAnswer(res, answer, 302, "text/plain");
        return;
    case Mode::Status:
        entry.behaviour = "status";
        answer->body = behaviour.body;
        sendAnswer(res, answer, behaviour.status, "text/html");
        return;
    case Mode::Garbage:
        entry.behaviour = "garbage";
        answer->body = garbage(behaviour.bytes, serial);
        sendAnswer(res, answer, 200, "application/octet-stream");
        return;
    case Mode::Stall:
        entry.behaviour = "stall";
        if (!stall(behaviour.stallSeconds)) {
            sendAnswer(res, answer, 503, "text/plain");
            return;
        }
        break;
    case Mode::Truncate:
        entry.behaviour = "truncate";
        break;
    case Mode::Normal:
    case Mode::Down:
        break;
    }
    WeatherReply reply = weatherReplyFor(folder, path, req.params);
    answer->body = std::move(reply.body);
    if (behaviour.mode == Mode::Truncate && !answer->body.empty()) {
        answer->limit = std::min(behaviour.bytes, answer->body.size() - 1);
    }
    sendAnswer(res, answer, reply.status, reply.contentType);
}

// ---- The server's life, on the main thread ----

void reuseAddress(int socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

// Listens on `port` (0: any free port) and returns the port.
int startListening(Service& s, int port) {
    Server& server = s.server;
    auto http = std::make_unique<httplib::Server>();
    http->set_socket_options(reuseAddress);
    // One request per connection and short waits for idle clients, so that a stop never waits
    // long on a connection. A client that is reading may pause for seconds on a busy machine
    // under the thread checks: a reply is sent whole unless its client stops reading for 30 s or
    // closes the connection, which ends the wait at once.
    http->set_keep_alive_max_count(1);
    http->set_keep_alive_timeout(1);
    http->set_read_timeout(2, 0);
    http->set_write_timeout(30, 0);
    http->Get(".*", answerRequest);
    const int bound =
        port > 0 ? (http->bind_to_port(host, port) ? port : -1) : http->bind_to_any_port(host);
    if (bound <= 0) {
        throw std::runtime_error("the weather services cannot listen on " + std::string(host) +
                                 (port > 0 ? ":" + std::to_string(port) : std::string()));
    }
    server.listenEnded = false;
    httplib::Server* running = http.get();
    server.thread = std::thread([running, &server] {
        // Named before its pool starts, whose threads take the name: none of them is a worker.
        pthread_setname_np(pthread_self(), "simhost-weather");
        running->listen_after_bind();
        server.listenEnded = true;
    });
    // stop() only takes effect once the server runs.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!running->is_running() && !server.listenEnded && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!running->is_running()) {
        running->stop();
        server.thread.join();
        throw std::runtime_error("the weather services did not start");
    }
    server.http = std::move(http);
    return bound;
}

void stopListening(Service& s) {
    Server& server = s.server;
    if (!server.http) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(s.shared.mutex);
        s.shared.stopping = true;
    }
    s.shared.wake.notify_all();
    server.http->stop();
    server.thread.join();
    server.http.reset();
    std::lock_guard<std::mutex> lock(s.shared.mutex);
    s.shared.stopping = false;
}

// The port stays bound but nothing listens: connections are refused, and no other program can
// take the port that the plug-in was given.
void goDown(Service& s) {
    stopListening(s);
    if (s.server.placeholder >= 0) {
        return;
    }
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(s.server.port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket >= 0) {
        reuseAddress(socket);
        if (bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            close(socket);
            hostLog("warning: the weather services' port could not be held while down");
            return;
        }
    }
    s.server.placeholder = socket;
}

void comeUp(Service& s) {
    if (s.server.http) {
        return;
    }
    startListening(s, s.server.port);
    if (s.server.placeholder >= 0) {
        close(s.server.placeholder);
        s.server.placeholder = -1;
    }
}

void restoreEnvironment(Server& server) {
    for (std::size_t i = 0; i < server.savedEnvironment.size(); ++i) {
        const auto& saved = server.savedEnvironment[i];
        if (saved) {
            setenv(environmentVariables[i], saved->c_str(), 1);
        } else {
            unsetenv(environmentVariables[i]);
        }
    }
    server.savedEnvironment.clear();
}

Service::~Service() {
    stopListening(*this);
    if (server.placeholder >= 0) {
        close(server.placeholder);
    }
}

nlohmann::json requestsJson() {
    nlohmann::json out = nlohmann::json::array();
    for (const WeatherRequest& r : weatherRequests()) {
        out.push_back({{"frame", r.frame},
                       {"time", r.time},
                       {"path", r.path},
                       {"query", r.query},
                       {"status", r.status},
                       {"bytes", r.bytes},
                       {"duration_ms", r.durationMs},
                       {"behaviour", r.behaviour}});
    }
    return out;
}

// ---- Scenario and command line ----

std::size_t byteCount(const nlohmann::json& value, const char* key) {
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > largestGarbage) {
        throw ScenarioError(std::string("\"") + key + "\" must be a whole number of bytes up to " +
                            std::to_string(largestGarbage));
    }
    return static_cast<std::size_t>(value.get<std::uint64_t>());
}

WeatherServiceBehaviour parseBehaviour(const nlohmann::json& value) {
    using Mode = WeatherServiceBehaviour::Mode;
    WeatherServiceBehaviour b;
    if (value.is_string()) {
        const std::string word = value.get<std::string>();
        if (word != "down" && word != "ok") {
            throw ScenarioError("an event's \"weather_service\" must be \"down\", \"ok\" or an "
                                "object; a reply folder is given before the flight");
        }
        b.mode = word == "down" ? Mode::Down : Mode::Normal;
        return b;
    }
    const bool one = value.is_object() &&
                     (value.size() == 1 ||
                      (value.size() == 2 && value.contains("status") && value.contains("body")));
    if (!one) {
        throw ScenarioError("\"weather_service\" needs one of \"status\" (with an optional "
                            "\"body\"), \"stall_seconds\", \"truncate_bytes\", \"redirect\", "
                            "\"redirect_to\", \"redirect_loop\" or \"garbage_bytes\"");
    }
    if (value.contains("status")) {
        const auto& status = value["status"];
        if (!status.is_number_integer() || status.get<int>() < 200 || status.get<int>() > 599) {
            throw ScenarioError("\"status\" must be an HTTP status from 200 to 599");
        }
        b.mode = Mode::Status;
        b.status = status.get<int>();
        if (value.contains("body")) {
            if (!value["body"].is_string()) {
                throw ScenarioError("\"body\" must be a text");
            }
            b.body = value["body"].get<std::string>();
        }
    } else if (value.contains("stall_seconds")) {
        const auto& seconds = value["stall_seconds"];
        if (!seconds.is_number() || !(seconds.get<double>() >= 0) ||
            seconds.get<double>() > longestStall) {
            throw ScenarioError("\"stall_seconds\" must be a number of seconds from 0 to 3600");
        }
        b.mode = Mode::Stall;
        b.stallSeconds = seconds.get<double>();
    } else if (value.contains("truncate_bytes")) {
        b.mode = Mode::Truncate;
        b.bytes = byteCount(value["truncate_bytes"], "truncate_bytes");
    } else if (value.contains("redirect")) {
        if (value["redirect"] != true) {
            throw ScenarioError("\"redirect\" must be true");
        }
        b.mode = Mode::Redirect;
    } else if (value.contains("redirect_to")) {
        const auto& location = value["redirect_to"];
        if (!location.is_string() || location.get<std::string>().empty() ||
            location.get<std::string>().find_first_of("\r\n") != std::string::npos) {
            throw ScenarioError("\"redirect_to\" must be a URL on one line");
        }
        b.mode = Mode::RedirectTo;
        b.location = location.get<std::string>();
    } else if (value.contains("redirect_loop")) {
        if (value["redirect_loop"] != true) {
            throw ScenarioError("\"redirect_loop\" must be true");
        }
        b.mode = Mode::RedirectLoop;
    } else if (value.contains("garbage_bytes")) {
        b.mode = Mode::Garbage;
        b.bytes = byteCount(value["garbage_bytes"], "garbage_bytes");
    } else {
        throw ScenarioError("unknown \"weather_service\" behaviour " + value.dump());
    }
    return b;
}

// Before the flight a text names the reply folder (relative to the scenario file's folder);
// in an event it is "down" or "ok". An object sets a behaviour in either place.
ScenarioAction parseWeatherService(const nlohmann::json& value) {
    const ScenarioParsing& parsing = scenarioParsing();
    if (value.is_string() && parsing.beforeFlight) {
        fs::path folder(value.get<std::string>());
        if (folder.empty()) {
            throw ScenarioError("\"weather_service\" needs a reply folder");
        }
        if (folder.is_relative()) {
            folder = fs::path(parsing.directory) / folder;
        }
        const std::string path = folder.lexically_normal().string();
        return [path] { startWeatherService(path); };
    }
    const WeatherServiceBehaviour behaviour = parseBehaviour(value);
    return [behaviour] {
        if (!service().server.started) {
            throw ScenarioError("no weather service runs (give --weather-service DIR or "
                                "\"weather_service\": DIR before the events)");
        }
        setWeatherServiceBehaviour(behaviour);
    };
}

std::string& launchDirectory() {
    static std::string dir;
    return dir;
}

} // namespace

std::string startWeatherService(const std::string& folder) {
    Service& s = service();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        throw std::runtime_error("the weather reply folder " + folder + " is not a folder");
    }
    stopWeatherService();
    const std::string absolute = fs::absolute(folder, ec).lexically_normal().string();
    s.server.port = startListening(s, 0);
    const std::string url = "http://" + std::string(host) + ":" + std::to_string(s.server.port);
    WeatherServiceBehaviour behaviour;
    {
        std::lock_guard<std::mutex> lock(s.shared.mutex);
        s.shared.folder = absolute;
        s.shared.baseUrl = url;
        behaviour = s.shared.behaviour;
    }
    for (const char* name : environmentVariables) {
        const char* old = std::getenv(name);
        s.server.savedEnvironment.push_back(old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name, url.c_str(), 1);
    }
    s.server.started = true;
    if (behaviour.mode == WeatherServiceBehaviour::Mode::Down) {
        goDown(s);
    }
    hostLog("weather services on " + url + " from " + absolute);
    return url;
}

void stopWeatherService() {
    Service& s = service();
    stopListening(s);
    if (s.server.placeholder >= 0) {
        close(s.server.placeholder);
        s.server.placeholder = -1;
    }
    restoreEnvironment(s.server);
    s.server.started = false;
    s.server.port = 0;
    std::lock_guard<std::mutex> lock(s.shared.mutex);
    s.shared.baseUrl.clear();
}

std::string weatherServiceUrl() {
    Service& s = service();
    std::lock_guard<std::mutex> lock(s.shared.mutex);
    return s.shared.baseUrl;
}

void setWeatherServiceBehaviour(const WeatherServiceBehaviour& behaviour) {
    Service& s = service();
    {
        std::lock_guard<std::mutex> lock(s.shared.mutex);
        s.shared.behaviour = behaviour;
    }
    if (!s.server.started) {
        return;
    }
    if (behaviour.mode == WeatherServiceBehaviour::Mode::Down) {
        goDown(s);
    } else {
        comeUp(s);
    }
}

std::vector<WeatherRequest> weatherRequests() {
    Service& s = service();
    std::lock_guard<std::mutex> lock(s.shared.mutex);
    return s.shared.log;
}

int stalledWeatherRequests() {
    Service& s = service();
    std::lock_guard<std::mutex> lock(s.shared.mutex);
    return s.shared.stalled;
}

void installWeatherService() {
    std::error_code ec;
    launchDirectory() = fs::current_path(ec).string();
    registerScenarioAction("weather_service", parseWeatherService);
    registerReportSection("weather_requests", requestsJson);
    addFrameHook(FramePhase::Start, [] {
        service().frame = world().frame;
        service().time = world().elapsed;
    });
    addResetHook([] {
        Service& s = service();
        stopWeatherService();
        s.frame = 0;
        s.time = 0;
        std::lock_guard<std::mutex> lock(s.shared.mutex);
        s.shared.behaviour = WeatherServiceBehaviour();
        s.shared.log.clear();
        s.shared.folder.clear();
        s.shared.requests = 0;
    });
    registerCommandLineOption(
        {"weather-service", true,
         "folder of weather replies: serve the METAR, forecast and elevation requests on "
         "127.0.0.1",
         [](const std::string& value) {
             if (value.empty()) {
                 throw std::runtime_error("--weather-service needs a folder");
             }
             fs::path folder(value);
             if (folder.is_relative()) {
                 folder = fs::path(launchDirectory()) / folder;
             }
             startWeatherService(folder.lexically_normal().string());
         }});
}

} // namespace simhost
