/*
 * Implements the guarded scalar and array transfers behind the four public dataref functions, each
 * of which wraps one helper between a start and an end trace mark. Scalar helpers switch on the
 * exact type set the simulator reports. Array helpers first size the transfer with arrayTransfer,
 * then move floats in one call or convert int arrays through a fixed stack chunk. Any call that
 * reaches the simulator first passes usable, which checks the handle and applies the main-thread
 * rule. Non-finite floats are replaced by 1.0 rather than passed on.
 */
#include "simdata/dataref_access.h"

#include "core/core.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The exact type bit sets this layer handles; any other combination is left alone.
constexpr XPLMDataTypeID intType = xplmType_Int;
constexpr XPLMDataTypeID floatType = xplmType_Float;
// A dataref reporting both float and double goes through the double accessors, so it never reaches
// the plain float case.
constexpr XPLMDataTypeID floatAndDoubleType = xplmType_Float | xplmType_Double;
constexpr XPLMDataTypeID floatArrayType = xplmType_FloatArray;
constexpr XPLMDataTypeID intArrayType = xplmType_IntArray;

// Int arrays pass through a stack buffer of this many elements at a time.
constexpr int intChunk = 32;

bool usable(XPLMDataRef handle) {
    CLM_REQUIRE_MAIN_THREAD("the dataref access");
    return handle != nullptr && XPLMIsDataRefGood(handle) != 0;
}

// Truncates toward zero; values beyond the int range take its nearest end rather than the
// platform's out-of-range result.
int truncateToInt(float value) {
    // 2147483648.0f is 2^31 and exact in float: 3.9f gives 3, -3.9f gives -3, and 3e9f gives
    // INT_MAX. Callers drop non-finite values first, since NaN fails both tests.
    if (value >= 2147483648.0f) {
        return INT_MAX;
    }
    if (value <= -2147483648.0f) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// An array transfer: the dataref's type and the number of elements to move, the array's own
// length at most the caller's capacity; no elements without a buffer, a capacity or a usable
// dataref. Inline: both callers run every frame.
struct ArrayTransfer {
    XPLMDataTypeID types = xplmType_Unknown;
    int count = 0;
};

inline ArrayTransfer arrayTransfer(XPLMDataRef handle, const float* buffer, int capacity) {
    ArrayTransfer transfer;
    if (buffer == nullptr || capacity <= 0 || !usable(handle)) {
        return transfer;
    }
    transfer.types = XPLMGetDataRefTypes(handle);
    int length = 0;
    if (transfer.types == floatArrayType) {
        // A null buffer with a count of 0 asks only for the array's length.
        length = XPLMGetDatavf(handle, nullptr, 0, 0);
    } else if (transfer.types == intArrayType) {
        length = XPLMGetDatavi(handle, nullptr, 0, 0);
    }
    // For example, length 13 with capacity 3 moves 3 elements. A type that is not an array leaves
    // length at 0 and so moves nothing, and a negative length clamps to 0.
    transfer.count = std::max(0, std::min(length, capacity));
    return transfer;
}

void readScalar(XPLMDataRef handle, float& value) {
    // This is checked before usable, so the recovery to 1.0 happens even for a null handle.
    if (!std::isfinite(value)) {
        value = 1.0f;
        return;
    }
    if (!usable(handle)) {
        return;
    }
    switch (XPLMGetDataRefTypes(handle)) {
    case intType:
        value = static_cast<float>(XPLMGetDatai(handle));
        break;
    case floatType:
        value = XPLMGetDataf(handle);
        break;
    case floatAndDoubleType:
        value = static_cast<float>(XPLMGetDatad(handle));
        break;
    default:
        break;
    }
}

void writeScalar(XPLMDataRef handle, float value) {
    // Writability is asked only for scalars. The finiteness test comes first, so truncateToInt
    // never sees NaN.
    if (!std::isfinite(value) || !usable(handle) || XPLMCanWriteDataRef(handle) == 0) {
        return;
    }
    switch (XPLMGetDataRefTypes(handle)) {
    case intType:
        XPLMSetDatai(handle, truncateToInt(value));
        break;
    case floatType:
        XPLMSetDataf(handle, value);
        break;
    case floatAndDoubleType:
        XPLMSetDatad(handle, static_cast<double>(value));
        break;
    default:
        break;
    }
}

void readArray(XPLMDataRef handle, float* buffer, int capacity) {
    const auto [types, count] = arrayTransfer(handle, buffer, capacity);
    if (count == 0) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(buffer[i]) || buffer[i] == 0.0f) {
            buffer[i] = 1.0f;
        }
    }
    if (types == floatArrayType) {
        XPLMGetDatavf(handle, buffer, 0, count);
        return;
    }
    int chunk[intChunk];
    for (int offset = 0; offset < count; offset += intChunk) {
        const int wanted = std::min(intChunk, count - offset);
        // got caps the copy at what the simulator delivered. For example, count 70 runs offsets 0,
        // 32 and 64, wanting 32, 32 and 6 elements.
        const int got = std::min(wanted, XPLMGetDatavi(handle, chunk, offset, wanted));
        for (int i = 0; i < got; ++i) {
            buffer[offset + i] = static_cast<float>(chunk[i]);
        }
    }
}

void writeArray(XPLMDataRef handle, float* buffer, int capacity) {
    const auto [types, count] = arrayTransfer(handle, buffer, capacity);
    if (count == 0) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(buffer[i])) {
            buffer[i] = 1.0f;
        }
    }
    if (types == floatArrayType) {
        XPLMSetDatavf(handle, buffer, 0, count);
        return;
    }
    int chunk[intChunk];
    for (int offset = 0; offset < count; offset += intChunk) {
        const int n = std::min(intChunk, count - offset);
        for (int i = 0; i < n; ++i) {
            chunk[i] = truncateToInt(buffer[offset + i]);
        }
        // Each chunk is written at its own offset, so a 40-element array takes two calls: 32
        // elements at offset 0, then 8 at offset 32.
        XPLMSetDatavi(handle, chunk, offset, n);
    }
}

} // namespace

// Early returns inside the helper still come back here, so every start trace mark is matched by an
// end mark.
void readDataref(XPLMDataRef handle, float& value) {
    CLM_TRACE("CLM0054S");
    readScalar(handle, value);
    CLM_TRACE("CLM0054E");
}

void writeDataref(XPLMDataRef handle, float value) {
    CLM_TRACE("CLM0056S");
    writeScalar(handle, value);
    CLM_TRACE("CLM0056E");
}

void readDatarefArray(XPLMDataRef handle, float* buffer, int capacity) {
    CLM_TRACE("CLM0055S");
    readArray(handle, buffer, capacity);
    CLM_TRACE("CLM0055E");
}

void writeDatarefArray(XPLMDataRef handle, float* buffer, int capacity) {
    CLM_TRACE("CLM0057S");
    writeArray(handle, buffer, capacity);
    CLM_TRACE("CLM0057E");
}
