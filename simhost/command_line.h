#pragma once
// The simhost executable's command line (see README.md).

#include <string>

namespace simhost {

// Returns the process exit status: 0 on success, 1 on a failure (one line on stderr says which),
// 2 on a usage error.
int runCommandLine(int argc, char** argv, const std::string& defaultAirports);

} // namespace simhost
