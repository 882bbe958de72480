/*
 * Records which datarefs one frame touched and how often, then makes that same traffic again as
 * direct host calls. recordDatarefTraffic clears the host's counters, runs the frame and keeps a
 * handle, type bits and array length for each touched name. replayDatarefTraffic repeats each
 * recorded read and write through the matching accessor. The two totals sum the recorded counts.
 */
#include "support/dataref_traffic.h"

#include "simhost.h"

#include <string>

std::vector<DatarefTraffic> recordDatarefTraffic(const std::function<void()>& frame) {
    // The candidates are the plug-in's own datarefs followed by every built-in one; only those the
    // frame touched survive the filter below.
    std::vector<std::string> names = simhost::ownDatarefs();
    for (const simhost::CatalogueEntry& entry : simhost::builtInCatalogue()) {
        names.push_back(entry.name);
    }
    // Clearing first makes the counts read below belong to this one frame alone.
    simhost::clearCounters();
    frame();
    std::vector<DatarefTraffic> traffic;
    for (const std::string& name : names) {
        const simhost::DatarefCounters counted = simhost::counters(name);
        // A dataref with no reads and no writes is left out, so the replay makes no calls for it.
        if (counted.reads + counted.writes == 0) {
            continue;
        }
        XPLMDataRef handle = XPLMFindDataRef(name.c_str());
        const XPLMDataTypeID types = XPLMGetDataRefTypes(handle);
        // With a null buffer XPLMGetDatavf reports the array's size; a scalar dataref keeps a
        // length of 0.
        const int length = (types & (xplmType_FloatArray | xplmType_IntArray))
                               ? XPLMGetDatavf(handle, nullptr, 0, 0)
                               : 0;
        traffic.push_back({handle, types, length, counted.reads, counted.writes});
    }
    return traffic;
}

void replayDatarefTraffic(const std::vector<DatarefTraffic>& traffic) {
    // One buffer of each kind is reused across all datarefs, zeros before any read: each write
    // sends back whatever the last read of that kind left there.
    float floats[13] = {};
    int ints[13] = {};
    for (const DatarefTraffic& t : traffic) {
        for (std::uint64_t i = 0; i < t.reads; ++i) {
            // The type bits are tested in this order, so a dataref offering several types is
            // replayed through float array first, then int array, float and double; anything else
            // goes through the int accessor.
            if (t.types & xplmType_FloatArray) {
                XPLMGetDatavf(t.handle, floats, 0, t.length);
            } else if (t.types & xplmType_IntArray) {
                XPLMGetDatavi(t.handle, ints, 0, t.length);
            } else if (t.types & xplmType_Float) {
                floats[0] = XPLMGetDataf(t.handle);
            } else if (t.types & xplmType_Double) {
                floats[0] = static_cast<float>(XPLMGetDatad(t.handle));
            } else {
                ints[0] = XPLMGetDatai(t.handle);
            }
        }
        for (std::uint64_t i = 0; i < t.writes; ++i) {
            if (t.types & xplmType_FloatArray) {
                XPLMSetDatavf(t.handle, floats, 0, t.length);
            } else if (t.types & xplmType_IntArray) {
                XPLMSetDatavi(t.handle, ints, 0, t.length);
            } else if (t.types & xplmType_Float) {
                XPLMSetDataf(t.handle, floats[0]);
            } else if (t.types & xplmType_Double) {
                // The double setter is given the float buffer's first value, widened.
                XPLMSetDatad(t.handle, floats[0]);
            } else {
                XPLMSetDatai(t.handle, ints[0]);
            }
        }
    }
}

// Sums the recorded reads over all datarefs; an empty record gives 0.
std::uint64_t totalReads(const std::vector<DatarefTraffic>& traffic) {
    std::uint64_t reads = 0;
    for (const DatarefTraffic& t : traffic) {
        reads += t.reads;
    }
    return reads;
}

std::uint64_t totalWrites(const std::vector<DatarefTraffic>& traffic) {
    std::uint64_t writes = 0;
    for (const DatarefTraffic& t : traffic) {
        writes += t.writes;
    }
    return writes;
}
