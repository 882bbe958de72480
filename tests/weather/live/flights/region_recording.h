#pragma once
// The region weather of a flight frame by frame: every element the live weather writes, the
// change mode and the clouds' lead time, with write counts, sampled at the end of each frame.
// The check that a stretch of frames approaches its targets as the weather applier's step does.

#include "simhost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The rows the weather applier writes, in its order.
struct RegionRowName {
    const char* dataref;
    int length; // 0 for a scalar
};

inline const std::vector<RegionRowName>& appliedRegionRows() {
    static const std::vector<RegionRowName> rows = {
        {"sim/weather/region/cloud_base_msl_m", 3},
        {"sim/weather/region/cloud_coverage_percent", 3},
        {"sim/weather/region/cloud_tops_msl_m", 3},
        {"sim/weather/region/cloud_type", 3},
        {"sim/weather/region/dewpoint_deg_c", 13},
        {"sim/weather/region/temperatures_aloft_deg_c", 13},
        {"sim/weather/region/shear_direction_degt", 13},
        {"sim/weather/region/shear_speed_msc", 13},
        {"sim/weather/region/turbulence", 13},
        {"sim/weather/region/wind_direction_degt", 13},
        {"sim/weather/region/wind_speed_msc", 13},
        {"sim/weather/region/temperature_altitude_msl_m", 13},
        {"sim/weather/region/wind_altitude_msl_m", 13},
        {"sim/weather/region/qnh_base_elevation", 0},
        {"sim/weather/region/rain_percent", 0},
        {"sim/weather/region/runway_friction", 0},
        {"sim/weather/region/qnh_pas", 0},
        {"sim/weather/region/tropo_alt_m", 0},
        {"sim/weather/region/tropo_temp_c", 0},
        {"sim/weather/region/visibility_reported_sm", 0},
        {"sim/weather/region/wave_amplitude", 0},
        {"sim/weather/region/wave_dir", 0},
        {"sim/private/controls/clouds/cirrus/scale", 0},
    };
    return rows;
}

// "name[i]" for every element, in the order of the samples' values.
inline std::vector<std::string> regionElementNames() {
    std::vector<std::string> names;
    for (const RegionRowName& row : appliedRegionRows()) {
        if (row.length == 0) {
            names.push_back(row.dataref);
        }
        for (int i = 0; i < row.length; ++i) {
            names.push_back(std::string(row.dataref) + "[" + std::to_string(i) + "]");
        }
    }
    return names;
}

// The index of "name[i]" (or a scalar's name) among the samples' values.
inline std::size_t regionElement(const std::string& name) {
    const std::vector<std::string> names = regionElementNames();
    const auto at = std::find(names.begin(), names.end(), name);
    EXPECT_NE(at, names.end()) << name;
    return static_cast<std::size_t>(at - names.begin());
}

struct RegionSample {
    double time = 0; // simulated seconds since the start
    std::vector<float> values;
    double changeMode = 0, leadTime = 0;
    // Writes so far; regionWrites counts the rows under "sim/weather/region/" (the cirrus scale
    // has other writers).
    std::uint64_t changeModeWrites = 0, leadTimeWrites = 0, regionWrites = 0;
};

// Samples every frame from now until the host's next reset.
class RegionRecording {
public:
    RegionRecording() : samples_(std::make_shared<std::vector<RegionSample>>()) {
        std::shared_ptr<std::vector<RegionSample>> samples = samples_;
        simhost::addFrameHook(simhost::FramePhase::End, [samples] {
            RegionSample s;
            s.time = simhost::elapsedSeconds();
            s.values.reserve(139);
            for (const RegionRowName& row : appliedRegionRows()) {
                if (row.length == 0) {
                    s.values.push_back(static_cast<float>(simhost::getValue(row.dataref)));
                } else {
                    for (double v : simhost::getArray(row.dataref)) {
                        s.values.push_back(static_cast<float>(v));
                    }
                }
                if (std::string(row.dataref).rfind("sim/weather/region/", 0) == 0) {
                    s.regionWrites += simhost::counters(row.dataref).writes;
                }
            }
            s.changeMode = simhost::getValue("sim/weather/region/change_mode");
            s.leadTime = simhost::getValue("sim/private/controls/new_clouds/render_lead_time");
            s.changeModeWrites = simhost::counters("sim/weather/region/change_mode").writes;
            s.leadTimeWrites =
                simhost::counters("sim/private/controls/new_clouds/render_lead_time").writes;
            samples->push_back(std::move(s));
        });
    }

    const std::vector<RegionSample>& samples() const { return *samples_; }

    // The first frame at or after the given time.
    std::size_t frameAt(double seconds) const {
        std::size_t n = 0;
        while (n < samples_->size() && (*samples_)[n].time < seconds) {
            ++n;
        }
        return n;
    }

    // The first frame that wrote the change mode (live weather took the weather over);
    // samples().size() when none did.
    std::size_t firstEngaged() const {
        std::size_t n = 0;
        while (n < samples_->size() && (*samples_)[n].changeModeWrites == 0) {
            ++n;
        }
        return n;
    }

    // The first frame from `from` on whose values under "sim/weather/region/" differ from the
    // frame before (the cirrus scale, last, also follows the clouds section); samples().size()
    // when none does.
    std::size_t firstChangeFrom(std::size_t from) const {
        const std::vector<RegionSample>& s = *samples_;
        for (std::size_t n = std::max<std::size_t>(from, 1); n < s.size(); ++n) {
            if (!std::equal(s[n].values.begin(), s[n].values.end() - 1, s[n - 1].values.begin())) {
                return n;
            }
        }
        return s.size();
    }

private:
    std::shared_ptr<std::vector<RegionSample>> samples_;
};

