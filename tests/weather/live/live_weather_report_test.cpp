// The live weather text report: its layout against a whole file built from known texts, the
// replacement of the file through a temporary one made new (a reader never sees part of it, a
// failed write keeps the old one, a planted link is not followed), and its launch by the applier:
// texts copied at the launch, never two at a time, the main thread never waiting.

#include "applier_host_fixture.h"
#include "support/fixture_text.h"
#include "support/planted_link.h"
#include "support/temp_sim_root.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <future>
#include <sys/resource.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

nlohmann::json konpTexts() {
    return nlohmann::json::parse(readFixtureText("live-weather-report/konp_texts.json"));
}

void writeTexts(const nlohmann::json& texts) {
    for (const auto& [key, text] : texts["live"].items()) {
        writeWeather(liveWeatherTable, key, text.get<std::string>(), 1.0f);
    }
    for (const auto& [key, text] : texts["local"].items()) {
        writeWeather(localWeatherTable, key, text.get<std::string>(), 1.0f);
    }
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return out;
        }
        start = end + 1;
    }
}

// A report as a reader may find it: the whole layout, ending with its last line.
bool isWholeReport(const std::string& text) {
    const std::string last = "\nEnd of Data!";
    return lines(text).size() == 107 && text.rfind("METAR -> ", 0) == 0 &&
           text.size() > last.size() &&
           text.compare(text.size() - last.size(), last.size(), last) == 0;
}

class LiveWeatherReportTest : public LiveApplyTest {
protected:
    void SetUp() override {
        LiveApplyTest::SetUp();
        root_ = std::make_unique<TempSimRoot>();
    }
    void TearDown() override {
        LiveApplyTest::TearDown();
        root_.reset();
    }
    std::string reportFile() const {
        return readTextFile(root_->pluginFile("clmLiveWeatherData.txt"));
    }
    fs::path reportPath() const { return root_->pluginFile("clmLiveWeatherData.txt"); }

    std::unique_ptr<TempSimRoot> root_;
};

TEST_F(LiveWeatherReportTest, LayoutMatchesTheReportOfKnownTextsLineByLine) {
    writeTexts(konpTexts());
    LiveWeatherReportTexts texts;
    copyLiveWeatherReportTexts(texts);
    std::string report;
    formatLiveWeatherReport(texts, report);
    const std::string expected = readFixtureText("live-weather-report/konp_report.txt");
    const std::vector<std::string> got = lines(report), want = lines(expected);
    ASSERT_EQ(got.size(), 107u);
    ASSERT_EQ(want.size(), 107u);
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
    }
    EXPECT_EQ(report, expected);
}

TEST_F(LiveWeatherReportTest, EmptyTextsStillGiveEveryLabelAndTitle) {
    LiveWeatherReportTexts texts;
    std::string report;
    formatLiveWeatherReport(texts, report);
    const std::vector<std::string> got = lines(report);
    ASSERT_EQ(got.size(), 107u);
    EXPECT_EQ(got[0], "METAR -> ");
    EXPECT_EQ(got[2], std::string(71, '-'));
    EXPECT_EQ(got[5], "ICAO -> ");
    EXPECT_EQ(got[22], "CLOUDCOVERAGE -> " + std::string(" / CLOUDALTITUDEBASE -> "));
    EXPECT_EQ(got[93], "TURBULENCE ->  / at -> ");
    EXPECT_EQ(got[106], "End of Data!");
    // The cloud and level sections come from the local table: with only live texts, the header
    // carries the station and the sections stay empty.
    writeTexts({{"live", {{"METAR", "KONP 121356Z AUTO 24016G29KT"}, {"ICAO", "KONP"}}},
                {"local", nlohmann::json::object()}});
    copyLiveWeatherReportTexts(texts);
    formatLiveWeatherReport(texts, report);
    EXPECT_EQ(lines(report)[0], "METAR -> KONP 121356Z AUTO 24016G29KT");
    EXPECT_EQ(lines(report)[5], "ICAO -> KONP");
    EXPECT_EQ(lines(report)[29], "TEMPERATURE ->  / at -> ");
}

TEST_F(LiveWeatherReportTest, FailedWriteKeepsTheOldReportAndLeavesNoTemporaryFile) {
    const std::string path = reportPath().string();
    ASSERT_TRUE(replaceReportFile(path, "old report"));
    EXPECT_EQ(reportFile(), "old report");

    // A full disk: writes past the size limit fail.
    const std::string big(64 * 1024, 'x');
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = replaceReportFile(path, big);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(reportFile(), "old report");
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    // A report that cannot be replaced (a folder in its place).
    const fs::path folder = root_->pluginFile("blocked");
    fs::create_directories(folder / "inside");
    EXPECT_FALSE(replaceReportFile(folder.string(), "text"));
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
    EXPECT_FALSE(fs::exists(folder.string() + ".tmp"));

    // No plug-in folder at all.
    EXPECT_FALSE(
        replaceReportFile((root_->root() / "missing/clmLiveWeatherData.txt").string(), "x"));
}

