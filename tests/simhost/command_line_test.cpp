// The simhost executable, run as a separate process the way scenario tests and scripts/fly do.

#include "support/temp_sim_root.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// A shared library that is no plug-in.
std::string notAPlugin() {
    // Returns the first of the usual libm locations that exists, and falls back to one more path
    // without checking it.
    for (const char* path : {"/lib/x86_64-linux-gnu/libm.so.6",
                             "/usr/lib/x86_64-linux-gnu/libm.so.6", "/lib64/libm.so.6"}) {
        if (fs::exists(path)) {
            return path;
        }
    }
    return "/lib/libm.so.6";
}

// Exit status of the simhost process, or -1 when it did not exit normally, together with
// everything it wrote to stderr.
struct Outcome {
    int status;
    std::string err;
};

// Reads the whole file; a missing file gives an empty string, because the stream fails and the
// iterator range is empty.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of its own: other builds may run the same test at the same time.
        dir_ = makeTempFolder("simhost_cli");
        // The probe installed in the simulator's layout.
        plugin_ = dir_ / "root/Resources/plugins/host_probe/lin_x64/host_probe.xpl";
        // create_directories makes every level of the plug-in path; copy_file with default options
        // throws if the target already exists.
        fs::create_directories(plugin_.parent_path());
        fs::copy_file(testpaths::binary("tests/plugins/host_probe/lin_x64/host_probe.xpl"),
                      plugin_);
    }
    // Removes the folder and everything the run wrote into it.
    void TearDown() override { fs::remove_all(dir_); }

    // Runs simhost from `from` when given (relative paths are taken from there).
    Outcome run(const std::string& args, const fs::path& from = {}) {
        // stderr goes to a file inside the test folder while stdout is discarded, and every run
        // gets the small airport fixture.
        const fs::path err = dir_ / "stderr.txt";
        const std::string command =
            (from.empty() ? std::string() : "cd " + from.string() + " && ") +
            testpaths::binary("simhost/simhost") + " " + args + " --airports " +
            testpaths::fixture("navigation/airports_small.json") + " >/dev/null 2>" + err.string();
        // std::system returns the wait status: WIFEXITED and WEXITSTATUS extract the exit code,
        // and a run ended by a signal counts as -1.
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(err)};
    }
    // The two options every run needs, pointing at the temporary root and at the copied probe.
    std::string base() const {
        return "--root " + (dir_ / "root").string() + " --plugin " + plugin_.string();
    }
    fs::path dir_;
    fs::path plugin_;
};

