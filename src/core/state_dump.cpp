/*
 * Forwards the text to the debug-file writer in replace mode and ignores the outcome.
 */
#include "core/state_dump.h"

#include "core/debug_file.h"

bool writeStateDump(std::string_view text) {
    writeDebugFile(stateDumpFilePath, text, DebugWrite::Replace);
    return true;
}
