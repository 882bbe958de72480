// The weather web services, seen through real HTTP clients: libcurl (what the plug-in uses) and
// cpp-httplib's client. Every request goes to 127.0.0.1.

#include "host_fixture.h"
#include "support/temp_sim_root.h"
#include "support/test_paths.h"

#include <curl/curl.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>

namespace fs = std::filesystem;

namespace {

using Behaviour = simhost::WeatherServiceBehaviour;
using Mode = Behaviour::Mode;

// Callers append the station. The request log keeps only the part after '?', which is what the
// checks at the end of the behaviour test compare.
const std::string metarQuery =
    "/api/data/dataserver?dataSource=metars&requestType=retrieve&format=xml&"
    "hoursBeforeNow=3&mostRecent=true&stationString=";

// Sets only the fields the given mode uses. The other fields stay at zero or empty.
Behaviour behaving(Mode mode, int status = 0, const std::string& body = "", double stall = 0,
                   std::size_t bytes = 0) {
    Behaviour b;
    b.mode = mode;
    b.status = status;
    b.body = body;
    b.stallSeconds = stall;
    b.bytes = bytes;
    return b;
}

std::string zurich() {
    return testpaths::fixture("weather-service/zurich");
}

// The HTTP status stays 0 when no response arrived at all, as with a refused connection.
struct Fetched {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string body;
};

// libcurl write callback. Returning fewer bytes than it was handed would make libcurl abort the
// transfer with a write error.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// A GET as the plug-in makes it: libcurl, redirects followed, a whole-transfer time-out.
Fetched curlGet(const std::string& url, long timeoutSeconds = 20) {
    // The function-local static runs curl_global_init once, on the first call. If it failed, every
    // later call returns CURLE_FAILED_INIT.
    static const bool initialised = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
    Fetched out;
    CURL* curl = initialised ? curl_easy_init() : nullptr;
    if (!curl) {
        out.code = CURLE_FAILED_INIT;
        return out;
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Keeps libcurl from using signals for its time-outs, since this is also called from the
    // std::async thread in the stall test.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // Bounds the whole transfer. The stall test passes 3 s so that it gets
    // CURLE_OPERATION_TIMEDOUT well before the 120 s stall ends.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out.body);
    out.code = curl_easy_perform(curl);
    // Read even after a failure. The status stays 0 when nothing answered.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
    curl_easy_cleanup(curl);
    return out;
}

// The server's empty reply is the recorded one under the XML declaration.
bool isRealEmptyReply(const std::string& body) {
    const std::string recorded =
        readTextFile(testpaths::fixture("metar-xml/livetraffic_empty_num_results_0.xml"));
    // The reply must end with the recorded file, which allows a prefix such as the XML
    // declaration, and must hold no METAR element. An empty or missing fixture never matches.
    return !recorded.empty() && body.size() >= recorded.size() &&
           body.compare(body.size() - recorded.size(), recorded.size(), recorded) == 0 &&
           body.find("<METAR>") == std::string::npos;
}

// Adds a temporary folder for each test, where tests write their own reply files. It is removed
// after the base teardown.
class WeatherService : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        folder_ = makeTempFolder("weather-replies");
    }
    void TearDown() override {
        HostTest::TearDown();
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

TEST_F(WeatherService, AnswersEachPathFromTheReplyFolder) {
    const std::string url = simhost::startWeatherService(zurich());
    // rfind with position 0 tests for a prefix only.
    EXPECT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << url;
    EXPECT_EQ(simhost::weatherServiceUrl(), url);
    const std::string lszh = readTextFile(zurich() + "/metar/LSZH.xml");
    const std::string forecast = readTextFile(zurich() + "/forecast.json");
    const std::string elevation = readTextFile(zurich() + "/elevation.json");
    ASSERT_FALSE(lszh.empty());
    // A marker body. Cases that carry it are checked with isRealEmptyReply instead of by equality.
    const std::string empty = "(the empty reply)";
    struct Case {
        std::string target;
        long status;
        std::string body;
    };
    // The station name matches regardless of case. Unknown, missing or comma-listed stations, a
    // NUL or an escaped ../ all get the empty reply, never another file. Any forecast coordinates
    // get forecast.json, and a trailing slash is a 404.
    const Case cases[] = {
        {metarQuery + "LSZH", 200, lszh},
        {metarQuery + "lszh", 200, lszh},
        {metarQuery + "EDDF", 200, empty},
        {metarQuery, 200, empty},
        {"/api/data/dataserver", 200, empty},
        // The retired text data server answers nothing any more, as the real service does.
        {"/adds/dataserver_current/httpparam?dataSource=metars&stationString=LSZH", 404,
         "Not Found"},
        // A station can never name a file outside metar/.
        {metarQuery + "..%2F..%2Fforecast", 200, empty},
        {metarQuery + "LSZH%00", 200, empty},
        {metarQuery + "LSZH,EDDF", 200, empty},
        {"/v1/forecast?latitude=47.458000&longitude=8.548000&hourly=temperature_2m", 200, forecast},
        {"/v1/forecast?latitude=-33.950000&longitude=151.180000", 200, forecast},
        {"/v1/elevation?latitude=47.458000&longitude=8.548000", 200, elevation},
        {"/v1/other", 404, "Not Found"},
        {"/v1/forecast/", 404, "Not Found"},
        {"/", 404, "Not Found"},
    };
    for (const Case& c : cases) {
        const Fetched got = curlGet(url + c.target);
        EXPECT_EQ(got.code, CURLE_OK) << c.target;
        EXPECT_EQ(got.status, c.status) << c.target;
        if (c.body == empty) {
            EXPECT_TRUE(isRealEmptyReply(got.body)) << c.target << "\n" << got.body;
        } else {
            EXPECT_EQ(got.body, c.body) << c.target;
        }
    }
    // The same through cpp-httplib's client, with the content types.
    httplib::Client client(url);
    // cpp-httplib's client is used here only to see the Content-Type headers; the reply bodies
    // were already checked through libcurl.
    const auto metar = client.Get(metarQuery + "LSZH");
    ASSERT_TRUE(metar);
    EXPECT_EQ(metar->get_header_value("Content-Type"), "text/xml");
    const auto json = client.Get("/v1/elevation?latitude=1&longitude=2");
    ASSERT_TRUE(json);
    EXPECT_EQ(json->get_header_value("Content-Type"), "application/json");
}

// Files named forecast_<lat>_<lon>.json are chosen by great-circle distance to the queried point.
// forecast.json takes the queries with no usable point, and forecast_notes.json never parses as a
// point.
TEST_F(WeatherService, ChoosesTheFileNearestTheQueriedPoint) {
    writeTextFile(folder_ / "forecast_47.45_8.55.json", "zurich");
    writeTextFile(folder_ / "forecast_-33.95_151.18.json", "sydney");
    writeTextFile(folder_ / "forecast_40.64_-73.78.json", "new york");
    writeTextFile(folder_ / "forecast.json", "anywhere");
    writeTextFile(folder_ / "forecast_notes.json", "not a point");
    writeTextFile(folder_ / "elevation_47.45_8.55.json", "zurich elevation");
    const std::string url = simhost::startWeatherService(folder_.string());
    struct Case {
        std::string query;
        long status;
        std::string body;
    };
    // Comma decimals, a latitude of 95 and nan count as no point. The only elevation file answers
    // even the far-away Sydney point.
    const Case cases[] = {
        {"/v1/forecast?latitude=47.460000&longitude=8.560000", 200, "zurich"},
        {"/v1/forecast?latitude=-34.000000&longitude=151.000000", 200, "sydney"},
        {"/v1/forecast?latitude=41.000000&longitude=-74.000000", 200, "new york"},
        // Across the date line Sydney is nearer than New York.
        {"/v1/forecast?latitude=-40.000000&longitude=-178.000000", 200, "sydney"},
        // Near the pole, on New York's side, Zurich is nearer by great circle.
        {"/v1/forecast?latitude=89.000000&longitude=-100.000000", 200, "zurich"},
        {"/v1/forecast?latitude=10&longitude=-60&hourly=a,b", 200, "new york"},
        {"/v1/forecast?longitude=8.5&latitude=47.4", 200, "zurich"},
        // No usable point: the file without coordinates.
        {"/v1/forecast", 200, "anywhere"},
        {"/v1/forecast?latitude=47,46&longitude=8,55", 200, "anywhere"},
        {"/v1/forecast?latitude=95&longitude=8", 200, "anywhere"},
        {"/v1/forecast?latitude=nan&longitude=8", 200, "anywhere"},
        {"/v1/elevation?latitude=-34&longitude=151", 200, "zurich elevation"},
    };
    for (const Case& c : cases) {
        const Fetched got = curlGet(url + c.query);
        EXPECT_EQ(got.status, c.status) << c.query;
        EXPECT_EQ(got.body, c.body) << c.query;
    }
    // Only coordinate-named files and no point: the service's error object.
    const Fetched noPoint = curlGet(url + "/v1/elevation?latitude=x");
    EXPECT_EQ(noPoint.status, 400);
    const auto error = nlohmann::json::parse(noPoint.body, nullptr, false);
    EXPECT_EQ(error.value("error", false), true) << noPoint.body;
    // No file at all: 404.
    fs::remove(folder_ / "elevation_47.45_8.55.json");
    // With no elevation file left, even a valid point gets a 404.
    EXPECT_EQ(curlGet(url + "/v1/elevation?latitude=1&longitude=2").status, 404);
}

// Each mode is seen through libcurl. A case lists what the client kept and which log entries the
// request added, with their behaviours, statuses and body sizes.
TEST_F(WeatherService, EachBehaviourIsWhatAClientSees) {
    const std::string url = simhost::startWeatherService(zurich());
    const std::string lszh = readTextFile(zurich() + "/metar/LSZH.xml");
    const std::string target = metarQuery + "LSZH";
    const std::string html = "<html><body><h1>500 Internal Server Error</h1></body></html>";
    struct Case {
        const char* name;
        Behaviour behaviour;
        CURLcode code;
        long status;
        std::string body;                // what the client kept
        std::vector<std::string> logged; // behaviours, in order
        std::vector<int> statuses;       // logged statuses
        std::vector<std::size_t> bytes;  // logged body bytes
    };
    const Behaviour status500 = behaving(Mode::Status, 500, html);
    const Behaviour truncated = behaving(Mode::Truncate, 0, "", 0, 100);
    // A byte count past the end of the body still cuts off the last byte. The reply then stays
    // short of its announced length, so libcurl reports CURLE_PARTIAL_FILE.
    const Behaviour truncatedPastTheEnd = behaving(Mode::Truncate, 0, "", 0, 1u << 20);
    const Behaviour garbage = behaving(Mode::Garbage, 0, "", 0, 300);
    // A 0.2 s stall delays the answer but stays well inside the 20 s time-out, so the full body
    // still arrives.
    const Behaviour stall = behaving(Mode::Stall, 0, "", 0.2);
    const Case cases[] = {
        {"normal", Behaviour{}, CURLE_OK, 200, lszh, {"normal"}, {200}, {lszh.size()}},
        {"down", behaving(Mode::Down), CURLE_COULDNT_CONNECT, 0, "", {}, {}, {}},
        {"status", status500, CURLE_OK, 500, html, {"status"}, {500}, {html.size()}},
        {"truncate",
         truncated,
         CURLE_PARTIAL_FILE,
         200,
         lszh.substr(0, 100),
         {"truncate"},
         {200},
         {100}},
        {"truncate past the end",
         truncatedPastTheEnd,
         CURLE_PARTIAL_FILE,
         200,
         lszh.substr(0, lszh.size() - 1),
         {"truncate"},
         {200},
         {lszh.size() - 1}},
        {"redirect",
         behaving(Mode::Redirect),
         CURLE_OK,
         200,
         lszh,
         {"redirect", "normal"},
         {302, 200},
         {0, lszh.size()}},
        {"garbage", garbage, CURLE_OK, 200, "", {"garbage"}, {200}, {300}},
        {"stall", stall, CURLE_OK, 200, lszh, {"stall"}, {200}, {lszh.size()}},
    };
    // The log keeps growing across cases. seen marks the entries that are already checked.
    std::size_t seen = 0;
    for (const Case& c : cases) {
        simhost::setWeatherServiceBehaviour(c.behaviour);
        const Fetched got = curlGet(url + target);
        EXPECT_EQ(got.code, c.code) << c.name << ": " << curl_easy_strerror(got.code);
        EXPECT_EQ(got.status, c.status) << c.name;
        // Garbage bytes are checked only for their count and for not being an XML response.
        if (c.behaviour.mode == Mode::Garbage) {
            EXPECT_EQ(got.body.size(), 300u) << c.name;
            EXPECT_EQ(got.body.find("<response"), std::string::npos) << c.name;
        } else {
            EXPECT_EQ(got.body, c.body) << c.name;
        }
        const auto log = simhost::weatherRequests();
        // A redirect adds two entries: the 302 with 0 bytes, then the normal answer under /moved.
        // Down adds none.
        ASSERT_EQ(log.size(), seen + c.logged.size()) << c.name;
        for (std::size_t i = 0; i < c.logged.size(); ++i) {
            const auto& entry = log[seen + i];
            EXPECT_EQ(entry.behaviour, c.logged[i]) << c.name;
            EXPECT_EQ(entry.status, c.statuses[i]) << c.name;
            EXPECT_EQ(entry.bytes, c.bytes[i]) << c.name;
            // The query is logged raw, as everything after '?'.
            EXPECT_EQ(entry.query, target.substr(target.find('?') + 1)) << c.name;
        }
        if (c.behaviour.mode == Mode::Stall) {
            // The logged duration covers the whole 0.2 s stall.
            EXPECT_GE(log.back().durationMs, 200.0);
        }
        seen = log.size();
        // The next request after "ok" gets the good reply again, on the same address.
        simhost::setWeatherServiceBehaviour(Behaviour{});
        const Fetched again = curlGet(url + target);
        EXPECT_EQ(again.code, CURLE_OK) << c.name;
        EXPECT_EQ(again.body, lszh) << c.name;
        // Recounted after the recovery request, so the next case's entries start after it.
        seen = simhost::weatherRequests().size();
    }
    // The redirect goes to the same path and query under /moved.
    simhost::setWeatherServiceBehaviour(behaving(Mode::Redirect));
    httplib::Client client(url);
    const auto moved = client.Get(target);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->status, 302);
    // The Location is absolute: the service URL, then /moved, then the original path and query.
    EXPECT_EQ(moved->get_header_value("Location"), url + "/moved" + target);
    // A hostile server's redirects: to any URL, or to the very URL asked for.
    Behaviour elsewhere = behaving(Mode::RedirectTo);
    elsewhere.location = "ftp://127.0.0.1:21/metar.xml";
    // RedirectTo sends its configured location, whatever the scheme. RedirectLoop points back at
    // the URL asked for and is logged as "loop".
    const struct {
        Behaviour behaviour;
        std::string location;
        const char* logged;
    } redirects[] = {
        {elsewhere, elsewhere.location, "redirect"},
        {behaving(Mode::RedirectLoop), url + target, "loop"},
    };
    for (const auto& redirect : redirects) {
        simhost::setWeatherServiceBehaviour(redirect.behaviour);
        const auto answer = client.Get(target);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 302);
        EXPECT_EQ(answer->get_header_value("Location"), redirect.location);
        EXPECT_EQ(simhost::weatherRequests().back().behaviour, redirect.logged);
    }
    // Down refuses connections: cpp-httplib's client cannot connect either.
    simhost::setWeatherServiceBehaviour(behaving(Mode::Down));
    const auto refused = client.Get(target);
    // Down keeps the URL but refuses connections, which cpp-httplib reports as a connection error.
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error(), httplib::Error::Connection);
}

