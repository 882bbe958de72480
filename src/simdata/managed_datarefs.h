#pragma once
// The managed dataref catalogue: the simulator datarefs the engine resolves at start, reads every
// frame and, for all but the read-only ones, writes and restores. One table
// (simdata/managed_datarefs.inc) generates the ids, the descriptors, the handle table and both
// snapshots.

#include <array>
#include <cstddef>
#include <cstdint>

// Which part of the engine writes a dataref. ReadOnly ones are only read; all others are also
// kept in BaselineSnapshot and written back by the reset.
enum class DatarefSection : std::uint8_t {
    ReadOnly,
    RegionWeather,       // live weather, cloud presets
    Atmosphere,          // atmosphere applier
    AtmosphereAndLights, // the exposure pair both appliers share
    Clouds,              // clouds applier
    ResetOnly,           // written only by the reset
    Lights,              // lights applier
    Shadows,             // shadows applier
    Water                // water applier
};

// Expands to its first argument for a section kept in the baseline, else to its second.
#define CLM_BASELINE_SELECT(section, kept, notKept) CLM_BASELINE_SELECT_##section(kept, notKept)
#define CLM_BASELINE_SELECT_ReadOnly(kept, notKept) notKept
#define CLM_BASELINE_SELECT_RegionWeather(kept, notKept) kept
#define CLM_BASELINE_SELECT_Atmosphere(kept, notKept) kept
#define CLM_BASELINE_SELECT_AtmosphereAndLights(kept, notKept) kept
#define CLM_BASELINE_SELECT_Clouds(kept, notKept) kept
#define CLM_BASELINE_SELECT_ResetOnly(kept, notKept) kept
#define CLM_BASELINE_SELECT_Lights(kept, notKept) kept
#define CLM_BASELINE_SELECT_Shadows(kept, notKept) kept
#define CLM_BASELINE_SELECT_Water(kept, notKept) kept

// One id per catalogue entry, in table order; also the index into the handle table.
enum class DatarefId : std::uint16_t {
#define CLM_DATAREF(id, name, length, section, initial) id,
#include "simdata/managed_datarefs.inc"
#undef CLM_DATAREF
};

struct ManagedDataref {
    const char* name; // the simulator's own name
    int length;       // 0 for a scalar, else the array's element count
    DatarefSection section;
    float initial; // the snapshot fields' value at load
};

inline constexpr std::array managedDatarefs{
#define CLM_DATAREF(id, name, length, section, initial)                                            \
    ManagedDataref{name, length, DatarefSection::section, initial},
#include "simdata/managed_datarefs.inc"
#undef CLM_DATAREF
};

constexpr std::size_t managedDatarefCount = managedDatarefs.size();

constexpr std::size_t datarefIndex(DatarefId id) {
    return static_cast<std::size_t>(id);
}

constexpr const ManagedDataref& managedDataref(DatarefId id) {
    return managedDatarefs[datarefIndex(id)];
}

constexpr bool inBaseline(DatarefSection section) {
    return section != DatarefSection::ReadOnly;
}

// Catalogue entries matching a filter: -1 either, 0 scalars only, 1 arrays only.
constexpr std::size_t countManagedDatarefs(bool baselineOnly, int arrays) {
    std::size_t count = 0;
    for (const ManagedDataref& entry : managedDatarefs) {
        const bool isArray = entry.length != 0;
        if ((!baselineOnly || inBaseline(entry.section)) &&
            (arrays < 0 || isArray == (arrays == 1))) {
            ++count;
        }
    }
    return count;
}

// Floats a snapshot needs: one per scalar, one per array element.
constexpr std::size_t countSnapshotFloats(bool baselineOnly) {
    std::size_t count = 0;
    for (const ManagedDataref& entry : managedDatarefs) {
        if (!baselineOnly || inBaseline(entry.section)) {
            count += entry.length == 0 ? 1 : static_cast<std::size_t>(entry.length);
        }
    }
    return count;
}

constexpr bool arrayLengthsAreLayersOrLevels() {
    for (const ManagedDataref& entry : managedDatarefs) {
        if (entry.length != 0 && entry.length != 3 && entry.length != 13) {
            return false;
        }
    }
    return true;
}

static_assert(managedDatarefCount == 210, "the catalogue manages 210 datarefs");
static_assert(countManagedDatarefs(false, 0) == 185 && countManagedDatarefs(false, 1) == 25,
              "185 scalars and 25 arrays");
static_assert(countManagedDatarefs(true, -1) == 170, "170 datarefs are written and restored");
static_assert(countManagedDatarefs(true, 0) == 157 && countManagedDatarefs(true, 1) == 13,
              "the baseline holds 157 scalars and 13 arrays");
static_assert(arrayLengthsAreLayersOrLevels(), "arrays hold 3 cloud layers or 13 weather levels");