// The applier launches a report when exporting is on and none runs, with the texts of that
// moment; while a report is being written no second one starts, its texts are not replaced and
// the main thread does not wait.
TEST_F(LiveWeatherReportTest, ApplierLaunchesOneReportAtATimeWithoutWaiting) {
    writeTexts(konpTexts());
    publishDecodedMetar(readFixtureText("metar-xml/reassembled_gust_heavy_rain_KONP.xml"));
    writeTexts(konpTexts()); // the decode rewrote the live texts
    settingsValues.exportLiveWeatherDataEnabled = 1;
    const std::string konpReport = readFixtureText("live-weather-report/konp_report.txt");

    // Texts changed after the launch are not in this report.
    applyingFrame();
    writeWeather(liveWeatherTable, "ICAO", "LATE", 1.0f);
    waitForTask(TaskKind::ReportExport);
    EXPECT_EQ(reportFile(), konpReport);
    EXPECT_EQ(exportIdle.load(), 1);

    // A report held before its write: the report task's body, started here, waits for the test.
    std::promise<void> release;
    ASSERT_TRUE(launchTask(TaskKind::ReportExport, [held = release.get_future().share()] {
        held.wait();
        writeLiveWeatherDataFile();
    }));
    exportIdle.store(0);
    fs::remove(reportPath());
    for (int n = 0; n < 5; ++n) {
        applyingFrame();
    }
    // Even with exportIdle set again (the full reset sets it), a running report is not replaced
    // and its texts stay those of its launch.
    exportIdle.store(1);
    applyingFrame();
    EXPECT_EQ(exportIdle.load(), 1);
    EXPECT_TRUE(taskRunning(TaskKind::ReportExport));
    release.set_value();
    waitForTask(TaskKind::ReportExport);
    EXPECT_EQ(reportFile(), konpReport);
    EXPECT_EQ(exportIdle.load(), 1);

    // The next call starts a new report with the texts of now.
    applyingFrame();
    waitForTask(TaskKind::ReportExport);
    EXPECT_EQ(lines(reportFile()).at(5), "ICAO -> LATE");

    // Exporting off: exportIdle set, nothing launched, the file keeps its content.
    settingsValues.exportLiveWeatherDataEnabled = 0;
    exportIdle.store(0);
    writeWeather(liveWeatherTable, "ICAO", "GONE", 1.0f);
    applyingFrame();
    EXPECT_EQ(exportIdle.load(), 1);
    EXPECT_FALSE(taskRunning(TaskKind::ReportExport));
    EXPECT_EQ(lines(reportFile()).at(5), "ICAO -> LATE");
}

// A report of a megabyte (synthetic) reaches the file cut at decoding: its line stays under
// 1.1 KB.
TEST_F(LiveWeatherReportTest, AMetarOfAMegabyteGivesALineOfAKilobyte) {
    std::string raw = "KXYZ 121351Z 24012KT 10SM BKN080 12/08 A2992 RMK ";
    raw.resize(1u << 20, 'X');
    publishDecodedMetar("<response><data><METAR><raw_text>" + raw +
                        "</raw_text><station_id>KXYZ</station_id></METAR></data></response>");
    settingsValues.exportLiveWeatherDataEnabled = 1;
    applyingFrame();
    waitForTask(TaskKind::ReportExport);
    const std::string first = lines(reportFile()).at(0);
    EXPECT_LT(first.size(), 1100u);
    EXPECT_EQ(first, "METAR -> " + raw.substr(0, replyTextLimit));
    EXPECT_EQ(lines(reportFile()).at(5), "ICAO -> KXYZ");
}