TEST_F(WeatherService, AStallHoldsTheAnswerButNeitherTheFramesNorTheEnd) {
    const std::string url = simhost::startWeatherService(zurich());
    // A 120 s stall outlasts the client's 3 s time-out, so the request ends on the client side
    // first.
    simhost::setWeatherServiceBehaviour(behaving(Mode::Stall, 0, "", 120));
    auto request =
        std::async(std::launch::async, [&] { return curlGet(url + metarQuery + "LSZH", 3); });
    std::int64_t frames = 0;
    // Polls the future without waiting and runs frames meanwhile, which shows that the stalled
    // answer does not hold up the frame loop.
    while (request.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        simhost::runFrame();
        ++frames;
    }
    EXPECT_GT(frames, 0);
    const Fetched got = request.get();
    EXPECT_EQ(got.code, CURLE_OPERATION_TIMEDOUT); // stalled, not answered
    // A stalled request is logged only when its answer ends, so nothing is logged yet.
    EXPECT_TRUE(simhost::weatherRequests().empty());

    // Stopping ends the stalled answer at once instead of after its 120 s.
    const auto before = std::chrono::steady_clock::now();
    // Stopping cuts the stall short and logs it with status 503.
    simhost::stopWeatherService();
    const double stopSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    // 30 s leaves room for a slow machine while staying far below the 120 s stall.
    EXPECT_LT(stopSeconds, 30.0);
    const auto log = simhost::weatherRequests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].behaviour, "stall");
    EXPECT_EQ(log[0].status, 503);
    // A stopped service reports an empty URL.
    EXPECT_EQ(simhost::weatherServiceUrl(), "");
}

