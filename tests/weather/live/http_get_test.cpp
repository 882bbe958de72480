// The one HTTP call against the simulated weather services on 127.0.0.1: what a reply, an error
// page, a redirect and each failure give, the schemes it refuses, the bound on redirects and on a
// reply's size, the time-out, and the two ways a transfer is ended early (a superseded task, the
// disable or stop), also while its reply keeps arriving; and the same calls on an older libcurl,
// which lacks options of this one.

#include "core/core.h"
#include "harness/curl_option_refusals.h"
#include "harness/slow_socket_reads.h"
#include "simhost.h"
#include "support/loopback_listener.h"
#include "support/release_after.h"
#include "support/stalled_proxy.h"
#include "support/stop_bound.h"
#include "support/temp_sim_root.h"
#include "support/test_paths.h"
#include "support/unanswered_address.h"
#include "weather/live/http_get.h"
#include "weather/live/live_weather.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <iostream>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using Mode = simhost::WeatherServiceBehaviour::Mode;

const std::string metarQuery =
    "/api/data/dataserver?dataSource=metars&requestType=retrieve&format=xml"
    "&hoursBeforeNow=3&mostRecent=true&stationString=LSZH";

class HttpGet : public ::testing::Test {
protected:
    void SetUp() override {
        simhost::reset();
        base_ = simhost::startWeatherService(testpaths::fixture("weather-service/zurich"));
        startLiveWeatherNetwork();
    }
    void TearDown() override { simhost::reset(); }

    static void behave(Mode mode, std::size_t bytes = 0, double stallSeconds = 0, int status = 0,
                       const std::string& body = "", const std::string& location = "") {
        simhost::WeatherServiceBehaviour b;
        b.mode = mode;
        b.bytes = bytes;
        b.stallSeconds = stallSeconds;
        b.status = status;
        b.body = body;
        b.location = location;
        simhost::setWeatherServiceBehaviour(b);
    }

    std::string metarUrl() const { return base_ + metarQuery; }

    std::string base_;
};

bool holdsLszhReport(const std::string& body) {
    return body.find("<raw_text>LSZH 291450Z") != std::string::npos;
}

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Ends every task on the way out, so that a test leaving early never leaves a task using its
// locals: declared after them.
struct TasksEndedOnTheWayOut {
    TasksEndedOnTheWayOut() = default;
    ~TasksEndedOnTheWayOut() { finishAllTasks(); }
    TasksEndedOnTheWayOut(const TasksEndedOnTheWayOut&) = delete;
    TasksEndedOnTheWayOut& operator=(const TasksEndedOnTheWayOut&) = delete;
};

