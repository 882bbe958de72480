#pragma once
// The text of the state-dump file: 298 numbered lines "#clm#NNNN : <value>\n", each value a
// float printed with "%f", read from the simulator at the time of the build (not from the
// snapshots). Line N always carries the same value; the tables in sim_values_dump.cpp are the
// key to the file. Main thread only.

#include <string_view>

constexpr int simValuesDumpLineCount = 298;

// Rereads every value and returns the text, valid until the next build (the buffer is reused).
// A dataref the simulator lacks, an array element it does not deliver and a placeholder line
// give 1.000000.
std::string_view buildSimValuesDump();