TEST_F(WeatherService, LogsEveryRequestWithItsFrameAndRawQuery) {
    const std::string url = simhost::startWeatherService(zurich());
    simhost::runFrames(9);
    const std::string query = "dataSource=metars&stationString=LSZH&note=a%20b";
    ASSERT_EQ(curlGet(url + "/api/data/dataserver?" + query).status, 200);
    simhost::runFrames(3);
    ASSERT_EQ(curlGet(url + "/nowhere").status, 404);

    const auto log = simhost::weatherRequests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].frame, 9);
    // Nine frames at 1/30 s each put the request at 0.3 s. The query keeps %20 undecoded.
    EXPECT_NEAR(log[0].time, 9.0 / 30.0, 1e-9);
    EXPECT_EQ(log[0].path, "/api/data/dataserver");
    EXPECT_EQ(log[0].query, query);
    EXPECT_EQ(log[0].status, 200);
    EXPECT_EQ(log[0].bytes, readTextFile(zurich() + "/metar/LSZH.xml").size());
    EXPECT_GE(log[0].durationMs, 0.0);
    EXPECT_EQ(log[0].behaviour, "normal");
    // Three more frames ran before the second request.
    EXPECT_EQ(log[1].frame, 12);
    EXPECT_EQ(log[1].path, "/nowhere");
    EXPECT_EQ(log[1].query, "");
    EXPECT_EQ(log[1].status, 404);

    // report() repeats the log as JSON with snake_case keys.
    const auto report = simhost::report()["weather_requests"];
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[0]["frame"], 9);
    EXPECT_EQ(report[0]["path"], "/api/data/dataserver");
    EXPECT_EQ(report[0]["query"], query);
    EXPECT_EQ(report[0]["status"], 200);
    EXPECT_EQ(report[0]["bytes"], log[0].bytes);
    EXPECT_TRUE(report[0]["duration_ms"].is_number());
    EXPECT_EQ(report[0]["behaviour"], "normal");

    // A reset forgets the log and stops the service.
    simhost::reset();
    EXPECT_TRUE(simhost::weatherRequests().empty());
    EXPECT_EQ(simhost::weatherServiceUrl(), "");
    // After the reset nothing listens on the old port. The 5 s time-out keeps a failure of this
    // check short.
    EXPECT_EQ(curlGet(url + "/nowhere", 5).code, CURLE_COULDNT_CONNECT);
}

