/*
 * Checks how plug-in reads and writes through the dataref API meet the host's catalogue. It covers
 * typed access by the types each dataref carries, rejected writes, precision kept by type and
 * array bounds. It also covers plug-in-owned datarefs served by callbacks, and faults injected
 * into the catalogue. The host keeps per-dataref counters and an optional write log fed by plug-in
 * API calls, and a host-side simhost::getValue does not count as a read.
 */
#include "host_fixture.h"

#include "XPLMDataAccess.h"
#include "XPLMProcessing.h"

#include <cmath>

namespace {

using DatarefAccess = HostTest;

// Records a test failure for a missing name but still returns the null handle.
XPLMDataRef find(const char* name) {
    XPLMDataRef ref = XPLMFindDataRef(name);
    EXPECT_NE(ref, nullptr) << name;
    return ref;
}

TEST_F(DatarefAccess, TypedReadsGiveZeroForATypeTheDatarefDoesNotCarry) {
    simhost::setValue("sim/time/zulu_time_sec", 1234.5);
    simhost::setValue("sim/time/use_system_time", 1);
    simhost::setValue("sim/flightmodel/position/latitude", 47.123456789);
    XPLMDataRef f = find("sim/time/zulu_time_sec");
    XPLMDataRef i = find("sim/time/use_system_time");
    XPLMDataRef d = find("sim/flightmodel/position/latitude");
    EXPECT_FLOAT_EQ(XPLMGetDataf(f), 1234.5f);
    // zulu_time_sec carries only Float, so int and double reads give 0 rather than a converted
    // value.
    EXPECT_EQ(XPLMGetDatai(f), 0);
    EXPECT_EQ(XPLMGetDatad(f), 0.0);
    EXPECT_EQ(XPLMGetDatai(i), 1);
    EXPECT_EQ(XPLMGetDataf(i), 0.0f);
    // A double also reads as a float.
    EXPECT_DOUBLE_EQ(XPLMGetDatad(d), 47.123456789);
    EXPECT_FLOAT_EQ(XPLMGetDataf(d), 47.123456789f);
    // A null handle reads as type Unknown and value 0.
    EXPECT_EQ(XPLMGetDataRefTypes(nullptr), xplmType_Unknown);
    EXPECT_EQ(XPLMGetDatai(nullptr), 0);
    EXPECT_EQ(XPLMFindDataRef("sim/no/such/dataref"), nullptr);
}

TEST_F(DatarefAccess, WritesOfTheWrongTypeOrToReadOnlyDatarefsAreIgnoredAndCounted) {
    XPLMDataRef f = find("sim/private/controls/water/gloss");
    XPLMDataRef readOnly = find("sim/time/framerate_period");
    XPLMDataRef i = find("sim/time/use_system_time");
    // Three rejected writes: an int to a float, a float to a read-only dataref, and a float to an
    // int.
    XPLMSetDatai(f, 7);
    XPLMSetDataf(readOnly, 0.5f);
    XPLMSetDataf(i, 1.0f);
    EXPECT_EQ(XPLMCanWriteDataRef(readOnly), 0);
    EXPECT_FLOAT_EQ(XPLMGetDataf(f), 0.5f);
    // The read-only frame period stays at 1/30 s.
    EXPECT_FLOAT_EQ(XPLMGetDataf(readOnly), 1.0f / 30.0f);
    EXPECT_EQ(XPLMGetDatai(i), 0);
    // Only the int write counts as ignored for gloss, and the write to the read-only dataref is
    // not counted as a write.
    EXPECT_EQ(simhost::counters("sim/private/controls/water/gloss").ignoredWrites, 1u);
    EXPECT_EQ(simhost::counters("sim/time/framerate_period").writes, 0u);

    XPLMSetDataf(f, 0.75f);
    XPLMSetDatai(i, 1);
    EXPECT_FLOAT_EQ(XPLMGetDataf(f), 0.75f);
    EXPECT_EQ(XPLMGetDatai(i), 1);
    const auto c = simhost::counters("sim/private/controls/water/gloss");
    EXPECT_EQ(c.writes, 1u);
    // Two plug-in reads of gloss so far, from the two XPLMGetDataf calls.
    EXPECT_EQ(c.reads, 2u);
    EXPECT_TRUE(c.found);
    // Host-side reads are not the plug-in's.
    EXPECT_DOUBLE_EQ(simhost::getValue("sim/private/controls/water/gloss"), 0.75);
    EXPECT_EQ(simhost::counters("sim/private/controls/water/gloss").reads, 2u);
}

TEST_F(DatarefAccess, ValuesKeepTheDatarefsOwnPrecision) {
    simhost::setValue("sim/weather/region/change_mode", 2.9);
    // Int datarefs truncate, so 2.9 becomes 2; float datarefs keep 0.1 as the nearest float, and
    // double datarefs keep it exactly.
    EXPECT_EQ(simhost::getValue("sim/weather/region/change_mode"), 2.0);
    simhost::setValue("sim/private/controls/water/gloss", 0.1);
    EXPECT_EQ(simhost::getValue("sim/private/controls/water/gloss"), static_cast<double>(0.1f));
    simhost::setValue("sim/flightmodel/position/latitude", 0.1);
    EXPECT_EQ(simhost::getValue("sim/flightmodel/position/latitude"), 0.1);
}

TEST_F(DatarefAccess, ArrayReadsAndWritesStayInsideTheArray) {
    XPLMDataRef clouds = find("sim/weather/region/cloud_base_msl_m"); // 3 elements
    simhost::setArray("sim/weather/region/cloud_base_msl_m", {100, 200, 300});
    // A null buffer returns the element count, 3.
    EXPECT_EQ(XPLMGetDatavf(clouds, nullptr, 0, 0), 3);
    struct Case {
        int offset, max, count;
        float first;
    };
    // Each case gives offset, max, the elements returned and the first element written. Offset 1
    // with max 8 copies the two remaining elements. An offset at or past the end, a negative
    // offset or a max of 0 returns 0 and leaves the buffer at -1.
    const Case cases[] = {{0, 3, 3, 100}, {0, 8, 3, 100}, {1, 8, 2, 200}, {2, 1, 1, 300},
                          {3, 1, 0, -1},  {-1, 2, 0, -1}, {0, 0, 0, -1}};
    for (const auto& c : cases) {
        float out[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
        EXPECT_EQ(XPLMGetDatavf(clouds, out, c.offset, c.max), c.count) << c.offset << "," << c.max;
        EXPECT_EQ(out[0], c.first) << c.offset << "," << c.max;
    }
    float in[4] = {7, 8, 9, 10};
    // Writing four values from offset 1 stores only the two that fit, and 9 and 10 are dropped.
    XPLMSetDatavf(clouds, in, 1, 4);
    EXPECT_EQ(simhost::getArray("sim/weather/region/cloud_base_msl_m"),
              (std::vector<double>{100, 7, 8}));
    // A float array is not an int array.
    int ints[3] = {1, 2, 3};
    XPLMSetDatavi(clouds, ints, 0, 3);
    // The wrong-typed XPLMGetDatavi returns 0 and, like the length query, is not counted, so the
    // seven case reads make up all 7.
    EXPECT_EQ(XPLMGetDatavi(clouds, ints, 0, 3), 0);
    EXPECT_EQ(simhost::getArray("sim/weather/region/cloud_base_msl_m")[0], 100);
    // The length query is not a read.
    EXPECT_EQ(simhost::counters("sim/weather/region/cloud_base_msl_m").reads, 7u);
}

// Backing value for test/own, changed only through getOwn and setOwn.
float ownValue = 0;
float getOwn(void*) {
    return ownValue;
}
void setOwn(void*, float v) {
    ownValue = v;
}

TEST_F(DatarefAccess, OwnDatarefsGoThroughTheirAccessors) {
    ownValue = 3;
    // Registers only the float getter and setter, with every other accessor null; the 1 marks the
    // dataref writable.
    XPLMDataRef own = XPLMRegisterDataAccessor(
        "test/own", xplmType_Float, 1, nullptr, nullptr, getOwn, setOwn, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(XPLMFindDataRef("test/own"), own);
    EXPECT_EQ(XPLMGetDataRefTypes(own), xplmType_Float);
    EXPECT_EQ(XPLMCanWriteDataRef(own), 1);
    XPLMSetDataf(own, 42.5f);
    EXPECT_EQ(ownValue, 42.5f);
    EXPECT_EQ(XPLMGetDataf(own), 42.5f);
    // Host-side reads and writes go through the same callbacks, so setValue with 1.25 lands in
    // ownValue.
    EXPECT_EQ(simhost::getValue("test/own"), 42.5);
    simhost::setValue("test/own", 1.25);
    EXPECT_EQ(ownValue, 1.25f);
    EXPECT_EQ(simhost::ownDatarefs(), std::vector<std::string>{"test/own"});

    // A name already published is refused, a catalogue name too.
    EXPECT_EQ(XPLMRegisterDataAccessor("test/own", xplmType_Float, 1, nullptr, nullptr, getOwn,
                                       setOwn, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr),
              nullptr);
    // Catalogue names are refused as well as names already registered.
    EXPECT_EQ(XPLMRegisterDataAccessor("sim/time/zulu_time_sec", xplmType_Float, 1, nullptr,
                                       nullptr, getOwn, setOwn, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              nullptr);

    XPLMUnregisterDataAccessor(own);
    EXPECT_EQ(XPLMFindDataRef("test/own"), nullptr);
    // After unregistering, the handle is no longer good and the name is no longer found.
    EXPECT_EQ(XPLMIsDataRefGood(own), 0);
    XPLMSetDataf(own, 9.0f); // the stale handle is harmless
    EXPECT_EQ(ownValue, 1.25f);
}

TEST_F(DatarefAccess, FaultInjectionRetypesShortensAndRemoves) {
    XPLMDataRef gloss = find("sim/private/controls/water/gloss");
    // 3 combines the Int and Float type bits, and the handle obtained earlier sees the new types.
    simhost::redefineDataref("sim/private/controls/water/gloss", 3, true, 0);
    EXPECT_EQ(XPLMGetDataRefTypes(gloss), 3);
    // Shortening the array to 2 elements changes the answer of the length query.
    simhost::redefineDataref("sim/weather/region/cloud_base_msl_m", xplmType_FloatArray, true, 2);
    EXPECT_EQ(XPLMGetDatavf(XPLMFindDataRef("sim/weather/region/cloud_base_msl_m"), nullptr, 0, 0),
              2);
    simhost::removeDataref("sim/private/controls/water/gloss");
    EXPECT_EQ(XPLMFindDataRef("sim/private/controls/water/gloss"), nullptr);
    EXPECT_EQ(XPLMIsDataRefGood(gloss), 0);
    // A reset brings the catalogue back, and the old handle works again.
    simhost::reset();
    EXPECT_EQ(XPLMIsDataRefGood(gloss), 1);
    EXPECT_EQ(XPLMGetDataRefTypes(gloss), xplmType_Float);
}

TEST_F(DatarefAccess, TheWriteLogRecordsFrameNameAndValues) {
    // Writes are logged only once the log is enabled.
    simhost::enableWriteLog(true);
    XPLMDataRef gloss = find("sim/private/controls/water/gloss");
    simhost::runFrames(2);
    XPLMSetDataf(gloss, 0.25f);
    const auto log = simhost::writeLog();
    ASSERT_EQ(log.size(), 1u);
    // The write made after two frames is stamped with frame 2, and its scalar value is stored as a
    // one-element list.
    EXPECT_EQ(log[0].frame, 2);
    EXPECT_EQ(log[0].name, "sim/private/controls/water/gloss");
    EXPECT_EQ(log[0].values, std::vector<double>{0.25});
}

} // namespace