TEST_F(HttpGet, EachAnswerGivesItsResultAndOnlyACompleteBodyIsKept) {
    struct Case {
        const char* name;
        Mode mode;
        std::size_t bytes;
        int status;
        int result;
        bool (*bodyIsRight)(const std::string&);
    };
    const auto empty = [](const std::string& body) { return body.empty(); };
    const Case cases[] = {
        {"reply", Mode::Normal, 0, 0, CURLE_OK, holdsLszhReport},
        {"error page", Mode::Status, 0, 500, CURLE_OK,
         [](const std::string& body) { return body == "<html><p>down</p></html>"; }},
        {"redirect", Mode::Redirect, 0, 0, CURLE_OK, holdsLszhReport},
        {"down", Mode::Down, 0, 0, CURLE_COULDNT_CONNECT, empty},
        {"truncated", Mode::Truncate, 100, 0, CURLE_PARTIAL_FILE, empty},
        {"small garbage", Mode::Garbage, 1000, 0, CURLE_OK,
         [](const std::string& body) { return body.size() == 1000; }},
        {"garbage past the bound", Mode::Garbage, maxReplyBytes + 1, 0, CURLE_WRITE_ERROR, empty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        behave(c.mode, c.bytes, 0, c.status, "<html><p>down</p></html>");
        ReplySink sink;
        // A time-out far beyond any case's need: 16 MiB of garbage crawls under the thread checks.
        const int result = httpGetToStream(metarUrl(), sink, 300.0f);
        EXPECT_EQ(result, c.result);
        // What a caller keeps: the body on success only.
        EXPECT_TRUE(c.bodyIsRight(result == CURLE_OK ? sink.body : std::string()));
        EXPECT_EQ(sink.overflowed, c.result == CURLE_WRITE_ERROR);
    }
    // The redirect went to the same query under "/moved".
    bool movedAnswered = false;
    for (const simhost::WeatherRequest& r : simhost::weatherRequests()) {
        movedAnswered =
            movedAnswered || (r.path == "/moved/api/data/dataserver" && r.status == 200 &&
                              r.query.find("LSZH") != std::string::npos);
    }
    EXPECT_TRUE(movedAnswered);
}

TEST_F(HttpGet, TheWriteCallbackTakesNothingWithoutASinkOrPastTheBound) {
    char bytes[8] = "abcdefg";
    EXPECT_EQ(curlWriteToStream(bytes, 1, 7, nullptr), 0u);
    ReplySink sink;
    sink.limit = 10;
    EXPECT_EQ(curlWriteToStream(bytes, 1, 7, &sink), 7u);
    EXPECT_EQ(curlWriteToStream(bytes, 1, 3, &sink), 3u); // exactly the bound
    EXPECT_EQ(curlWriteToStream(bytes, 1, 1, &sink), 0u);
    EXPECT_TRUE(sink.overflowed);
    EXPECT_EQ(sink.body, "abcdefgabc");
}

// A server's answer or a mistaken server variable must not reach a file, an FTP server or any
// port with a protocol of its own: such a URL is refused before any connection, whether it is
// asked for or a redirect names it, on this libcurl and on one that predates the protocol options
// taking names (7.85; Ubuntu 22.04 has 7.81).
TEST_F(HttpGet, OnlyHttpAndHttpsAreRequestedFirstOrOnARedirect) {
    const LoopbackListener listener(LoopbackListener::Reading::None);
    const std::filesystem::path folder = makeTempFolder("http-get");
    const std::string secret = (folder / "secret.xml").string();
    writeTextFile(secret, "<response><raw_text>from a local file</raw_text></response>");
    const std::string at = listener.address();
    struct Case {
        std::string url;
        bool redirected; // named by a redirect from the weather service rather than asked for
    };
    const Case cases[] = {
        {"ftp://" + at + "/metar.xml", false}, {"ftp://" + at + "/metar.xml", true},
        {"gopher://" + at + "/1metar", false}, {"gopher://" + at + "/1metar", true},
        {"dict://" + at + "/d:metar", false},  {"dict://" + at + "/d:metar", true},
        {"file://" + secret, false},           {"file://" + secret, true},
        {"scp://" + at + "/metar.xml", true},  {"telnet://" + at, false},
    };
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "an older libcurl" : "this libcurl");
        const RefusedCurlOptions libcurl(older ? optionsUnknownTo7_81 : std::vector<CURLoption>{});
        for (const Case& c : cases) {
            SCOPED_TRACE(c.url + (c.redirected ? " by a redirect" : ""));
            std::string url = c.url;
            behave(c.redirected ? Mode::RedirectTo : Mode::Normal, 0, 0, 0, "", c.url);
            if (c.redirected) {
                url = metarUrl();
            }
            ReplySink sink;
            EXPECT_EQ(httpGetToStream(url, sink, 5.0f), CURLE_UNSUPPORTED_PROTOCOL);
            EXPECT_TRUE(sink.body.empty());
        }
    }
    EXPECT_EQ(listener.connections(), 0u);
    EXPECT_TRUE(takeQueuedLogLines().empty());
    std::filesystem::remove_all(folder);
}

// On a libcurl without the protocol options by name (and without the quick exit), a reply and an
// HTTP redirect come as on this one.
TEST_F(HttpGet, AnOlderLibcurlStillDownloadsAndFollowsHttpRedirects) {
    const RefusedCurlOptions olderLibcurl(optionsUnknownTo7_81);
    for (const Mode mode : {Mode::Normal, Mode::Redirect}) {
        SCOPED_TRACE(mode == Mode::Normal ? "reply" : "redirect");
        behave(mode);
        ReplySink sink;
        EXPECT_EQ(httpGetToStream(metarUrl(), sink, 30.0f), CURLE_OK);
        EXPECT_TRUE(holdsLszhReport(sink.body));
    }
    EXPECT_TRUE(takeQueuedLogLines().empty());
}

