#pragma once
// strtod and std::from_chars for double, as every module of a test program linked with this calls
// them (the plug-in's forecast reader and METAR decoder among them), and pthread_join. While a
// HeldDecode lives, the first of those number readings whose text begins with its marker waits
// where it is, on its thread, until the main thread joins that thread: the disable or the stop
// ending the plug-in's workers, which raise their stop request before they join any. A reply with
// the marker half-way through is then certainly half-read when the stop comes, however fast the
// machine. The number readings that thread makes after it goes on are counted: a decode that looks
// at the stop request ends within a few hundred steps, one that does not reads the rest of its
// reply. A hold lasts a minute at most (a bound against a hang only).

#include <cstdint>
#include <string>

class HeldDecode {
public:
    explicit HeldDecode(const std::string& marker);
    ~HeldDecode(); // every reading goes on at once again
    HeldDecode(const HeldDecode&) = delete;
    HeldDecode& operator=(const HeldDecode&) = delete;

    // A reading of the marker waits, or waited.
    bool held() const;
    // The hold ended with the join of its thread, not at the bound.
    bool releasedByTheJoin() const;
    // Readings made by the held thread since its hold ended.
    std::uint64_t readingsAfterTheHold() const;
};