// A server that puts line breaks into its texts writes no line of its own into the report: they
// reach the file as blanks, and each line keeps its label, whatever the reply.
TEST_F(LiveWeatherReportTest, AReplysLineBreaksMakeNoLineOfTheReport) {
    std::string forecast = readFixtureText("forecast-json/synthetic_13_levels_93x24.json");
    const std::string time = "2024-05-12T14:15";
    forecast.replace(forecast.find(time), time.size(),
                     time + R"(\nICAO -> FORGED\u2028End of Data!\r)");
    const struct {
        const char* what;
        std::string metar, forecast;
        std::size_t line; // a line that carries the forged texts, and what it reads
        std::string reads;
    } cases[] = {
        {"in the report's raw text",
         "<response><data><METAR><raw_text>KXYZ 121351Z&#10;ICAO -> FORGED&#13;&#10;End of "
         "Data!\r\nTIME -> X</raw_text><station_id>KXYZ</station_id></METAR></data></response>",
         "", 0, "METAR -> KXYZ 121351Z ICAO -> FORGED  End of Data! TIME -> X"},
        {"in the station",
         "<response><data><METAR><raw_text>KXYZ 121351Z</raw_text><station_id>KXYZ&#10;TIME -> "
         "X\r</station_id></METAR></data></response>",
         "", 5, "ICAO -> KXYZ TIME -> X "},
        {"in the forecast's time, for an area without a report", "", forecast, 6,
         "TIME -> 2024-05-12T14:15 ICAO -> FORGED End of Data! "},
    };
    std::string layout;
    formatLiveWeatherReport(LiveWeatherReportTexts{}, layout);
    const std::vector<std::string> labels = lines(layout);
    settingsValues.exportLiveWeatherDataEnabled = 1;
    for (const auto& c : cases) {
        publishDecodedDownload(c.metar, c.forecast, "");
        applyingFrame();
        waitForTask(TaskKind::ReportExport);
        const std::string report = reportFile();
        const std::vector<std::string> got = lines(report);
        ASSERT_EQ(got.size(), labels.size()) << c.what;
        EXPECT_EQ(got[c.line], c.reads) << c.what;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const std::size_t label = labels[i].find(" -> ");
            EXPECT_EQ(got[i].substr(0, label), labels[i].substr(0, label))
                << c.what << ", line " << i;
        }
        for (char byte : report) {
            EXPECT_TRUE(byte == '\n' || static_cast<unsigned char>(byte) >= 0x20) << c.what;
        }
    }
}

// A link planted at the temporary name is removed, never written through.
TEST_F(LiveWeatherReportTest, ALinkPlantedAtTheTemporaryNameLeavesItsTargetAlone) {
    const PlantedLink link(*root_, reportPath().string() + ".tmp");
    writeTexts(konpTexts());
    publishDecodedMetar(readFixtureText("metar-xml/reassembled_gust_heavy_rain_KONP.xml"));
    writeTexts(konpTexts());
    settingsValues.exportLiveWeatherDataEnabled = 1;
    applyingFrame();
    waitForTask(TaskKind::ReportExport);
    EXPECT_TRUE(link.victimUntouched());
    EXPECT_EQ(reportFile(), readFixtureText("live-weather-report/konp_report.txt"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(reportPath().string() + ".tmp")));
}

// A flight of several seconds with exporting on and texts changing every frame: a reader polling
// the report sees it missing (before the first one) or whole, never in part, and the file ends
// with the texts of the last report.
TEST_F(LiveWeatherReportTest, ReaderPollingDuringAFlightNeverSeesPartOfTheReport) {
    writeTexts(konpTexts());
    publishDecodedMetar(readFixtureText("metar-xml/reassembled_gust_heavy_rain_KONP.xml"));
    settingsValues.exportLiveWeatherDataEnabled = 1;
    const fs::path path = reportPath();
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0}, partial{0};
    std::thread reader([&] {
        while (!stop.load()) {
            std::ifstream file(path, std::ios::binary);
            if (!file) {
                continue;
            }
            const std::string text{std::istreambuf_iterator<char>(file),
                                   std::istreambuf_iterator<char>()};
            reads.fetch_add(1);
            if (!isWholeReport(text)) {
                partial.fetch_add(1);
            }
        }
    });
    std::string lastMetar;
    // At least 300 frames, and on until the reader has read a few reports however slowly it
    // was scheduled.
    for (int n = 0; n < 300 || (reads.load() <= 10 && n < 200000); ++n) {
        // Texts of changing length, as new downloads bring.
        lastMetar =
            "KONP " + std::string(static_cast<std::size_t>(n % 37), 'X') + std::to_string(n);
        writeWeather(liveWeatherTable, "METAR", lastMetar, 1.0f);
        applyingFrame();
        if (n % 50 == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    waitForTask(TaskKind::ReportExport);
    applyingFrame(); // one more report with the last texts
    waitForTask(TaskKind::ReportExport);
    stop.store(true);
    reader.join();
    EXPECT_GT(reads.load(), 10);
    EXPECT_EQ(partial.load(), 0);
    EXPECT_EQ(lines(reportFile()).at(0), "METAR -> " + lastMetar);
    EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
}

} // namespace
