#pragma once
// Guarded access to simulator datarefs. Values travel as 32-bit floats: ints are converted,
// doubles rounded. A null handle, a dataref the simulator does not report as good, a type other
// than exactly int, float, float-and-double, float array or int array, a read-only scalar and a
// non-finite value each turn the call into a no-op. Main thread only; nothing is allocated.

#include "XPLMDataAccess.h"

#include <array>
#include <cstddef>

// Reads a scalar into value. When value holds a non-finite number it is set to 1.0 and nothing
// is read this call, so a caller that reads every frame recovers on its next read.
void readDataref(XPLMDataRef handle, float& value);

// Writes a finite value to a writable scalar; an int dataref gets it truncated toward zero.
void writeDataref(XPLMDataRef handle, float value);

// Reads min(the dataref's length, capacity) elements into buffer. Those elements that hold 0 or
// a non-finite number are set to 1.0 first; elements the simulator does not deliver keep that.
void readDatarefArray(XPLMDataRef handle, float* buffer, int capacity);

// Writes min(the dataref's length, capacity) elements of buffer. A non-finite element is replaced
// by 1.0 in buffer itself before the write. Writability is not asked: the simulator ignores a
// write to a read-only array.
void writeDatarefArray(XPLMDataRef handle, float* buffer, int capacity);

template <std::size_t N> void readDatarefArray(XPLMDataRef handle, std::array<float, N>& buffer) {
    readDatarefArray(handle, buffer.data(), static_cast<int>(N));
}

template <std::size_t N> void writeDatarefArray(XPLMDataRef handle, std::array<float, N>& buffer) {
    writeDatarefArray(handle, buffer.data(), static_cast<int>(N));
}