// Returns nullopt when the variable is unset, so that unset can be told apart from set to empty.
std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// Starting the service points both server variables at its URL before the plug-in loads. Stopping
// it puts back what was there, including a variable that was unset.
TEST_F(WeatherService, PointsThePluginAtItBeforeTheLoadAndPutsTheEnvironmentBack) {
    setenv("CIRELUMO_METAR_SERVER", "https://mirror.example", 1);
    unsetenv("CIRELUMO_FORECAST_SERVER");
    simhost::WorldOptions options;
    options.root = (folder_ / "root").string();
    // Resets with the simulator root placed in the test's temporary folder.
    simhost::reset(options);
    const std::string url = simhost::startWeatherService(zurich());
    EXPECT_EQ(environment("CIRELUMO_METAR_SERVER"), url);
    EXPECT_EQ(environment("CIRELUMO_FORECAST_SERVER"), url);

    std::string error;
    ASSERT_NE(simhost::loadPlugin(
                  testpaths::binary("tests/plugins/host_probe/lin_x64/host_probe.xpl"), error),
              0)
        << error;
    const auto lines = simhost::logLines();
    // The probe plug-in logs the value of each variable it sees at load time.
    for (const std::string& line : {"host_probe: CIRELUMO_METAR_SERVER=" + url,
                                    "host_probe: CIRELUMO_FORECAST_SERVER=" + url}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    }
    simhost::unloadPlugins();

    // A service started anew replaces the old one and keeps the values from before the first.
    const std::string second = simhost::startWeatherService(folder_.string());
    EXPECT_EQ(environment("CIRELUMO_METAR_SERVER"), second);
    simhost::stopWeatherService();
    EXPECT_EQ(environment("CIRELUMO_METAR_SERVER"), "https://mirror.example");
    EXPECT_EQ(environment("CIRELUMO_FORECAST_SERVER"), std::nullopt);
    // The test set this variable itself, so it removes it again.
    unsetenv("CIRELUMO_METAR_SERVER");
}

