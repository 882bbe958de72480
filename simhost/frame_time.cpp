// Frame time: the wall time each frame spends in plug-in code, measured around every call into a
// plug-in (callPlugin) while a frame runs. Only the outermost call is timed, so that a command
// handler run from inside a flight loop is not counted twice.

#include "hooks.h"
#include "host_state.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>

namespace simhost {

namespace {

using Clock = std::chrono::steady_clock;

struct FrameTiming {
    bool inFrame = false;
    int depth = 0;
    Clock::time_point started;
    Clock::duration current{};
    // One per finished frame; a deque grows without copying, and benchmarks run millions.
    std::deque<float> frameUs;
};
FrameTiming timing;

double toUs(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// The value at nearest rank p (0..1] of sorted values.
double nearestRank(const std::vector<double>& sorted, double p) {
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

} // namespace

PluginCodeTimer::PluginCodeTimer()
    : entered_(timing.inFrame), outermost_(entered_ && timing.depth == 0) {
    if (entered_) {
        ++timing.depth;
    }
    if (outermost_) {
        timing.started = Clock::now();
    }
}

PluginCodeTimer::~PluginCodeTimer() {
    if (outermost_) {
        timing.current += Clock::now() - timing.started;
    }
    if (entered_) {
        --timing.depth;
    }
}

void beginFrameTime() {
    timing.inFrame = true;
    timing.depth = 0;
    timing.current = Clock::duration::zero();
}

void endFrameTime() {
    timing.frameUs.push_back(static_cast<float>(toUs(timing.current)));
    timing.inFrame = false;
}

double currentFrameTimeUs() {
    return toUs(timing.current);
}

std::vector<double> frameTimesUs() {
    return std::vector<double>(timing.frameUs.begin(), timing.frameUs.end());
}

FrameTimeSummary frameTimeSummary() {
    FrameTimeSummary summary;
    const auto& all = timing.frameUs;
    summary.frames = static_cast<std::int64_t>(all.size());
    if (all.empty()) {
        return summary;
    }
    const auto max = std::max_element(all.begin(), all.end());
    summary.maxUs = *max;
    summary.maxFrame = (max - all.begin()) + 1;
    std::vector<double> sorted(all.begin(), all.end());
    std::sort(sorted.begin(), sorted.end());
    summary.medianUs = nearestRank(sorted, 0.5);
    summary.p99Us = nearestRank(sorted, 0.99);
    return summary;
}

void installFrameTime() {
    addResetHook([] { timing = FrameTiming(); });
    registerReportSection("frame_time_us", [] {
        const FrameTimeSummary s = frameTimeSummary();
        // Nanoseconds are the clock's resolution; the stored floats would print more digits.
        auto ns = [](double us) { return std::round(us * 1000.0) / 1000.0; };
        return nlohmann::json{{"frames", s.frames},
                              {"median", ns(s.medianUs)},
                              {"p99", ns(s.p99Us)},
                              {"max", ns(s.maxUs)},
                              {"max_frame", s.maxFrame}};
    });
}

} // namespace simhost
