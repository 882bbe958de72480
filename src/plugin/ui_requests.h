#pragma once
// Lifecycle requests from the commands and the settings window's buttons. Each press toggles
// its byte, so a second press before the main loop's next run cancels the first; the request
// dispatcher serves a set byte on that run and clears it. Main thread only.

#include <cstdint>

struct UiRequests {
    std::uint8_t rebuildWindowRequest = 0;
    std::uint8_t restartRequest = 0;
    std::uint8_t turnOffRequest = 0;
    std::uint8_t turnOnRequest = 0;
    std::uint8_t closeWindowRequest = 0;
};
extern UiRequests uiRequests;

inline void toggleRequest(std::uint8_t& request) {
    request = request ? 0 : 1;
}