// A libcurl that refuses an option no transfer may go without (one that would leave it unsafe
// or unusable) fails each download before any request, with one line for the simulator's log
// however many downloads fail so; a new start of the plug-in logs it again.
TEST_F(HttpGet, AnOptionNoTransferGoesWithoutFailsItWithOneLogLine) {
    const std::string protocols =
        "refuses CURLOPT_PROTOCOLS(_STR) and CURLOPT_REDIR_PROTOCOLS(_STR)";
    struct Case {
        const char* name;
        std::vector<CURLoption> refused;
        std::string logged;
    };
    const Case cases[] = {
        {"no protocol limit at all",
         {CURLOPT_PROTOCOLS_STR, CURLOPT_REDIR_PROTOCOLS_STR, bitMaskProtocols,
          bitMaskRedirectProtocols},
         protocols},
        {"no limit on the redirects' protocols",
         {CURLOPT_REDIR_PROTOCOLS_STR, bitMaskRedirectProtocols},
         protocols},
        {"no bound on redirects", {CURLOPT_MAXREDIRS}, "refuses CURLOPT_MAXREDIRS"},
        {"no time-out", {CURLOPT_TIMEOUT}, "refuses CURLOPT_TIMEOUT"},
        {"signals on name look-ups", {CURLOPT_NOSIGNAL}, "refuses CURLOPT_NOSIGNAL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startLiveWeatherNetwork();
        const RefusedCurlOptions libcurl(c.refused);
        for (int download = 0; download < 3; ++download) {
            ReplySink sink;
            EXPECT_EQ(httpGetToStream(metarUrl(), sink, 5.0f), CURLE_UNKNOWN_OPTION);
        }
        const std::vector<std::string> lines = takeQueuedLogLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("Cirelumo: live weather downloads fail: libcurl ", 0), 0u)
            << lines[0];
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
    }
    EXPECT_TRUE(simhost::weatherRequests().empty());
}

TEST_F(HttpGet, ARedirectChainEndsAfterFiveRedirects) {
    behave(Mode::RedirectLoop);
    ReplySink sink;
    EXPECT_EQ(httpGetToStream(metarUrl(), sink, 30.0f), CURLE_TOO_MANY_REDIRECTS);
    // The request and the five redirects followed.
    EXPECT_EQ(simhost::weatherRequests().size(), 6u);
    EXPECT_TRUE(sink.body.empty());
}

// On an older libcurl the transfer keeps the time-out itself, so that a lookup out of time is
// never waited for inside libcurl: a stalled server meets the same end.
TEST_F(HttpGet, AStalledServerEndsTheTransferAtTheTimeOut) {
    behave(Mode::Stall, 0, 30.0);
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "older libcurl" : "this libcurl");
        const RefusedCurlOptions libcurl(older ? optionsUnknownTo7_81 : std::vector<CURLoption>{});
        ReplySink sink;
        EXPECT_EQ(httpGetToStream(metarUrl(), sink, 1.0f), CURLE_OPERATION_TIMEDOUT);
        EXPECT_TRUE(sink.body.empty());
    }
}

