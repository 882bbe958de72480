#pragma once
// LiveSnapshot: every managed dataref's current value, re-read each frame once the flight has run
// more than 3 s. BaselineSnapshot: the simulator's own values of the 170 datarefs the engine
// writes, read once after each enable once the flight has run more than 2 s, written back by the
// reset. Fields are named after the catalogue ids (liveSnapshot.water_gloss,
// baselineSnapshot.region_wind_speed_msc[4]); an int dataref is held as float, a double rounded.
// Main thread only.

#include "simdata/managed_datarefs.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

template <int Length> struct SnapshotFieldType { using Type = std::array<float, Length>; };
template <> struct SnapshotFieldType<0> { using Type = float; };
template <int Length> using SnapshotField = typename SnapshotFieldType<Length>::Type;

template <int Length> constexpr SnapshotField<Length> initialSnapshotField(float value) {
    if constexpr (Length == 0) {
        return value;
    } else {
        std::array<float, Length> field{};
        for (float& element : field) {
            element = value;
        }
        return field;
    }
}

#define CLM_SNAPSHOT_FIELD(id, length, initial)                                                    \
    SnapshotField<length> id = initialSnapshotField<length>(initial);

struct LiveSnapshot {
#define CLM_DATAREF(id, name, length, section, initial) CLM_SNAPSHOT_FIELD(id, length, initial)
#include "simdata/managed_datarefs.inc"
#undef CLM_DATAREF
};

struct BaselineSnapshot {
#define CLM_DATAREF(id, name, length, section, initial)                                            \
    CLM_BASELINE_SELECT(section, CLM_SNAPSHOT_FIELD(id, length, initial), )
#include "simdata/managed_datarefs.inc"
#undef CLM_DATAREF
};

#undef CLM_SNAPSHOT_FIELD

extern LiveSnapshot liveSnapshot;
extern BaselineSnapshot baselineSnapshot;
// 1 once the baseline has been read; the reset writes nothing back while it is 0.
extern std::uint8_t baselineTaken;

static_assert(std::is_standard_layout_v<LiveSnapshot> &&
                  std::is_standard_layout_v<BaselineSnapshot>,
              "snapshot fields are reached by offset");
static_assert(sizeof(LiveSnapshot) == countSnapshotFloats(false) * sizeof(float),
              "LiveSnapshot holds exactly one float per scalar and array element");
static_assert(sizeof(BaselineSnapshot) == countSnapshotFloats(true) * sizeof(float),
              "BaselineSnapshot holds exactly one float per scalar and array element");

// Where each entry's field lies, by DatarefId, for code that works from the catalogue rather than
// by field name (the reset, the appliers' tables).
constexpr std::size_t notInBaseline = SIZE_MAX;

inline constexpr std::array<std::size_t, managedDatarefCount> liveSnapshotOffsets{{
#define CLM_DATAREF(id, name, length, section, initial) offsetof(LiveSnapshot, id),
#include "simdata/managed_datarefs.inc"
#undef CLM_DATAREF
}};

inline constexpr std::array<std::size_t, managedDatarefCount> baselineSnapshotOffsets{{
#define CLM_DATAREF(id, name, length, section, initial)                                            \
    CLM_BASELINE_SELECT(section, offsetof(BaselineSnapshot, id), notInBaseline),
#include "simdata/managed_datarefs.inc"
#undef CLM_DATAREF
}};

// The entry's live value: its float, or the first element of its array.
inline float* liveValues(DatarefId id) {
    return reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(&liveSnapshot) +
                                    liveSnapshotOffsets[datarefIndex(id)]);
}

// The entry's baseline value, or null for a read-only entry.
inline float* baselineValues(DatarefId id) {
    const std::size_t offset = baselineSnapshotOffsets[datarefIndex(id)];
    return offset == notInBaseline
               ? nullptr
               : reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(&baselineSnapshot) +
                                          offset);
}

// "sim/time/total_flight_time_sec" read now, 0 until its handle is resolved: the gate of the
// flight loops that wait for the flight to have run a few seconds.
float flightTimeSeconds();

// Enable-time flight loop: from the first frame with more than 3 s of flight, reads every managed
// dataref into liveSnapshot (the view's elevation above sea level held at 1.0 or more). Returns
// -1 (every frame).
float liveSnapshotFlightLoop(float elapsedSinceLastCall, float elapsedSinceLastFlightLoop,
                             int counter, void* refcon);

// Enable-time flight loop, registered only by the enable: on the first frame with more than 2 s
// of flight, reads the baseline and sets baselineTaken, then returns 0 (not called again until
// registered anew); -1 before.
float baselineSnapshotFlightLoop(float elapsedSinceLastCall, float elapsedSinceLastFlightLoop,
                                 int counter, void* refcon);
