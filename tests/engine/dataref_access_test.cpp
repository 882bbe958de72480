// The guarded dataref access: exact type bit sets, non-finite values, null and bad handles,
// writability, and the element count of array transfers.

#include "engine_fixture.h"

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using DatarefAccessLayer = EngineTest;

// Non-finite floats are the inputs the access layer guards against; they go into the caller's
// float or buffer in the tables below.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr const char* scalarName = "test/scalar";
constexpr const char* arrayName = "test/array";

// Redefines the one scalar name with length 0, sets its host value and only then looks it up, so
// the handle always matches the type bits and writability of the current case.
XPLMDataRef defineScalar(int types, bool writable, double value) {
    simhost::redefineDataref(scalarName, types, writable, 0);
    simhost::setValue(scalarName, value);
    return XPLMFindDataRef(scalarName);
}

// The array is always writable, and its host length is the vector's size, so the element count of
// a transfer can be set per case through the host length alone.
XPLMDataRef defineArray(int types, const std::vector<double>& values) {
    simhost::redefineDataref(arrayName, types, true, static_cast<int>(values.size()));
    simhost::setArray(arrayName, values);
    return XPLMFindDataRef(arrayName);
}

// The accepted scalar type sets are 1 (int), 2 (float) and 6 (float and double); 3, 4 and the
// array bit 8 are refused outright, not narrowed to one of their bits.
TEST_F(DatarefAccessLayer, ScalarReadsAndWritesFollowTheExactTypeBitSet) {
    enum Op { Read, Write };
    struct Case {
        const char* what;
        int types;
        bool writable;
        double hostBefore;
        Op op;
        float value; // the caller's float: read into, or written
        // valueAfter is the caller's float after the call: on a read it is what came back, on a
        // write it is unchanged. hostAfter is the host's double, compared exactly.
        float valueAfter;
        double hostAfter;
    };
    // Worked numbers: 2.9f into an int truncates toward zero to 2, -2.9f gives -2, and 1e10f
    // saturates at INT_MAX. Type 6 returns the double 47.458056789 rounded to the nearest float. A
    // float written to type 6 arrives as 0.1f widened, not as the double 0.1.
    const Case cases[] = {
        {"int is read as float", 1, true, 7, Read, 0.5f, 7.0f, 7},
        {"float is read", 2, true, 0.25, Read, 0.5f, 0.25f, 0.25},
        {"float and double is read as double, rounded", 6, true, 47.458056789, Read, 0.5f,
         47.458056789f, 47.458056789},
        {"int and float (3) is not read", 3, true, 7, Read, 0.5f, 0.5f, 7},
        {"double alone (4) is not read", 4, true, 7, Read, 0.5f, 0.5f, 7},
        {"a float array is not read as a scalar", 8, true, 7, Read, 0.5f, 0.5f, 7},
        {"NaN in the caller's float becomes 1.0, nothing read", 2, true, 0.25, Read, nan, 1.0f,
         0.25},
        {"infinity in the caller's float becomes 1.0", 2, true, 0.25, Read, -inf, 1.0f, 0.25},
        {"2.9 written to an int is 2", 1, true, 7, Write, 2.9f, 2.9f, 2},
        {"-2.9 written to an int is -2", 1, true, 7, Write, -2.9f, -2.9f, -2},
        {"an int beyond the int range is held at its end", 1, true, 7, Write, 1e10f, 1e10f,
         INT_MAX},
        {"float is written", 2, true, 7, Write, 0.1f, 0.1f, 0.1f},
        {"float and double is written widened", 6, true, 7, Write, 0.1f, 0.1f,
         static_cast<double>(0.1f)},
        {"int and float (3) is not written", 3, true, 7, Write, 2.0f, 2.0f, 7},
        {"double alone (4) is not written", 4, true, 7, Write, 2.0f, 2.0f, 7},
        {"infinity is not written", 2, true, 7, Write, inf, inf, 7},
        {"read-only is not written", 2, false, 7, Write, 2.0f, 2.0f, 7},
    };
    // Each case redefines the dataref, so no value or type set carries over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XPLMDataRef handle = defineScalar(c.types, c.writable, c.hostBefore);
        // ASSERT stops here rather than passing a null handle on and testing the null path by
        // accident.
        ASSERT_NE(handle, nullptr);
        float value = c.value;
        if (c.op == Read) {
            readDataref(handle, value);
        } else {
            writeDataref(handle, value);
        }
        EXPECT_EQ(value, c.valueAfter);
        // For the "float is written" case the host holds the float 0.1f widened to a double, so
        // hostAfter is converted the same way.
        EXPECT_EQ(simhost::getValue(scalarName), c.hostAfter);
    }
}