TEST_F(HttpGet, ASupersededTransferEndsWithoutItsTimeOut) {
    // With no bound from the time-out, only the abandonment can end it.
    behave(Mode::Stall, 0, 3600.0);
    std::atomic<bool> superseded{false};
    int result = -1;
    std::thread worker([&] {
        ReplySink sink;
        result = httpGetToStream(
            metarUrl(), sink, 1e6f,
            [](const void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load(); },
            &superseded);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    superseded = true;
    worker.join();
    EXPECT_EQ(result, CURLE_ABORTED_BY_CALLBACK);
}

// The disable and the stop wait for every task: each transfer must end when asked, not at its
// next look at the stop request (libcurl's once a second while no byte comes). Four transfers
// started a quarter of a second apart leave one of them most of a second from its next look.
TEST_F(HttpGet, FinishingAllTasksEndsEveryTransferUnderWayAtOnce) {
    behave(Mode::Stall, 0, 3600.0);
    const TaskKind kinds[] = {TaskKind::LiveWeatherDownload, TaskKind::DepartureLookup,
                              TaskKind::ArrivalLookup, TaskKind::AlternateLookup};
    std::atomic<int> results[4] = {-1, -1, -1, -1};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(launchTask(kinds[i], [&, i] {
            ReplySink sink;
            results[i] = httpGetToStream(metarUrl(), sink, 1e6f);
        }));
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    // Each request is held at the service (a bound against a hang only).
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    while (simhost::stalledWeatherRequests() < 4 && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(simhost::stalledWeatherRequests(), 4);
    const Clock::time_point start = Clock::now();
    finishAllTasks();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Ending four threads takes milliseconds, tens on a heavily loaded machine; half a second
    // holds there and is still well short of the once-a-second looks.
    EXPECT_LT(seconds, 0.5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(taskRunning(kinds[i]));
        EXPECT_EQ(results[i], CURLE_ABORTED_BY_CALLBACK);
    }
}

// While a reply keeps arriving, one call into libcurl reads piece after piece; the abandon and the
// stop are looked at for each piece, so the transfer ends within the read under way when asked.
// The 20th read is held until the transfer is asked to end (asked, then woken, as the superseding
// and finishAllTasks do), and the reads begun after are counted, not timed.
TEST_F(HttpGet, ATransferEndsWithinTheReadUnderWayWhileItsReplyKeepsArriving) {
    // 4 MiB: hundreds of reads of at most 16 KiB, seconds from the end when asked.
    behave(Mode::Garbage, 4u << 20);
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "the stop" : "superseded");
        const SlowSocketReads slow(portOfUrl(base_.c_str()), std::chrono::milliseconds(15), 20);
        std::atomic<bool> superseded{false};
        std::atomic<int> result{-1};
        const TasksEndedOnTheWayOut ended;
        ASSERT_TRUE(launchTask(TaskKind::LiveWeatherDownload, [&] {
            ReplySink sink;
            result = httpGetToStream(
                metarUrl(), sink, 1e6f,
                [](const void* flag) {
                    return static_cast<const std::atomic<bool>*>(flag)->load();
                },
                &superseded);
        }));
        // A bound against a hang only.
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!slow.held() && std::chrono::steady_clock::now() < bound) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(slow.held());
        if (stop) {
            finishAllTasks();
        } else {
            superseded = true;
            wakeAllTransfers();
            waitForTask(TaskKind::LiveWeatherDownload);
        }
        ASSERT_TRUE(slow.releasedByAWake());
        EXPECT_EQ(result, CURLE_ABORTED_BY_CALLBACK);
        // At most the one begun before the piece the held read brought was looked at.
        EXPECT_LE(slow.readsAfterTheWake(), 1u);
    }
}

// A name with two addresses whose first never answers a connect (its attempts dropped): the
// transfer tries the second within its time-out, as libcurl does with a time-out of its own (the
// first of several gets half the time left), also where the transfer keeps its time-out itself
// and libcurl has none (before 7.87), which would leave the first attempt to the kernel's two
// minutes.
TEST_F(HttpGet, AFirstAddressThatNeverAnswersGivesWayToTheNextWithinTheTimeOut) {
    const int port = portOfUrl(base_.c_str());
    const UnansweredAddress dead("127.0.0.2", port);
    const std::string name = "weather.test:" + std::to_string(port);
    const ResolvedNames resolved({name + ":127.0.0.2,127.0.0.1"});
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "an older libcurl" : "this libcurl");
        const RefusedCurlOptions libcurl(older ? optionsUnknownTo7_81 : std::vector<CURLoption>{});
        ReplySink sink;
        // 4 s for the dead address, 4 s left for the reply.
        EXPECT_EQ(httpGetToStream("http://" + name + metarQuery, sink, 8.0f), CURLE_OK);
        EXPECT_TRUE(holdsLszhReport(sink.body));
    }
}