TEST_F(CommandLine, AFlightWritesTheReportTheTraceAndThePluginsFiles) {
    // Scenario events are keyed by flight time in seconds: a menu click, a command, two plug-in
    // messages, and a write to one element of an array dataref.
    std::ofstream(dir_ / "scenario.json") << R"({
        "aircraft": {"lat": 51.47, "lon": -0.45, "groundspeed_kts": 120, "track_deg": 90},
        "events": [
            {"at": 1, "menu": ["Plugins", "Host Probe", "Log"]},
            {"at": 1.5, "command": "host_probe/say_hello"},
            {"at": 2, "message": 109},
            {"at": 2.5, "message": 110},
            {"at": 3.5, "set": {"sim/weather/region/cloud_base_msl_m[1]": 1234}}
        ]})";
    const Outcome r =
        run(base() + " --seconds 5 --fps 20 --scenario " + (dir_ / "scenario.json").string() +
            " --report " + (dir_ / "out/report.json").string() +
            " --trace sim/weather/region/cloud_base_msl_m,host_probe/counter" + " --trace-out " +
            (dir_ / "trace.csv").string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");

    const auto report = nlohmann::json::parse(readFile(dir_ / "out/report.json"));
    EXPECT_EQ(report["plugin"]["name"], "Host Probe");
    EXPECT_EQ(report["plugin"]["signature"], "cirelumo.test.host_probe");
    EXPECT_EQ(report["plugin"]["description"], "Exercises the simulated simulator");
    // 5 s at 20 fps is 100 frames.
    EXPECT_EQ(report["frames"], 100);
    EXPECT_EQ(report["commands"]["created"], nlohmann::json::array({"host_probe/say_hello"}));
    EXPECT_EQ(report["commands"]["run"]["host_probe/say_hello"], 1);
    EXPECT_EQ(report["commands"]["run"]["sim/operation/regen_weather"], 1);
    EXPECT_EQ(report["menu_items"].size(), 3u);
    EXPECT_EQ(report["own_datarefs"],
              nlohmann::json::array({"host_probe/counter", "host_probe/frames"}));
    const auto& loops = report["flight_loops"];
    // Five flight loops are reported in registration order, each with when it was registered and
    // whether it survived to the end and past XPluginStop.
    ASSERT_EQ(loops.size(), 5u);
    EXPECT_EQ(loops[0]["registered_during"], "XPluginStart");
    EXPECT_EQ(loops[2]["registered_during"], "XPluginEnable");
    EXPECT_EQ(loops[4]["registered_during"], 21); // flight time passed 1 s on frame 21
    EXPECT_EQ(loops[0]["still_registered"], true);
    EXPECT_EQ(loops[0]["registered_after_stop"], false);
    const auto& coverage = report["datarefs"]["sim/weather/region/cloud_coverage_percent"];
    EXPECT_EQ(coverage["writes"], 1);
    EXPECT_EQ(coverage["value"], nlohmann::json::parse("[0.25, 0.5, 0.75]"));
    // One read per frame, so flight time was read once in each of the 100 frames.
    EXPECT_EQ(report["datarefs"]["sim/time/total_flight_time_sec"]["reads"], 100);
    const auto log = report["log"].get<std::vector<std::string>>();
    for (const char* line : {"host_probe: OpenGL at start: current", "host_probe: menu Log",
                             "host_probe: hello", "host_probe: message 109 from 0 vr=1",
                             "host_probe: nearest airport EGLL", "host_probe: stop"}) {
        EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
    }
    EXPECT_TRUE(report["off_thread_calls"].empty());
    EXPECT_TRUE(report["errors"].empty());

    const std::string trace = readFile(dir_ / "trace.csv");
    // An array dataref expands into one trace column per element, three for cloud_base_msl_m,
    // after the frame and time columns.
    EXPECT_EQ(trace.substr(0, trace.find('\n')),
              "frame,time,sim/weather/region/cloud_base_msl_m[0],"
              "sim/weather/region/cloud_base_msl_m[1],sim/weather/region/cloud_base_msl_m[2],"
              "host_probe/counter");
    // The last frame, 100 at 5 s, shows the scenario's 1234 in element 1 beside 2000 and 8000 in
    // the other elements.
    EXPECT_NE(trace.find("\n100,5.000000,2000,1234,8000,"), std::string::npos) << trace;
    // 101 newlines: the header plus one row per frame.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 101);

    // The plug-in's own file, written relative to the simulator root.
    const std::string probe = readFile(dir_ / "root/Resources/plugins/host_probe/probe.txt");
    // The plug-in was given the root with a trailing slash.
    EXPECT_NE(probe.find("system_path=" + (dir_ / "root").string() + "/\n"), std::string::npos)
        << probe;
    EXPECT_NE(readFile(dir_ / "root/Log.txt").find("host_probe: start\n"), std::string::npos);
}

TEST_F(CommandLine, FailuresGiveOneClearLineAndANonZeroExit) {
    std::ofstream(dir_ / "broken.json") << R"({"events": [{"at": 1, "fly": true}]})";
    std::ofstream(dir_ / "not_json.json") << "{";
    struct Case {
        std::string args;
        int status;
        const char* says;
    };
    // Status 1 marks failures found while loading or running, and status 2 marks bad option use;
    // the expected text must appear on the first stderr line.
    const Case cases[] = {
        {"--root " + dir_.string() + "/root --plugin " + dir_.string() + "/missing.xpl", 1,
         "cannot load plug-in"},
        {"--root " + dir_.string() + "/root --plugin " + notAPlugin(), 1,
         "has no entry point XPluginStart"},
        {base() + " --scenario " + (dir_ / "broken.json").string(), 1, "unknown action \"fly\""},
        {base() + " --scenario " + (dir_ / "not_json.json").string(), 1, "is not valid JSON"},
        {base() + " --scenario " + (dir_ / "absent.json").string(), 1, "cannot read the scenario"},
        {base() + " --frames 2 --seconds 2", 2, "not both"},
        {base() + " --fps 0", 2, "positive number"},
        {base() + " --weather-service " + (dir_ / "no-replies").string(), 1, "is not a folder"},
        {"--plugin " + plugin_.string(), 2, "--root and --plugin are required"},
    };
    for (const auto& c : cases) {
        // --frames 3 is appended to every case, so a run that got past its error would end
        // quickly; the --frames/--seconds case still carries both options.
        const Outcome r = run(c.args + " --frames 3");
        EXPECT_EQ(r.status, c.status) << c.args;
        const std::string first = r.err.substr(0, r.err.find('\n'));
        // Every first line begins with the same error prefix.
        EXPECT_EQ(first.rfind("simhost: error: ", 0), 0u) << c.args << "\n" << r.err;
        EXPECT_NE(first.find(c.says), std::string::npos) << c.args << "\n" << r.err;
        if (c.status == 1) {
            // Status-1 failures must print exactly one line; status-2 usage errors are not held to
            // this.
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << "\n" << r.err;
        }
    }
}

