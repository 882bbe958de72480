#include "core/state_dump.h"

#include <cstdio>

bool writeStateDump(std::string_view text) {
    if (std::FILE* file = std::fopen(stateDumpFilePath, "w")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    return true;
}
