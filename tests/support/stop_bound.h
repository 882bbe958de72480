#pragma once
// How long a disable or a stop may hold its frame for a download, whatever the download is doing:
// the plug-in's bound as shipped. A sanitizer's checks make every step of that frame's own work
// (ending the decode, freeing what it had read, joining the workers) several times slower, and on
// a busy machine that work waits its turn for a processor: a sanitized build gets five times the
// time, still far below a download or decode that was waited for whole.

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr double stopBoundMs = 1000.0;
#else
inline constexpr double stopBoundMs = 200.0;
#endif