// A NaN write never reaches the host. A read into a NaN float only resets that float to 1.0 and
// skips the host. Once the float is finite again, the next read goes through and returns 0.25.
TEST_F(DatarefAccessLayer, NaNWriteLeavesTheDatarefAndTheNextReadAfterNaNWorks) {
    XPLMDataRef handle = defineScalar(2, true, 0.25);
    writeDataref(handle, nan);
    EXPECT_EQ(simhost::counters(scalarName).writes, 0u);
    float value = nan;
    readDataref(handle, value);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(simhost::counters(scalarName).reads, 0u);
    readDataref(handle, value);
    EXPECT_EQ(value, 0.25f);
}

// Both handles are found before their datarefs are removed, so scalar and array then stand for
// vanished handles next to the null one. Reads must leave the caller's values untouched, and no
// write may reach the host.
TEST_F(DatarefAccessLayer, NullAndVanishedHandlesDoNothing) {
    XPLMDataRef scalar = defineScalar(2, true, 0.25);
    XPLMDataRef array = defineArray(8, {1, 2, 3});
    simhost::removeDataref(scalarName);
    simhost::removeDataref(arrayName);
    for (XPLMDataRef handle : {XPLMDataRef(nullptr), scalar}) {
        float value = 0.5f;
        readDataref(handle, value);
        EXPECT_EQ(value, 0.5f);
        writeDataref(handle, 2.0f);
    }
    for (XPLMDataRef handle : {XPLMDataRef(nullptr), array}) {
        float buffer[3] = {5, 6, 7};
        readDatarefArray(handle, buffer, 3);
        EXPECT_EQ(std::vector<float>(buffer, buffer + 3), (std::vector<float>{5, 6, 7}));
        writeDatarefArray(handle, buffer, 3);
    }
    // The write counters of both names are summed, so one zero check covers every scalar and array
    // write above.
    EXPECT_EQ(simhost::counters(scalarName).writes + simhost::counters(arrayName).writes, 0u);
}

