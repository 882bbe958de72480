// The procedure trace: line format, once per point until re-armed, the switch, the file's
// failures, and callers on many threads.

#include "core/core.h"
#include "support/temp_sim_root.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <thread>
#include <vector>

namespace {

class TraceTest : public ::testing::Test {
protected:
    // Points are static, so every test starts with all of them re-armed, tracing on and the clock
    // at zero. TearDown switches tracing off and re-arms again so no point stays spent into the
    // next test.
    void SetUp() override {
        rearmTracePoints();
        traceControl.traceEnabled = true;
        frameClock.pluginTimer = 0.0f;
    }
    void TearDown() override {
        traceControl.traceEnabled = false;
        rearmTracePoints();
    }
    // The trace lands in clmDebugPP.txt inside the plug-in folder of the temporary simulator root.
    std::string traceText() const { return readTextFile(root.pluginFile("clmDebugPP.txt")); }

    TempSimRoot root;
};

void passSitePoint() {
    // Each call goes through this one site, so only the first call after a re-arm writes a line.
    CLM_TRACE("CLM0017S");
}

// "T: HH:MM:SS | P -> CLMnnnnS" or "...E", hours with two digits or more.
bool isWholeTraceLine(const std::string& line) {
    // Requiring bar ≥ 11 leaves room for "T: " plus an HH:MM:SS stamp. The size must be bar + 16,
    // which is the 11 characters of " | P -> CLM", four digits and the mark. A line with message
    // text after the code is therefore not whole.
    const std::size_t bar = line.find(" | P -> CLM");
    if (line.rfind("T: ", 0) != 0 || bar == std::string::npos || bar < 11 ||
        line.size() != bar + 16) {
        return false;
    }
    // The stamp may have more than two hour digits, so the colons are found from its end at n-3
    // and n-6.
    const std::string stamp = line.substr(3, bar - 3);
    const std::string number = line.substr(bar + 11, 4);
    const char mark = line.back();
    auto digits = [](const std::string& text) {
        for (const char c : text) {
            if (!std::isdigit(static_cast<unsigned char>(c))) {
                return false;
            }
        }
        return true;
    };
    const std::size_t n = stamp.size();
    return stamp[n - 3] == ':' && stamp[n - 6] == ':' && digits(stamp.substr(0, n - 6)) &&
           digits(stamp.substr(n - 5, 2)) && digits(stamp.substr(n - 2)) && digits(number) &&
           (mark == 'S' || mark == 'E');
}

// Splits on newlines. A final newline adds no empty entry.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

TEST_F(TraceTest, LineFormat) {
    // 3725.9 s is printed as 01:02:05, with the fraction dropped.
    frameClock.pluginTimer = 3725.9f;
    passSitePoint();
    EXPECT_EQ(traceText(), "T: 01:02:05 | P -> CLM0017S\n");
}

TEST_F(TraceTest, CodeWithMessageIsWrittenWhole) {
    static TracePoint point;
    // Text after the code is written as given, after the same prefix.
    traceAt(point, "CLM0100S lights texture installed");
    EXPECT_EQ(traceText(), "T: 00:00:00 | P -> CLM0100S lights texture installed\n");
}

TEST_F(TraceTest, OncePerPointUntilRearmed) {
    // The second pass before the re-arm writes nothing. After the re-arm at 61 s, one more line
    // appears with the new time.
    passSitePoint();
    passSitePoint();
    frameClock.pluginTimer = 61.0f;
    rearmTracePoints();
    passSitePoint();
    passSitePoint();
    EXPECT_EQ(traceText(), "T: 00:00:00 | P -> CLM0017S\nT: 00:01:01 | P -> CLM0017S\n");
}

TEST_F(TraceTest, EntryAndExitPointsAreIndependent) {
    static TracePoint entry;
    static TracePoint exit;
    // Each point is spent on its own, so the repeated entry adds nothing and two lines remain.
    traceAt(entry, "CLM0005S");
    traceAt(exit, "CLM0005E");
    traceAt(entry, "CLM0005S");
    EXPECT_EQ(lines(traceText()).size(), 2u);
}

TEST_F(TraceTest, PointsPassedWhileOffStayArmed) {
    traceControl.traceEnabled = false;
    static TracePoint point;
    // While tracing is off the point is not marked as logged, so it still writes once tracing is
    // back on.
    traceAt(point, "CLM0082E");
    EXPECT_FALSE(point.logged.load());
    EXPECT_EQ(traceText(), "");
    traceControl.traceEnabled = true;
    traceAt(point, "CLM0082E");
    EXPECT_EQ(traceText(), "T: 00:00:00 | P -> CLM0082E\n");
}

TEST_F(TraceTest, ExplicitTimerAndSwitch) {
    std::atomic<float> timer{360000.0f};
    std::atomic<bool> enabled{true};
    static TracePoint point;
    // The timer and switch are passed in instead of the globals. 360000 s gives a three-digit
    // hour.
    trace(timer, enabled, point, "CLM0001S");
    EXPECT_EQ(traceText(), "T: 100:00:00 | P -> CLM0001S\n");
    // writeTraceLine writes without a point, so it is never refused as already logged, and it
    // returns true once the line is written.
    EXPECT_TRUE(writeTraceLine(timer, "CLM0001E"));
    EXPECT_EQ(lines(traceText()).back(), "T: 100:00:00 | P -> CLM0001E");
}

TEST_F(TraceTest, EmptyTraceFile) {
    writeTextFile(root.pluginFile("clmDebugPP.txt"), "old lines\n");
    // Empties an existing file but keeps it, does not create a missing one, and leaves a folder at
    // that name alone.
    emptyTraceFile();
    EXPECT_TRUE(std::filesystem::exists(root.pluginFile("clmDebugPP.txt")));
    EXPECT_EQ(traceText(), "");
    std::filesystem::remove(root.pluginFile("clmDebugPP.txt"));
    emptyTraceFile();
    EXPECT_FALSE(std::filesystem::exists(root.pluginFile("clmDebugPP.txt")));
    std::filesystem::create_directory(root.pluginFile("clmDebugPP.txt"));
    emptyTraceFile();
    EXPECT_TRUE(std::filesystem::is_directory(root.pluginFile("clmDebugPP.txt")));
}

TEST(TraceWithoutFolder, NothingIsCreatedAndThePointIsSpent) {
    // Without a plug-in folder nothing is created, yet the point counts as logged so it is not
    // retried on every pass. There is no fixture here, so the point is re-armed at the end by
    // hand.
    TempSimRoot root(TempSimRoot::PluginFolder::Omit);
    traceControl.traceEnabled = true;
    static TracePoint point;
    traceAt(point, "CLM0001S");
    traceControl.traceEnabled = false;
    EXPECT_TRUE(point.logged.load());
    EXPECT_FALSE(std::filesystem::exists(root.root() / "Resources"));
    rearmTracePoints();
}

TEST_F(TraceTest, ManyThreadsWriteWholeLinesOncePerPoint) {
    constexpr int pointCount = 40;
    constexpr int threadCount = 8;
    static TracePoint points[pointCount];
    std::vector<std::thread> threads;
    // Eight threads each pass the 40 points and the shared site five times. Exactly one line per
    // point and one for the site must come out, 41 in all, with no two lines run together.
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([] {
            for (int round = 0; round < 5; ++round) {
                for (int p = 0; p < pointCount; ++p) {
                    char code[16];
                    std::snprintf(code, sizeof code, "CLM%04dS", p);
                    traceAt(points[p], code);
                }
                passSitePoint();
            }
        });
    }
    for (int step = 0; step < 200; ++step) {
        // The main thread moves the clock while the threads write, so the stamps vary but must
        // stay well formed.
        advanceTimer(frameClock.pluginTimer);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const std::vector<std::string> written = lines(traceText());
    EXPECT_EQ(written.size(), static_cast<std::size_t>(pointCount + 1));
    for (const std::string& line : written) {
        EXPECT_TRUE(isWholeTraceLine(line)) << line;
    }
}

TEST(StateDump, ReplacesTheWholeFile) {
    TempSimRoot root;
    writeTextFile(root.pluginFile("clmDebugSV.txt"), "a much longer old dump text\n");
    // The shorter dump replaces the whole file, leaving no tail of the longer old text.
    EXPECT_TRUE(writeStateDump("#clm#0001 : 1.000000\n"));
    EXPECT_EQ(readTextFile(root.pluginFile("clmDebugSV.txt")), "#clm#0001 : 1.000000\n");
}

TEST(StateDump, MissingFolderIsIgnored) {
    TempSimRoot root(TempSimRoot::PluginFolder::Omit);
    // A missing folder counts as success and nothing is created.
    EXPECT_TRUE(writeStateDump("text"));
    EXPECT_FALSE(std::filesystem::exists(root.root() / "Resources"));
}

} // namespace