// The stop of every task while the only address of the server has not answered the connect: the
// download ends at once.
TEST_F(HttpGet, AConnectThatGetsNoAnswerEndsAtTheStop) {
    const int port = portOfUrl(base_.c_str());
    const UnansweredAddress dead("127.0.0.2", port);
    const std::string name = "weather.test:" + std::to_string(port);
    const ResolvedNames resolved({name + ":127.0.0.2"});
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "an older libcurl" : "this libcurl");
        const RefusedCurlOptions libcurl(older ? optionsUnknownTo7_81 : std::vector<CURLoption>{});
        std::atomic<int> result{-1};
        const TasksEndedOnTheWayOut ended;
        ASSERT_TRUE(launchTask(TaskKind::LiveWeatherDownload, [&] {
            ReplySink sink;
            result = httpGetToStream("http://" + name + metarQuery, sink, 1e6f);
        }));
        // A bound against a hang only.
        const Clock::time_point bound = Clock::now() + std::chrono::seconds(60);
        while (dead.connectsWaiting() == 0 && Clock::now() < bound) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_GT(dead.connectsWaiting(), 0u);
        const Clock::time_point start = Clock::now();
        finishAllTasks();
        const double ms = millisecondsSince(start);
        std::cout << "the stop during a connect that gets no answer"
                  << (older ? " (7.81's options refused)" : "") << ": " << ms << " ms\n";
        EXPECT_LT(ms, stopBoundMs);
        EXPECT_EQ(result, CURLE_ABORTED_BY_CALLBACK);
    }
}

// Through a SOCKS proxy that takes the connection and never answers (an ssh -D tunnel whose far
// end died), the transfer waits in the proxy's handshake: there it is still ended at once when
// superseded or by the stop of every task (the disable's and the stop's), and at its time-out.
// libcurl before 7.69 waits for the handshake inside curl_multi_perform, bounded only by its
// connect time-out, which is days where the transfer keeps its time-out itself.
TEST_F(HttpGet, ASocksProxyThatNeverAnswersHoldsNoEndAndNoTimeOut) {
    StalledProxy proxy;
    const ProxyVariables variables("socks5h://" + proxy.address());
    enum class Ending { Superseded, Stop, TimeOut };
    struct Case {
        const char* what;
        Ending ending;
        float timeoutSeconds;
        int result;
    };
    const Case cases[] = {
        {"superseded", Ending::Superseded, 1e6f, CURLE_ABORTED_BY_CALLBACK},
        {"the stop", Ending::Stop, 1e6f, CURLE_ABORTED_BY_CALLBACK},
        {"out of time", Ending::TimeOut, 2.0f, CURLE_OPERATION_TIMEDOUT},
    };
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "an older libcurl" : "this libcurl");
        const RefusedCurlOptions libcurl(older ? optionsUnknownTo7_81 : std::vector<CURLoption>{});
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            std::atomic<bool> superseded{false};
            std::atomic<int> result{-1};
            const std::size_t sentBefore = proxy.bytesReceived();
            // Ends the handshake from the proxy's side when the transfer would hold for good.
            ReleaseAfter hangUp(std::chrono::seconds(30), [&] { proxy.hangUp(); });
            const TasksEndedOnTheWayOut ended;
            ASSERT_TRUE(launchTask(TaskKind::LiveWeatherDownload, [&, c] {
                ReplySink sink;
                result = httpGetToStream(
                    metarUrl(), sink, c.timeoutSeconds,
                    [](const void* flag) {
                        return static_cast<const std::atomic<bool>*>(flag)->load();
                    },
                    &superseded);
            }));
            // The handshake is under way once the proxy has its first bytes (a bound against a
            // hang only).
            const Clock::time_point bound = Clock::now() + std::chrono::seconds(60);
            while (proxy.bytesReceived() == sentBefore && Clock::now() < bound) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ASSERT_GT(proxy.bytesReceived(), sentBefore);
            const Clock::time_point start = Clock::now();
            if (c.ending == Ending::Superseded) {
                superseded = true;
                wakeAllTransfers();
                waitForTask(TaskKind::LiveWeatherDownload);
            } else if (c.ending == Ending::Stop) {
                finishAllTasks();
            } else {
                waitForTask(TaskKind::LiveWeatherDownload);
            }
            const double ms = millisecondsSince(start);
            std::cout << c.what << " in a stalled SOCKS handshake"
                      << (older ? " (7.81's options refused)" : "") << ": " << ms << " ms\n";
            EXPECT_FALSE(hangUp.released()) << "held until the proxy hung up";
            EXPECT_EQ(result, c.result);
            if (c.ending != Ending::TimeOut) {
                EXPECT_LT(ms, stopBoundMs);
            }
        }
    }
}

} // namespace
