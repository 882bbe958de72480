/*
 * Declares the catalogue of simulator datarefs the lifecycle reads through DatarefId, the
 * plug-in's own dataref handles, the live and baseline snapshots, and the helpers and flight loops
 * that fill them.
 */
#pragma once
// Stand-in for the engine's dataref plumbing, until it lands: the same names, for the few
// datarefs the lifecycle uses.

#include "XPLMDataAccess.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Each value indexes both the catalogue array and the name list in the source file, so a new id
// needs an entry in both and a larger managedDatarefCount.
enum class DatarefId : std::uint16_t {
    total_flight_time_sec,
    zulu_time_sec,
    use_system_time,
    framerate_period,
    terrain_fog_clip_scale,
};
// Must equal the number of enumerators, because catalogue and the lookup loop are sized by it.
constexpr std::size_t managedDatarefCount = 5;
constexpr std::size_t datarefIndex(DatarefId id) {
    return static_cast<std::size_t>(id);
}

// catalogue is filled by the lookup loop. The four own handles are null until they are registered,
// and null again after unregisterOwnDatarefs.
struct DatarefHandles {
    std::array<XPLMDataRef, managedDatarefCount> catalogue{};
    XPLMDataRef timer = nullptr;
    XPLMDataRef clm = nullptr;
    XPLMDataRef runningTime = nullptr;
    XPLMDataRef stoppingTime = nullptr;
};
extern DatarefHandles datarefHandles;

inline XPLMDataRef datarefHandle(DatarefId id) {
    return datarefHandles.catalogue[datarefIndex(id)];
}

struct LiveSnapshot {
    // Each field holds 1 until the live loop first reads it, and after a non-finite read it
    // becomes 1 again.
    float total_flight_time_sec = 1.0f;
    float zulu_time_sec = 1.0f;
    float use_system_time = 1.0f;
};
extern LiveSnapshot liveSnapshot;

struct BaselineSnapshot {
    float terrain_fog_clip_scale = 1.0f;
};
extern BaselineSnapshot baselineSnapshot;
extern std::uint8_t baselineTaken;

void readDataref(XPLMDataRef handle, float& value);
void writeDataref(XPLMDataRef handle, float value);
XPLMDataRef registerFloatDataref(const char* name, float initialValue);
void registerTimerDataref();
void unregisterOwnDatarefs();

float datarefLookupFlightLoop(float, float, int, void*);
float baselineSnapshotFlightLoop(float, float, int, void*);
float liveSnapshotFlightLoop(float, float, int, void*);
float stateDumpFlightLoop(float, float, int, void*);
