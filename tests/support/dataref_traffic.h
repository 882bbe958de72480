#pragma once
// What one frame reads and writes, per dataref, and the same traffic made again as plain host
// calls: the bare cost that the benchmarks set beside the plug-in's frame.

#include "XPLMDataAccess.h"

#include <cstdint>
#include <functional>
#include <vector>

struct DatarefTraffic {
    XPLMDataRef handle;
    XPLMDataTypeID types;
    int length;
    std::uint64_t reads;
    std::uint64_t writes;
};

// Runs frame once with the host's counters cleared and keeps every dataref it touched.
std::vector<DatarefTraffic> recordDatarefTraffic(const std::function<void()>& frame);

// Makes the recorded reads and writes straight through the host.
void replayDatarefTraffic(const std::vector<DatarefTraffic>& traffic);

std::uint64_t totalReads(const std::vector<DatarefTraffic>& traffic);
std::uint64_t totalWrites(const std::vector<DatarefTraffic>& traffic);
