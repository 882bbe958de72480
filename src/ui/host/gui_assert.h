#pragma once
// The GUI library's assertions raise an exception with the message
// "Cirelu assertion failed: <condition>" instead of aborting the simulator.
//
// The library is the distribution's prebuilt one, whose checks call the C library's assertion
// handler; the plug-in defines that handler itself (hidden, so it stays inside the plug-in) and
// throws. The window callbacks catch the exception. An assertion inside a library function that
// owns objects with destructors may still end the process (the compiler assumed the handler does
// not throw there); the plug-in checks what it hands the library (fonts, sizes) so those stay
// out of reach.

// Keeps the handler linked into every program that uses the windows. Returns true.
bool guiAssertionsRaiseExceptions();

constexpr const char* guiAssertionPrefix = "Cirelu assertion failed: ";