TEST_F(WeatherService, ScenarioEventsSwitchTheBehaviourFromThenOn) {
    fs::create_directories(folder_ / "replies/metar");
    fs::copy_file(zurich() + "/metar/LSZH.xml", folder_ / "replies/metar/LSZH.xml");
    // A relative folder is taken from the scenario file's folder.
    writeTextFile(folder_ / "flight.json", R"({
        "weather_service": "replies",
        "events": [
            {"at": 1, "weather_service": "down"},
            {"at": 2, "weather_service": {"status": 503, "body": "<html>busy</html>"}},
            {"at": 3, "weather_service": {"garbage_bytes": 16}},
            {"at": 4, "weather_service": "ok"},
            {"at": 5, "weather_service": {"redirect_to": "ftp://127.0.0.1:21/metar.xml"}},
            {"at": 6, "weather_service": {"redirect_loop": true}}
        ]})");
    // The scenario's top-level weather_service starts the service from replies/ next to the
    // scenario file. Each event switches the behaviour from its second onward.
    simhost::startScenarioFile((folder_ / "flight.json").string());
    const std::string url = simhost::weatherServiceUrl();
    ASSERT_FALSE(url.empty());
    const std::string lszh = readTextFile(folder_ / "replies/metar/LSZH.xml");
    struct Step {
        double until;
        CURLcode code;
        long status;
        std::string body;
    };
    // Each step is sampled half a second after an event, or before the first one. The marker "(16
    // bytes)" means only the size of the garbage is checked.
    const Step steps[] = {
        {0.5, CURLE_OK, 200, lszh},
        {1.5, CURLE_COULDNT_CONNECT, 0, ""},
        {2.5, CURLE_OK, 503, "<html>busy</html>"},
        {3.5, CURLE_OK, 200, "(16 bytes)"},
        {4.5, CURLE_OK, 200, lszh},
    };
    for (const Step& step : steps) {
        // Runs up to the step's absolute time by subtracting what has already elapsed, so the
        // steps do not add up.
        simhost::runSeconds(step.until - simhost::elapsedSeconds());
        const Fetched got = curlGet(url + metarQuery + "LSZH");
        EXPECT_EQ(got.code, step.code) << step.until;
        EXPECT_EQ(got.status, step.status) << step.until;
        if (step.body == "(16 bytes)") {
            EXPECT_EQ(got.body.size(), 16u);
        } else {
            EXPECT_EQ(got.body, step.body) << step.until;
        }
    }
    // The two redirects, seen without following them.
    httplib::Client client(url);
    // The loop event redirects to the very URL that was requested.
    const std::pair<double, std::string> redirects[] = {
        {5.5, "ftp://127.0.0.1:21/metar.xml"},
        {6.5, url + metarQuery + "LSZH"},
    };
    for (const auto& [until, location] : redirects) {
        simhost::runSeconds(until - simhost::elapsedSeconds());
        const auto answer = client.Get(metarQuery + "LSZH");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 302);
        EXPECT_EQ(answer->get_header_value("Location"), location);
    }
    // All six events ran and none reported an error.
    EXPECT_EQ(simhost::scenarioEventsRun(), 6u);
    EXPECT_TRUE(simhost::errors().empty());
}