// The count moved is the smaller of host length and buffer capacity. Examples: capacity 2 over a
// length-3 array moves 2 elements, and length 2 under capacity 3 leaves the third buffer element
// (inf) as it was. Type 24 (both array bits) is refused.
TEST_F(DatarefAccessLayer, ArrayTransfersCountTheSmallerOfLengthAndCapacity) {
    enum Op { Read, Write };
    struct Case {
        const char* what;
        int types;
        std::vector<double> hostBefore;
        Op op;
        std::vector<float> buffer; // its size is the capacity passed
        std::vector<float> bufferAfter;
        std::vector<double> hostAfter;
    };
    // forty holds -20 to 19, whole numbers that floats hold exactly, so the 40-element int array
    // compares exactly after the float conversion either way.
    std::vector<double> forty(40);
    std::vector<float> fortyRead(40);
    for (int i = 0; i < 40; ++i) {
        forty[i] = i - 20;
        fortyRead[i] = static_cast<float>(i - 20);
    }
    // clang-format off
    const Case cases[] = {
        {"a float array read into zeros takes every element",
         8, {0.5, -2, 3e4}, Read, {0, 0, 0}, {0.5f, -2, 3e4f}, {0.5, -2, 3e4}},
        {"an int array reads as floats",
         16, {1, 2, 3}, Read, {0, 0, 0}, {1, 2, 3}, {1, 2, 3}},
        {"a longer int array passes in pieces",
         16, forty, Read, std::vector<float>(40), fortyRead, forty},
        {"a short capacity reads only that many",
         8, {4, 5, 6}, Read, {0, 0}, {4, 5}, {4, 5, 6}},
        {"a shorter array leaves the rest of the buffer alone",
         8, {4, 5}, Read, {0, nan, inf}, {4, 5, inf}, {4, 5}},
        {"int and float array bits (24) are not read",
         24, {4, 5, 6}, Read, {0, 7, 0}, {0, 7, 0}, {4, 5, 6}},
        {"a float array is written",
         8, {0, 0, 0}, Write, {0.5f, 0, -3}, {0.5f, 0, -3}, {0.5, 0, -3}},
        {"a NaN element is written as 1.0 and left so",
         8, {0, 0, 0}, Write, {0.5f, nan, -inf}, {0.5f, 1, 1}, {0.5, 1, 1}},
        {"an int array gets truncated elements",
         16, {0, 0, 0}, Write, {1.7f, 2.2f, -3.9f}, {1.7f, 2.2f, -3.9f}, {1, 2, -3}},
        {"a short capacity writes only that many",
         8, {4, 5, 6}, Write, {7, 8}, {7, 8}, {7, 8, 6}},
        {"a shorter array takes only its length",
         8, {4, 5}, Write, {7, 8, nan}, {7, 8, nan}, {7, 8}},
        {"a longer int array is written in pieces",
         16, std::vector<double>(40), Write, fortyRead, fortyRead, forty},
        {"int and float array bits (24) are not written",
         24, {4, 5, 6}, Write, {7, 8, 9}, {7, 8, 9}, {4, 5, 6}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XPLMDataRef handle = defineArray(c.types, c.hostBefore);
        ASSERT_NE(handle, nullptr);
        // The buffer is copied because a write changes the caller's elements: NaN and -inf
        // elements become 1.0 in the buffer as well as in the host.
        std::vector<float> buffer = c.buffer;
        if (c.op == Read) {
            readDatarefArray(handle, buffer.data(), static_cast<int>(buffer.size()));
        } else {
            writeDatarefArray(handle, buffer.data(), static_cast<int>(buffer.size()));
        }
        // NaN compares unequal to itself: compare the printed forms.
        EXPECT_EQ(::testing::PrintToString(buffer), ::testing::PrintToString(c.bufferAfter));
        // getArray returns the whole host array, so a shorter host array (length 2) must stay
        // length 2 after a 3-element write.
        EXPECT_EQ(simhost::getArray(arrayName), c.hostAfter);
    }
}

// Unlike a scalar write, an array write to a read-only dataref is not checked first. It reaches
// the host, which counts it as ignored and leaves the zeros it was defined with.
TEST_F(DatarefAccessLayer, ArrayWritesIgnoreReadOnlyWithoutAsking) {
    simhost::redefineDataref(arrayName, 8, false, 3);
    XPLMDataRef handle = XPLMFindDataRef(arrayName);
    float buffer[3] = {1, 2, 3};
    writeDatarefArray(handle, buffer, 3);
    EXPECT_EQ(simhost::getArray(arrayName), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(simhost::counters(arrayName).ignoredWrites, 1u);
}

// After registration and lookup, the host lists exactly the four names in this order. Each is a
// writable float that reads 0.
TEST_F(DatarefAccessLayer, OwnDatarefsAreWritableFloatsOthersCanSet) {
    registerTimerDataref();
    resolveHandles();
    const std::vector<std::string> names = {"cirelumo/timer", "cirelumo/clm",
                                            "cirelumo/running_time", "cirelumo/stopping_time"};
    EXPECT_EQ(simhost::ownDatarefs(), names);
    for (XPLMDataRef handle : {datarefHandles.timer, datarefHandles.clm, datarefHandles.runningTime,
                               datarefHandles.stoppingTime}) {
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(XPLMGetDataRefTypes(handle), xplmType_Float);
        EXPECT_EQ(XPLMCanWriteDataRef(handle), 1);
        float value = 5.0f;
        readDataref(handle, value);
        EXPECT_EQ(value, 0.0f);
    }
    // Another plug-in sets the timer; it reads back until the plug-in writes it again.
    simhost::setValue("cirelumo/timer", 42.5);
    float timer = 0.0f;
    readDataref(datarefHandles.timer, timer);
    EXPECT_EQ(timer, 42.5f);
    writeDataref(datarefHandles.timer, 3.25f);
    EXPECT_EQ(simhost::getValue("cirelumo/timer"), 3.25);

    // A second lookup does not replace the working handles with refused registrations.
    XPLMDataRef clm = datarefHandles.clm;
    // The second lookup must keep the existing handle. A fresh registration of a name already
    // taken returns nullptr.
    resolveHandles();
    EXPECT_EQ(datarefHandles.clm, clm);
    EXPECT_EQ(registerFloatDataref("cirelumo/clm", 1.0f), nullptr);
}

// unregisterOwnDatarefs removes all four names from the host and clears the handles. A new
// registration and lookup then brings back working, writable handles.
TEST_F(DatarefAccessLayer, StopUnregistersTheOwnDatarefsSoAStartCanRegisterThemAgain) {
    registerTimerDataref();
    resolveHandles();
    unregisterOwnDatarefs();
    for (const char* name :
         {"cirelumo/timer", "cirelumo/clm", "cirelumo/running_time", "cirelumo/stopping_time"}) {
        EXPECT_FALSE(simhost::hasDataref(name)) << name;
    }
    EXPECT_EQ(datarefHandles.timer, nullptr);
    EXPECT_EQ(datarefHandles.clm, nullptr);

    registerTimerDataref();
    resolveHandles();
    EXPECT_TRUE(simhost::hasDataref("cirelumo/timer"));
    EXPECT_TRUE(simhost::hasDataref("cirelumo/stopping_time"));
    writeDataref(datarefHandles.runningTime, 12.0f);
    EXPECT_EQ(simhost::getValue("cirelumo/running_time"), 12.0);
}

} // namespace
