// The assertion handler of the GUI library, as exceptions. This file must not include
// <assert.h> (directly or through the library's header): its declaration says the handler
// never throws.

#include "ui/host/gui_assert.h"

#include <stdexcept>
#include <string>

bool guiAssertionsRaiseExceptions() {
    return true;
}

extern "C" __attribute__((visibility("hidden"), noreturn)) void
__assert_fail(const char* assertion, const char* /*file*/, unsigned int /*line*/,
              const char* /*function*/) {
    throw std::runtime_error(std::string(guiAssertionPrefix) + (assertion ? assertion : "?"));
}
