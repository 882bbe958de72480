/*
 * Keeps the dataref handles and snapshots the lifecycle reads, plus typed read and write helpers
 * that accept int, float or double datarefs. It also owns the plug-in's own float datarefs, each
 * backed by a heap float that lives until unregisterOwnDatarefs. The lookup loop registers three
 * of those datarefs and finds the catalogue handles in one run. The baseline loop reads once after
 * 2 seconds of flight, and the live loop refreshes every frame after 3 seconds.
 */
#include "plugin/standin/engine_plumbing.h"

#include "core/core.h"
#include "settings/settings.h"

#include <cmath>
#include <vector>

DatarefHandles datarefHandles;
LiveSnapshot liveSnapshot;
BaselineSnapshot baselineSnapshot;
std::uint8_t baselineTaken = 0;

namespace {

// Pairs a registered handle with the heap float it reads and writes, so both are released
// together.
struct OwnDataref {
    XPLMDataRef handle;
    float* backing;
};
std::vector<OwnDataref> ownDatarefs;

// The refcon is the backing float given at registration, used for both reads and writes.
float getFloat(void* refcon) {
    return *static_cast<float*>(refcon);
}
void setFloat(void* refcon, float value) {
    *static_cast<float*>(refcon) = value;
}

// Returns 0 while the flight-time handle has not been found, because the read leaves the value
// untouched.
float flightTime() {
    float seconds = 0.0f;
    readDataref(datarefHandle(DatarefId::total_flight_time_sec), seconds);
    return seconds;
}

// Indexed by DatarefId, so this order must match the enum; the lookup loop reads
// managedDatarefCount entries.
constexpr const char* catalogueNames[] = {
    "sim/time/total_flight_time_sec",
    "sim/time/zulu_time_sec",
    "sim/time/use_system_time",
    "sim/time/framerate_period",
    "sim/private/controls/terrain/fog_clip_scale",
};

} // namespace

void readDataref(XPLMDataRef handle, float& value) {
    // A non-finite current value is replaced with 1 without a read, so the following call reads
    // the dataref again.
    if (!std::isfinite(value)) {
        value = 1.0f;
        return;
    }
    // A missing or invalid handle leaves the value unchanged.
    if (handle == nullptr || !XPLMIsDataRefGood(handle)) {
        return;
    }
    switch (XPLMGetDataRefTypes(handle)) {
    case xplmType_Int:
        value = static_cast<float>(XPLMGetDatai(handle));
        break;
    case xplmType_Float:
        value = XPLMGetDataf(handle);
        break;
    // A dataref offering both float and double is read as a double; any other type mix leaves the
    // value as it was.
    case xplmType_Float | xplmType_Double:
        value = static_cast<float>(XPLMGetDatad(handle));
        break;
    default:
        break;
    }
}

void writeDataref(XPLMDataRef handle, float value) {
    // Non-finite values, missing handles and read-only datarefs are skipped without notice.
    if (!std::isfinite(value) || handle == nullptr || !XPLMIsDataRefGood(handle) ||
        !XPLMCanWriteDataRef(handle)) {
        return;
    }
    switch (XPLMGetDataRefTypes(handle)) {
    case xplmType_Int:
        // Truncates toward zero, so 2.9 becomes 2 and -2.9 becomes -2.
        XPLMSetDatai(handle, static_cast<int>(value));
        break;
    case xplmType_Float:
        XPLMSetDataf(handle, value);
        break;
    case xplmType_Float | xplmType_Double:
        XPLMSetDatad(handle, value);
        break;
    default:
        break;
    }
}

XPLMDataRef registerFloatDataref(const char* name, float initialValue) {
    // Allocated here and freed only in unregisterOwnDatarefs; its address is the refcon for both
    // accessors.
    float* backing = new float(initialValue);
    XPLMDataRef handle = XPLMRegisterDataAccessor(
        name, xplmType_Float, 1, nullptr, nullptr, getFloat, setFloat, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, nullptr, backing, backing);
    ownDatarefs.push_back({handle, backing});
    return handle;
}

void registerTimerDataref() {
    // Registers only when the handle is null, which after unregisterOwnDatarefs allows a fresh
    // registration.
    if (!datarefHandles.timer) {
        datarefHandles.timer = registerFloatDataref("cirelumo/timer", 0.0f);
    }
}

void unregisterOwnDatarefs() {
    for (const OwnDataref& own : ownDatarefs) {
        XPLMUnregisterDataAccessor(own.handle);
        delete own.backing;
    }
    ownDatarefs.clear();
    datarefHandles.timer = datarefHandles.clm = nullptr;
    datarefHandles.runningTime = datarefHandles.stoppingTime = nullptr;
}

// Returning 0 ends the calls after this run; the loop runs again only if it is registered again.
float datarefLookupFlightLoop(float, float, int, void*) {
    datarefHandles.clm = registerFloatDataref("cirelumo/clm", 0.0f);
    datarefHandles.runningTime = registerFloatDataref("cirelumo/running_time", 0.0f);
    datarefHandles.stoppingTime = registerFloatDataref("cirelumo/stopping_time", 0.0f);
    for (std::size_t i = 0; i < managedDatarefCount; ++i) {
        datarefHandles.catalogue[i] = XPLMFindDataRef(catalogueNames[i]);
    }
    return 0.0f;
}

float baselineSnapshotFlightLoop(float, float, int, void*) {
    // Waits past 2 seconds of flight time, then reads the baseline once, sets baselineTaken and
    // stops by returning 0.
    if (flightTime() <= 2.0f) {
        return -1.0f;
    }
    readDataref(datarefHandle(DatarefId::terrain_fog_clip_scale),
                baselineSnapshot.terrain_fog_clip_scale);
    baselineTaken = 1;
    return 0.0f;
}

float liveSnapshotFlightLoop(float, float, int, void*) {
    if (flightTime() <= 3.0f) {
        return -1.0f;
    }
    readDataref(datarefHandle(DatarefId::total_flight_time_sec),
                liveSnapshot.total_flight_time_sec);
    readDataref(datarefHandle(DatarefId::use_system_time), liveSnapshot.use_system_time);
    readDataref(datarefHandle(DatarefId::zulu_time_sec), liveSnapshot.zulu_time_sec);
    return -1.0f;
}

float stateDumpFlightLoop(float, float, int, void*) {
    // Writes a dump every frame after 2 seconds of flight while the debugger setting is on.
    if (flightTime() > 2.0f && settingsValues.enableTheDebugger) {
        writeStateDump("");
    }
    return -1.0f;
}