TEST_F(WeatherService, MalformedServiceActionsAreRefused) {
    // Each scenario is refused when it starts. The cases cover: an empty, missing or non-string
    // folder; an unknown name, or a folder given in an event; an empty object; a status below 100
    // or given as a string; a non-string body; a stall combined with a status; a negative or
    // non-numeric stall; a negative or fractional truncation; a non-boolean redirect or loop; a
    // redirect target that is non-string, empty or holds CR LF; too many garbage bytes; and an
    // unknown key.
    const char* cases[] = {
        R"({"weather_service": ""})",
        R"({"weather_service": "/no/such/folder/anywhere"})",
        R"({"weather_service": 3})",
        R"({"events": [{"at": 1, "weather_service": "sideways"}]})",
        R"({"events": [{"at": 1, "weather_service": "/tmp"}]})",
        R"({"events": [{"at": 1, "weather_service": {}}]})",
        R"({"events": [{"at": 1, "weather_service": {"status": 99}}]})",
        R"({"events": [{"at": 1, "weather_service": {"status": "500"}}]})",
        R"({"events": [{"at": 1, "weather_service": {"status": 500, "body": 3}}]})",
        R"({"events": [{"at": 1, "weather_service": {"status": 500, "stall_seconds": 1}}]})",
        R"({"events": [{"at": 1, "weather_service": {"stall_seconds": -1}}]})",
        R"({"events": [{"at": 1, "weather_service": {"stall_seconds": "long"}}]})",
        R"({"events": [{"at": 1, "weather_service": {"truncate_bytes": -3}}]})",
        R"({"events": [{"at": 1, "weather_service": {"truncate_bytes": 1.5}}]})",
        R"({"events": [{"at": 1, "weather_service": {"redirect": false}}]})",
        R"({"events": [{"at": 1, "weather_service": {"redirect_to": 3}}]})",
        R"({"events": [{"at": 1, "weather_service": {"redirect_to": ""}}]})",
        R"({"events": [{"at": 1, "weather_service": {"redirect_to": "http://a/\r\nX-B: c"}}]})",
        R"({"events": [{"at": 1, "weather_service": {"redirect_loop": 1}}]})",
        R"({"events": [{"at": 1, "weather_service": {"garbage_bytes": 1e12}}]})",
        R"({"events": [{"at": 1, "weather_service": {"sideways": true}}]})",
    };
    for (const char* text : cases) {
        EXPECT_THROW(simhost::startScenario(nlohmann::json::parse(text)), simhost::ScenarioError)
            << text;
    }
    // An event for a service that was never started fails when it fires.
    simhost::startScenario(
        nlohmann::json::parse(R"({"events": [{"at": 0, "weather_service": "down"}]})"));
    simhost::runFrame();
    ASSERT_EQ(simhost::errors().size(), 1u);
    EXPECT_NE(simhost::errors()[0].find("no weather service runs"), std::string::npos);
}

} // namespace
