/*
 * Fills the live and baseline snapshot structs from the simulator, walking the catalogue by index
 * and writing each entry through its byte offset into the struct. Both flight loops read the
 * flight time first and wait until it passes their threshold. The live loop then rereads every
 * entry each frame. The baseline loop reads only the entries that have a baseline field, sets
 * baselineTaken and returns 0, so it is not called again.
 */
#include "simdata/snapshots.h"

#include "core/core.h"
#include "simdata/dataref_access.h"
#include "simdata/dataref_handles.h"

LiveSnapshot liveSnapshot;
BaselineSnapshot baselineSnapshot;
std::uint8_t baselineTaken = 0;

namespace {

// A length of 0 marks a scalar, read into one float; any other length fills that many consecutive
// floats starting at field.
void readEntry(std::size_t index, float* field) {
    const int length = managedDatarefs[index].length;
    if (length == 0) {
        readDataref(datarefHandles.catalogue[index], *field);
    } else {
        readDatarefArray(datarefHandles.catalogue[index], field, length);
    }
}

} // namespace

float flightTimeSeconds() {
    float seconds = 0.0f;
    readDataref(datarefHandle(DatarefId::total_flight_time_sec), seconds);
    return seconds;
}

float liveSnapshotFlightLoop(float, float, int, void*) {
    if (flightTimeSeconds() <= 3.0f) {
        return -1.0f;
    }
    CLM_TRACE("CLM0060S");
    unsigned char* base = reinterpret_cast<unsigned char*>(&liveSnapshot);
    for (std::size_t i = 0; i < managedDatarefCount; ++i) {
        readEntry(i, reinterpret_cast<float*>(base + liveSnapshotOffsets[i]));
    }
    if (liveSnapshot.view_elevation_msl_mtrs <= 1.0f) {
        liveSnapshot.view_elevation_msl_mtrs = 1.0f;
    }
    CLM_TRACE("CLM0060E");
    return -1.0f;
}

float baselineSnapshotFlightLoop(float, float, int, void*) {
    if (flightTimeSeconds() <= 2.0f) {
        return -1.0f;
    }
    CLM_TRACE("CLM0059S");
    unsigned char* base = reinterpret_cast<unsigned char*>(&baselineSnapshot);
    for (std::size_t i = 0; i < managedDatarefCount; ++i) {
        if (baselineSnapshotOffsets[i] != notInBaseline) {
            readEntry(i, reinterpret_cast<float*>(base + baselineSnapshotOffsets[i]));
        }
    }
    baselineTaken = 1;
    CLM_TRACE("CLM0059E");
    return 0.0f;
}