TEST_F(CommandLine, TheWeatherServiceAndTheFrameTimeReachThePluginTheReportAndTheTrace) {
    // The replies folder holds an empty metar folder, so the service has nothing to answer and the
    // report lists no weather requests.
    fs::create_directories(dir_ / "replies/metar");
    // Run from dir_, so the relative weather folder, report and trace paths resolve inside the
    // test folder.
    const Outcome r = run(base() + " --frames 30 --weather-service replies --report report.json" +
                              " --trace frame_time_us,host_probe/frames --trace-out trace.csv",
                          dir_);
    ASSERT_EQ(r.status, 0) << r.err;

    const auto report = nlohmann::json::parse(readFile(dir_ / "report.json"));
    EXPECT_EQ(report["weather_requests"], nlohmann::json::array());
    const auto log = report["log"].get<std::vector<std::string>>();
    // The probe logs the server address it found in its environment; only the part up to the port
    // is checked.
    const std::string prefix = "host_probe: CIRELUMO_METAR_SERVER=http://127.0.0.1:";
    EXPECT_NE(std::find_if(log.begin(), log.end(),
                           [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }),
              log.end());
    const auto& frameTime = report["frame_time_us"];
    // frames counts all 30 measured frames, and max_frame is the index of the slowest, so it lies
    // in 1..30; the statistics must be ordered median <= p99 <= max.
    EXPECT_EQ(frameTime["frames"], 30);
    EXPECT_GE(frameTime["max_frame"].get<int>(), 1);
    EXPECT_LE(frameTime["max_frame"].get<int>(), 30);
    EXPECT_GT(frameTime["median"].get<double>(), 0.0); // the probe's loops run every frame
    EXPECT_LE(frameTime["median"].get<double>(), frameTime["p99"].get<double>());
    EXPECT_LE(frameTime["p99"].get<double>(), frameTime["max"].get<double>());

    const std::string trace = readFile(dir_ / "trace.csv");
    EXPECT_EQ(trace.substr(0, trace.find('\n')), "frame,time,frame_time_us,host_probe/frames");
    // The header plus 30 rows.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 31);
    EXPECT_EQ(r.err, "");
}

// --realtime: each frame waits for its wall-clock time at the frame rate, after its plug-in time
// is measured. Ten frames at 20 fps take at least half a second however fast the machine; the
// probe's loops take far less than a frame, so a wait counted in would show in every frame.
TEST_F(CommandLine, RealTimeFramesKeepTheWallClockAndTheirPluginTimeAlone) {
    using Clock = std::chrono::steady_clock;
    // Wall time is taken around the whole process, start-up included, which can only add to the
    // 0.5 s lower bound.
    const Clock::time_point start = Clock::now();
    const Outcome r = run(base() + " --realtime --frames 10 --fps 20 --report report.json", dir_);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_GE(seconds, 0.5);
    const auto report = nlohmann::json::parse(readFile(dir_ / "report.json"));
    EXPECT_EQ(report["frames"], 10);
    // Simulated time is exactly 10 frames of 1/20 s, whatever the waiting.
    EXPECT_NEAR(report["elapsed_seconds"].get<double>(), 0.5, 1e-9);
    // A median below 25 ms, half of a 50 ms frame, shows the wait is not counted as plug-in time.
    EXPECT_LT(report["frame_time_us"]["median"].get<double>(), 25000.0);
}

TEST_F(CommandLine, AScenarioStepThatFailsAtRunTimeFailsTheRun) {
    // The menu path names no existing item, which only shows up when the event fires at 0.1 s.
    std::ofstream(dir_ / "s.json") << R"({"events": [{"at": 0.1, "menu": ["Plugins", "Nope"]}]})";
    const Outcome r = run(base() + " --frames 10 --scenario " + (dir_ / "s.json").string() +
                          " --report " + (dir_ / "report.json").string());
    // A failure at run time still writes the report, with the error recorded once.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no menu item Plugins > Nope"), std::string::npos) << r.err;
    const auto report = nlohmann::json::parse(readFile(dir_ / "report.json"));
    EXPECT_EQ(report["errors"].size(), 1u);
}

} // namespace