// How far a float clock that counts dt frame by frame, as the applier counts a transition's
// elapsed time, strays from the frames' count times dt within the given seconds: the spread
// between its most ahead and its most behind.
inline double floatClockSpread(float dt, double seconds) {
    float clock = 0.0f;
    double ahead = 0, behind = 0;
    for (double frames = 1; frames * dt <= seconds; ++frames) {
        clock += dt;
        const double off = static_cast<double>(clock) - frames * static_cast<double>(dt);
        ahead = std::max(ahead, off);
        behind = std::min(behind, off);
    }
    return ahead - behind;
}

// How frames first..last (first the frame of the first step) approached the targets of a
// transition of the given length. The applier moves each value by twice the frame's share of the
// time left in the transition, (target - value) x 2 dt / R, never past the target, with R one
// frame less on each frame. Each frame's R is measured from the values and must be the same for
// every value; the frame's time plus its R, the same on every frame, is when the transition runs
// out.
struct ApproachResult {
    double endTime = 0;             // when the transition runs out (-1 when no step showed it)
    double endError = 0;            // how far endTime may be off, from the floats' precision
    std::size_t measuredSteps = 0;  // steps large enough against the floats' spacing to measure
    std::size_t measuredRatios = 0; // consecutive steps of one value measured
};

inline ApproachResult checkApproach(const std::vector<RegionSample>& samples, std::size_t first,
                                    std::size_t last, const std::vector<float>& targets, float dt,
                                    double transitionSeconds) {
    ApproachResult result;
    const std::vector<std::string> names = regionElementNames();
    // Only steps of many times the floats' spacing show their size to a part in a thousand: a
    // step of 2000 spacings is off by at most the half spacing the applier's rounding leaves, so
    // its share of the distance, and the R measured from it, are good to 1/4000 of themselves.
    constexpr float measurableSpacings = 2000.0f;
    constexpr double shareError = 0.5 / measurableSpacings;
    const auto resolution = [](float v) {
        const float a = std::fabs(v);
        return measurableSpacings * (std::nextafter(a, INFINITY) - a);
    };
    std::vector<double> ends; // per frame: its time plus its measured R
    std::vector<double> frameRemaining(samples.size(), -1.0);
    int reported = 0;
    for (std::size_t n = first; n <= last && n < samples.size(); ++n) {
        const std::vector<float>& before = samples[n - 1].values;
        const std::vector<float>& now = samples[n].values;
        std::vector<double> shares;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const float target = targets[i];
            const bool toward = before[i] <= target ? (now[i] >= before[i] && now[i] <= target)
                                                    : (now[i] <= before[i] && now[i] >= target);
            if (!toward && reported++ < 10) {
                ADD_FAILURE() << names[i] << " at " << samples[n].time << " s went from "
                              << before[i] << " to " << now[i] << ", target " << target;
            }
            const float step = now[i] - before[i];
            if (std::fabs(target - before[i]) > resolution(before[i]) &&
                std::fabs(step) > resolution(now[i]) && now[i] != target) {
                shares.push_back(static_cast<double>(step) / (target - before[i]));
            }
        }
        if (shares.empty()) {
            continue;
        }
        std::vector<double> sorted = shares;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        const double share = sorted[sorted.size() / 2];
        for (double s : shares) {
            if (std::fabs(s - share) > 3e-3 * share && reported++ < 10) {
                ADD_FAILURE() << "at " << samples[n].time << " s a value stepped by " << s
                              << " of its distance, the others by " << share;
            }
        }
        result.measuredSteps += shares.size();
        frameRemaining[n] = 2.0 * dt / share;
        ends.push_back(samples[n].time + frameRemaining[n]);
    }
    if (ends.empty()) {
        result.endTime = -1;
        return result;
    }
    std::sort(ends.begin(), ends.end());
    result.endTime = ends[ends.size() / 2];
    // Each frame's end is off by its R's error and by where the applier's float clock stands
    // then; the median of them all, endTime, by no more than the worst of them.
    const double longestRemaining = *std::max_element(frameRemaining.begin(), frameRemaining.end());
    const double clockSpread = floatClockSpread(dt, transitionSeconds);
    result.endError = shareError * longestRemaining + clockSpread;
    for (std::size_t n = first; n <= last && n < samples.size(); ++n) {
        if (frameRemaining[n] > 2.0) {
            EXPECT_NEAR(samples[n].time + frameRemaining[n], result.endTime,
                        shareError * frameRemaining[n] + result.endError)
                << "the time left at " << samples[n].time << " s";
        }
    }
    // Consecutive steps of one value shrink as (R - 2 dt) / (R - dt), R the time left before the
    // earlier of the two.
    for (std::size_t n = first + 1; n <= last && n < samples.size(); ++n) {
        const double remaining = result.endTime - samples[n - 1].time;
        if (remaining <= 2.0) {
            continue;
        }
        const double expected = (remaining - 2.0 * dt) / (remaining - dt);
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const float a = samples[n - 1].values[i] - samples[n - 2].values[i];
            const float b = samples[n].values[i] - samples[n - 1].values[i];
            if (std::fabs(a) <= resolution(samples[n - 1].values[i]) ||
                std::fabs(b) <= resolution(samples[n].values[i]) ||
                samples[n].values[i] == targets[i]) {
                continue;
            }
            ++result.measuredRatios;
            if (std::fabs(b / a - expected) > 3e-3 && reported++ < 10) {
                ADD_FAILURE() << names[i] << " at " << samples[n].time << " s: steps " << a
                              << " then " << b << ", ratio " << b / a << " for " << expected;
            }
        }
    }
    return result;
}
