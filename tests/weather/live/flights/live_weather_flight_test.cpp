// The real plug-in flying in the simulated simulator with live weather on and the simulated
// weather services: the requests it makes, a redirect, each fault of the services in turn, a
// hostile server's redirects and a server variable that names a file, the downloads on an older
// libcurl, and the restart, disable and stop while a download hangs on a stalled service or in a
// name lookup that never ends.

#include "weather/live/flights/plugin_flight.h"
#include "weather/live/reply_folder.h"
#include "weather/live/weather_service_helpers.h"

#include "harness/curl_option_refusals.h"
#include "support/loopback_listener.h"
#include "support/stop_bound.h"
#include "weather/live/service_urls.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <sys/wait.h>

namespace {

using Mode = simhost::WeatherServiceBehaviour::Mode;

// The plug-in timer, in seconds, at which the plug-in's trace first passed code; -1 when it never
// did (or tracing is off).
double tracedAtSeconds(const PluginFlight& flight, const std::string& code) {
    std::ifstream in(flight.root().pluginFile("clmDebugPP.txt"));
    for (std::string line; std::getline(in, line);) {
        int h = 0, m = 0, s = 0;
        if (line.find("-> " + code) != std::string::npos &&
            std::sscanf(line.c_str(), "T: %d:%d:%d", &h, &m, &s) == 3) {
            return h * 3600.0 + m * 60.0 + s;
        }
    }
    return -1.0;
}

// Plain decimal with six digits after the point and an optional leading minus.
bool isSixDecimalCoordinate(const std::string& text) {
    const std::size_t point = text.find('.');
    if (point == std::string::npos || text.size() - point - 1 != 6) {
        return false;
    }
    const std::size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    if (point == first) {
        return false;
    }
    for (std::size_t i = first; i < text.size(); ++i) {
        if (i != point && (text[i] < '0' || text[i] > '9')) {
            return false;
        }
    }
    return true;
}

// Environment variables set or unset for the life of the object, then put back.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(
        const std::vector<std::pair<std::string, std::optional<std::string>>>& values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            set(name, value);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            set(name, value);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    static void set(const std::string& name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The plug-in's settings file made read-only, which the plug-in then reads but never saves: a
// disable or stop writes nothing to disk, and its frame is the plug-in's own work.
void leaveSettingsUnsaved(const PluginFlight& flight) {
    namespace fs = std::filesystem;
    fs::permissions(flight.root().pluginFile("Settings.json"),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// The lines of the simulator's log that hold text.
std::size_t logLinesWith(const std::string& text) {
    std::size_t count = 0;
    for (const std::string& line : simhost::logLines()) {
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

class LiveWeatherFlight : public ::testing::Test {
protected:
    ReplyFolder replies;
};

TEST_F(LiveWeatherFlight, NearAnAirportOneRequestTripleAfterTheWarmUp) {
    const PluginFlight flight(replies.path().string(), liveSettings(true));
    flight.runTo(18.0);
    EXPECT_EQ(flight.requestCount(), 0u);
    ASSERT_TRUE(flight.runUntil([&] { return flight.requestCount() >= 3; }));
    flight.runTo(simhost::elapsedSeconds() + 120.0);
    expectCleanFlight();
    const std::vector<simhost::WeatherRequest> r = simhost::weatherRequests();
    ASSERT_EQ(requestPaths(),
              (std::vector<std::string>{metarPath, "/v1/forecast", "/v1/elevation"}));
    EXPECT_GE(r[0].time, 19.0);
    // The service's current data server, with its keys in this order.
    EXPECT_EQ(r[0].path, "/api/data/dataserver");
    EXPECT_EQ(r[0].query, "dataSource=metars&requestType=retrieve&format=xml&hoursBeforeNow=3"
                          "&mostRecent=true&stationString=LSZH");
    for (const simhost::WeatherRequest& request : {r[1], r[2]}) {
        EXPECT_TRUE(isSixDecimalCoordinate(queryParameter(request, "latitude")));
        EXPECT_TRUE(isSixDecimalCoordinate(queryParameter(request, "longitude")));
    }
    EXPECT_EQ(queryParameter(r[1], "latitude"), queryParameter(r[2], "latitude"));
    EXPECT_EQ(queryParameter(r[1], "longitude"), queryParameter(r[2], "longitude"));
    std::size_t names = 1;
    for (char c : queryParameter(r[1], "hourly")) {
        names += c == ',' ? 1 : 0;
    }
    EXPECT_EQ(names, hourlyForecastNameCount);
    // Live weather holds the simulator's weather from the warm-up on.
    EXPECT_EQ(simhost::getValue("sim/weather/region/change_mode"), 3.0);
    EXPECT_NEAR(simhost::getValue("sim/private/controls/new_clouds/render_lead_time"), 1e-6, 1e-9);
}

TEST_F(LiveWeatherFlight, WithTheMetarSourceOffNoMetarIsAsked) {
    // The worker waits on the plug-in timer for the METAR it did not ask for.
    const PluginFlight flight(replies.path().string(), liveSettings(false), alongsidePace);
    ASSERT_TRUE(flight.runUntil([&] { return flight.requestCount() >= 2; }));
    flight.runTo(simhost::elapsedSeconds() + 30.0);
    expectCleanFlight();
    EXPECT_EQ(requestPaths(), (std::vector<std::string>{"/v1/forecast", "/v1/elevation"}));
}

TEST_F(LiveWeatherFlight, ARedirectIsFollowedAndItsReplyApplied) {
    // The debugger's trace shows when the weather applier runs.
    const PluginFlight flight(replies.path().string(),
                              liveSettings(true, R"(,"enableTheDebugger":1)"));
    simhost::setWeatherServiceBehaviour(serviceBehaviour(Mode::Redirect));
    ASSERT_TRUE(flight.runUntil([&] { return tracedAtSeconds(flight, "CLM0189S") > 0; }, 120));
    expectCleanFlight();
    const std::vector<simhost::WeatherRequest> r = simhost::weatherRequests();
    ASSERT_EQ(r.size(), 6u);
    for (std::size_t i = 0; i < 6; i += 2) {
        EXPECT_EQ(r[i].status, 302);
        EXPECT_EQ(r[i + 1].status, 200);
        EXPECT_EQ(r[i + 1].path, "/moved" + r[i].path);
        EXPECT_EQ(r[i + 1].query, r[i].query);
    }
}

// A hostile server redirects every request to an FTP server, then into a loop: nothing reaches
// the FTP port, no chain is longer than the request and five redirects, and the plug-in flies on
// without a reply.
TEST_F(LiveWeatherFlight, AHostileServersRedirectsGoNowhereElseAndEndSoon) {
    const LoopbackListener ftp(LoopbackListener::Reading::None);
    // A failed download's worker waits on the plug-in timer.
    const PluginFlight flight(replies.path().string(),
                              liveSettings(true, R"(,"SELECTED_CONNECTION_TIMEOUT":0)"),
                              alongsidePace);
    simhost::WeatherServiceBehaviour toFtp = serviceBehaviour(Mode::RedirectTo);
    toFtp.location = "ftp://" + ftp.address() + "/metar.xml";
    simhost::setWeatherServiceBehaviour(toFtp);
    // The three requests of the first area.
    ASSERT_TRUE(flight.runUntil([&] { return flight.requestCount() >= 3; }, 120));
    simhost::setWeatherServiceBehaviour(serviceBehaviour(Mode::RedirectLoop));
    // The next area, 60 s on at the re-check: three chains.
    moveAircraft(46.238098, 6.108950);
    ASSERT_TRUE(flight.runUntil([&] { return flight.requestCount() >= 3 + 3 * 6; }, 120));
    flight.runTo(simhost::elapsedSeconds() + 5.0);
    expectCleanFlight();
    EXPECT_EQ(ftp.connections(), 0u);
    // Each request with its chain of redirects to itself.
    std::vector<std::size_t> chains;
    std::string previous;
    for (const simhost::WeatherRequest& r : simhost::weatherRequests()) {
        if (r.behaviour != "loop") {
            EXPECT_EQ(r.behaviour, "redirect");
            continue;
        }
        const std::string asked = r.path + "?" + r.query;
        if (asked != previous) {
            chains.push_back(0);
            previous = asked;
        }
        ++chains.back();
    }
    EXPECT_EQ(chains, (std::vector<std::size_t>{6, 6, 6}));
}

// On a libcurl older than 7.85 (Ubuntu 22.04 has 7.81), which knows the protocol options only as
// bit masks and has no quick exit: the area's three requests are made and its weather applied,
// and a hostile server's redirect to FTP (which such a libcurl follows by default) reaches nothing.
TEST_F(LiveWeatherFlight, OnAnOlderLibcurlTheDownloadsWorkAndStayOnHttp) {
    const RefusedCurlOptions olderLibcurl(optionsUnknownTo7_81);
    const LoopbackListener ftp(LoopbackListener::Reading::None);
    // The debugger's trace shows when the weather applier runs; a failed download's worker
    // waits on the plug-in timer.
    const PluginFlight flight(
        replies.path().string(),
        liveSettings(true, R"(,"SELECTED_CONNECTION_TIMEOUT":0,"enableTheDebugger":1)"),
        alongsidePace);
    ASSERT_TRUE(flight.runUntil([&] { return tracedAtSeconds(flight, "CLM0189S") > 0; }, 120));
    EXPECT_EQ(requestPaths(),
              (std::vector<std::string>{metarPath, "/v1/forecast", "/v1/elevation"}));

    simhost::WeatherServiceBehaviour toFtp = serviceBehaviour(Mode::RedirectTo);
    toFtp.location = "ftp://" + ftp.address() + "/metar.xml";
    simhost::setWeatherServiceBehaviour(toFtp);
    // The next area, at the re-check: its three requests redirected.
    moveAircraft(46.238098, 6.108950);
    ASSERT_TRUE(flight.runUntil([&] { return flight.requestCount() >= 6; }, 120));
    flight.runTo(simhost::elapsedSeconds() + 5.0);
    expectCleanFlight();
    EXPECT_EQ(ftp.connections(), 0u);
    const std::vector<simhost::WeatherRequest> r = simhost::weatherRequests();
    for (std::size_t i = 3; i < r.size(); ++i) {
        EXPECT_EQ(r[i].behaviour, "redirect");
    }
}

// A server variable naming a file: the plug-in reads no file, writes one line to the simulator's
// log and keeps the public service, which a proxy on 127.0.0.1 stands in for here (it answers
// nothing: no request leaves the machine).
TEST_F(LiveWeatherFlight, AServerVariableNamingAFileIsIgnoredWithOneLogLine) {
    namespace fs = std::filesystem;
    // What the plug-in would read for its METAR query if it took the variable.
    fs::create_directories(replies.path() / "local/api/data");
    fs::copy_file(replies.path() / "metar/LSZH.xml", replies.path() / "local/api/data/dataserver");
    const LoopbackListener proxy;
    const ScopedEnvironment proxied({{"https_proxy", "http://" + proxy.address()},
                                     {"HTTPS_PROXY", std::nullopt},
                                     {"all_proxy", std::nullopt},
                                     {"ALL_PROXY", std::nullopt},
                                     {"no_proxy", std::nullopt},
                                     {"NO_PROXY", std::nullopt}});
    const PluginFlight flight(
        replies.path().string(), liveSettings(true), alongsidePace,
        {{"CIRELUMO_METAR_SERVER", "file://" + (replies.path() / "local").string()}});
    // The METAR request comes first, then the forecast and the elevation.
    ASSERT_TRUE(flight.runUntil([&] { return flight.requestCount() >= 2; }, 120));
    flight.runTo(simhost::elapsedSeconds() + 10.0);
    expectCleanFlight();
    EXPECT_EQ(logLinesWith("Cirelumo: CIRELUMO_METAR_SERVER "), 1u);
    EXPECT_EQ(logLinesWith("CIRELUMO_FORECAST_SERVER"), 0u);
    ASSERT_EQ(proxy.firstLines().size(), 1u);
    EXPECT_EQ(proxy.firstLines()[0].rfind("CONNECT aviationweather.gov:443 ", 0), 0u)
        << proxy.firstLines()[0];
    EXPECT_EQ(requestPaths(), (std::vector<std::string>{"/v1/forecast", "/v1/elevation"}));
}

// A new area under each fault of the services in turn, the aircraft moved between Zurich and
// Geneva so that each 60-s re-check takes a new area, then a good area: the plug-in flies on and
// asks again each time.
TEST_F(LiveWeatherFlight, EachFaultOfTheServicesLeavesThePluginFlyingAndAskingAgain) {
    // Without replies the workers wait on the plug-in timer.
    const PluginFlight flight(replies.path().string(),
                              liveSettings(true, R"(,"SELECTED_CONNECTION_TIMEOUT":0)"),
                              alongsidePace);
    struct Step {
        simhost::WeatherServiceBehaviour behaviour;
        const char* logged; // the behaviour the service logs, nullptr when nothing is answered
        double lat, lon;
        const char* station;
    };
    const Step steps[] = {
        {serviceBehaviour(Mode::Down), nullptr, 47.458056, 8.548056, "LSZH"},
        {serviceBehaviour(Mode::Status, 0, 0, 500, "<html><h1>500</h1></html>"), "status",
         46.238098, 6.108950, "LSGG"},
        {serviceBehaviour(Mode::Truncate, 0, 200), "truncate", 47.458056, 8.548056, "LSZH"},
        {serviceBehaviour(Mode::Garbage, 0, 5000), "garbage", 46.238098, 6.108950, "LSGG"},
        {serviceBehaviour(Mode::Stall, 8.0), "stall", 47.458056, 8.548056, "LSZH"},
        {serviceBehaviour(Mode::Normal), "normal", 46.238098, 6.108950, "LSGG"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.station);
        simhost::setWeatherServiceBehaviour(step.behaviour);
        moveAircraft(step.lat, step.lon);
        const std::size_t before = flight.requestCount();
        if (step.logged == nullptr) {
            // Refused connections leave no trace at the service: fly past the re-check and the
            // time-out.
            flight.runTo(simhost::elapsedSeconds() + 90.0);
            EXPECT_EQ(flight.requestCount(), before);
            continue;
        }
        // The requests for this step's area answered with its behaviour (a stalled one may be
        // logged late). The previous area's download, however late its worker ran, asked for
        // the other airport.
        const auto answered = [&] {
            std::vector<simhost::WeatherRequest> found;
            const std::vector<simhost::WeatherRequest> all = simhost::weatherRequests();
            for (std::size_t i = before; i < all.size(); ++i) {
                const simhost::WeatherRequest& request = all[i];
                const bool forThisArea =
                    request.path == metarPath
                        ? queryParameter(request, "stationString") == step.station
                        : std::fabs(std::stod(queryParameter(request, "latitude")) - step.lat) <
                              1e-4;
                if (request.behaviour == step.logged && forThisArea) {
                    found.push_back(request);
                }
            }
            return found;
        };
        ASSERT_TRUE(flight.runUntil([&] { return answered().size() >= 3; }));
        std::vector<std::string> paths;
        for (const simhost::WeatherRequest& request : answered()) {
            paths.push_back(request.path);
        }
        EXPECT_EQ(paths, (std::vector<std::string>{metarPath, "/v1/forecast", "/v1/elevation"}));
    }
    expectCleanFlight();
    EXPECT_TRUE(simhost::plugins().front().enabled);
}

// A download hangs on the stalled service when the plug-in restarts, when it is disabled and
// when it stops; the longest time-out is chosen, so that only the ending of the tasks can end them
// so soon. The wall times of the three are printed.
TEST_F(LiveWeatherFlight, RestartDisableAndStopDuringAStalledDownload) {
    using Clock = std::chrono::steady_clock;
    const auto milliseconds = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    std::unique_ptr<PluginFlight> flight = std::make_unique<PluginFlight>(
        replies.path().string(), liveSettings(true, R"(,"SELECTED_CONNECTION_TIMEOUT":6)"),
        alongsidePace);
    simhost::setWeatherServiceBehaviour(serviceBehaviour(Mode::Stall, 3600.0));
    flight->runTo(30.0); // the first area's download hangs since 22 s

    Clock::time_point start = Clock::now();
    ASSERT_TRUE(simhost::commandOnce("Cirelumo/restart_cirelumo"));
    flight->frame(); // the restart is served on the next frame
    const double restart = milliseconds(Clock::now() - start);
    flight->runTo(70.0); // the warm-up again, and a new download hanging

    start = Clock::now();
    ASSERT_TRUE(simhost::disablePlugin(flight->plugin()));
    const double disable = milliseconds(Clock::now() - start);
    ASSERT_TRUE(simhost::enablePlugin(flight->plugin()));
    flight->runTo(110.0);
    expectCleanFlight();

    start = Clock::now();
    flight.reset(); // the stop and the unload: no worker may run the unloaded code
    const double stop = milliseconds(Clock::now() - start);
    std::cout << "with a download hanging: restart frame " << restart << " ms, disable " << disable
              << " ms, stop and unload " << stop << " ms\n";
}

// In real time, 8 s into a download that hangs on a stalled service (the longest time-out
// chosen), the plug-in is disabled: the disable waits for the download, whose transfer must end
// when asked rather than at libcurl's next call (about once a second while no byte comes).
TEST_F(LiveWeatherFlight, ADisableDuringAStalledDownloadHoldsItsFrameBriefly) {
    const PluginFlight flight(replies.path().string(),
                              liveSettings(true, R"(,"SELECTED_CONNECTION_TIMEOUT":6)"),
                              realTimePace);
    // The settings save that every disable makes flushed to a disk busy with other builds took up
    // to 0.36 s: left out, the frame holds the network's part alone.
    leaveSettingsUnsaved(flight);
    simhost::setWeatherServiceBehaviour(serviceBehaviour(Mode::Stall, 3600.0));
    ASSERT_TRUE(flight.runUntil([] { return simhost::stalledWeatherRequests() >= 1; }, 120));
    flight.runTo(simhost::elapsedSeconds() + 8.0);
    ASSERT_EQ(simhost::stalledWeatherRequests(), 1);
    const double disableMs = flight.disableInAFrame();
    ASSERT_FALSE(simhost::plugins().front().enabled);
    std::cout << "disable 8 s into a stalled download: its frame took " << disableMs << " ms\n";
    // 3 to 8 ms with the load average at 40 on 8 cores; the old once-a-second look made it about
    // 0.75 s in this flight, whatever the load.
    EXPECT_LT(disableMs, stopBoundMs);
    expectCleanFlight();
}

// Name servers that never answer (a network or VPN down, a firewalled DNS) hold the first
// download in the lookup of the METAR's public host. Each ending below ends the download at once
// (waiting for the lookup held each until the resolver gave up, 446 s here), and the lookups
// left running end after the stop without harm (a lookup that ended in a library unloaded with the
// plug-in would crash the simulator). With libcurl 7.87 or newer its quick exit leaves the lookup
// behind; with an older one (or the options 7.81 lacks refused, quick exit among them), a transfer
// stopped in its lookup is left as it stands, and libcurl's default connect time-out, five
// minutes, which also bounds a lookup and would then wait for it inside libcurl, is played by
// 2 s: a plug-in that left it in force would hold each ending. Each is flown by
// silent_resolver_flight in a user, mount and network namespace of its own, with the settings
// file left unsaved; an ending held 20 s is reported as such.
struct HangingLookupEnd {
    const char* end; // silent_resolver_flight's --end
    const char* what;
    bool olderLibcurlOnly = false;
};
const HangingLookupEnd hangingLookupEnds[] = {
    {"disable", "a disable 4 s into the lookup"},
    {"late-disable", "a disable 7 s into it, the download out of time after 5 s"},
    {"stop", "a stop at the end of a flight with it pending"},
    {"abandon", "the stop of a download abandoned (superseded) during its lookup"},
    // Where the transfer keeps its time-out itself: out of time, then abandoned, it reports its
    // abandon.
    {"late-abandon", "the stop of a download abandoned after its 1-s time-out", true},
    // Through a SOCKS proxy that leaves the name to the client (socks4://) the lookup comes once
    // connected to the proxy: libcurl 7.68 makes it inside the proxy's handshake, within
    // curl_multi_perform, and the stop waits for it there; newer ones leave it as above.
    {"proxy-stop", "the stop 3 s into a lookup made through a SOCKS proxy"},
};

// The libcurl this program loaded (the installed one, or one put in its place).
long loadedLibcurlVersion() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return info != nullptr ? static_cast<long>(info->version_num) : 0;
}

class HangingNameLookup : public ::testing::TestWithParam<const char*> {};

TEST_P(HangingNameLookup, ADisableOrStopDuringItHoldsItsFrameBriefly) {
    const std::string libcurl = GetParam();
    // Before 7.87 the transfer keeps its time-out itself and leaves a lookup as it stands.
    const bool olderLibcurl = libcurl == "7.81" || loadedLibcurlVersion() < 0x075700;
    // Before 7.69 a SOCKS proxy's handshake, and a lookup made in it, run inside libcurl.
    const bool handshakesInsideLibcurl = loadedLibcurlVersion() < 0x074500;
    const std::filesystem::path folder = makeTempFolder("silent-resolver-flight");
    for (const HangingLookupEnd& c : hangingLookupEnds) {
        if (c.olderLibcurlOnly && !olderLibcurl) {
            continue;
        }
        const std::string end = c.end;
        SCOPED_TRACE(c.what);
        const std::filesystem::path results = folder / (end + ".json");
        const std::filesystem::path output = folder / (end + ".txt");
        const std::string command = "unshare --user --map-root-user --mount --net '" +
                                    testpaths::binary("tests/harness/silent_resolver_flight") +
                                    "' --end " + end + " --libcurl " + libcurl +
                                    (olderLibcurl ? " --connect-default 2" : "") + " --out '" +
                                    results.string() + "' >'" + output.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        if (WIFEXITED(status) && WEXITSTATUS(status) == 4) {
            ADD_FAILURE() << "the ending was held 20 s:\n" << readTextFile(output);
            continue;
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !std::filesystem::exists(results)) {
            ADD_FAILURE() << "no flight in a network namespace with silent name servers ("
                          << command << ", status " << status << "):\n"
                          << readTextFile(output);
            continue;
        }
        const nlohmann::json r = nlohmann::json::parse(readTextFile(results));
        std::cout << end << " during a hanging name lookup, libcurl "
                  << r["libcurl"]["version"].get<std::string>() << " ("
                  << r["libcurl"]["file"].get<std::string>() << ")"
                  << (libcurl == "7.81" ? " with 7.81's options refused" : "") << ": "
                  << r["end_ms"] << " ms\n";
        EXPECT_EQ(r["libcurl"]["version_num"].get<long>(), loadedLibcurlVersion());
        ASSERT_FALSE(r["queries"].empty());
        EXPECT_EQ(r["queries"][0], "aviationweather.gov");
        EXPECT_TRUE(r["lookups_ended"].get<bool>());
        EXPECT_TRUE(r["errors"].empty());
        EXPECT_TRUE(r["off_thread_calls"].empty());
        // The one line expected is the settings' own: the flight made the file read-only.
        for (const std::string line : r["log"]) {
            if (line.find("could not save Settings.json: the file is read-only") ==
                std::string::npos) {
                EXPECT_EQ(line.find("Cirelumo:"), std::string::npos) << line;
            }
        }
        if (end == "proxy-stop" && handshakesInsideLibcurl) {
            // The exception: the stop ended only once the servers answered, three seconds into it.
            EXPECT_TRUE(r["stop_waited_for_the_lookup"].get<bool>());
            continue;
        }
        EXPECT_LE(r["end_ms"].get<double>(), stopBoundMs);
        // Still in its lookup when it was ended; it ended once answered, after the stop.
        EXPECT_GE(r["lookups_left_running"].get<int>(), 1);
        if (end == "proxy-stop") {
            EXPECT_FALSE(r["stop_waited_for_the_lookup"].get<bool>());
        }
        if (end == "disable" || end == "late-disable") {
            EXPECT_FALSE(r["enabled_after"].get<bool>());
        }
        if (end == "abandon" || end == "late-abandon") {
            EXPECT_EQ(r["result"], CURLE_ABORTED_BY_CALLBACK);
            // Before 7.87 an abandoned download waits on its worker, taking nothing, until its
            // lookup ends or the stop comes: neither had come two seconds after the abandon.
            if (olderLibcurl) {
                EXPECT_TRUE(r["running_after_the_abandon"].get<bool>());
            }
        }
    }
    std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Libcurl, HangingNameLookup, ::testing::Values("installed", "7.81"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return param.param == std::string("installed") ? "Installed"
                                                                            : "Options7_81";
                         });

} // namespace
