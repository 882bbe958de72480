#pragma once
// The plug-in's one HTTP call: a GET with libcurl into a bounded in-memory reply. Worker threads
// only; libcurl's global set-up is made once for the plug-in (startLiveWeatherNetwork).

#include "weather/decode/decode.h"

#include <cstddef>
#include <string>

// A reply larger than this is abandoned like a failed request.
inline constexpr std::size_t maxReplyBytes = replySizeLimit;

// Where curlWriteToStream puts the body.
struct ReplySink {
    std::string body;
    std::size_t limit = maxReplyBytes;
    bool overflowed = false; // the body passed the limit; the transfer was ended
};

// Asked for every piece of a reply and whenever a transfer wakes (a wakeAllTransfers call, or once
// a second when nothing comes), and by wakeAllTransfers on its own thread: any thread; true ends
// the transfer.
using TransferAbandoned = bool (*)(const void* context);

// The protocols a request may use, on its first request and on every redirect, and the longest
// chain of redirects followed; a longer chain fails the request.
inline constexpr const char* allowedProtocols = "http,https";
inline constexpr long maxRedirects = 5;

// The libcurl write callback: appends size * count bytes to the sink given as write data and
// returns that count; with no sink, or once the body would pass the sink's limit, it takes nothing
// and returns 0, which ends the transfer with an error.
std::size_t curlWriteToStream(char* data, std::size_t size, std::size_t count, void* sink);

// GETs url into sink (emptied first), following HTTP and HTTPS redirects up to maxRedirects, the
// transfer bounded by timeoutSeconds (whole seconds; at least 1) and ended at once, with
// CURLE_ABORTED_BY_CALLBACK, when the task stop is requested or abandoned(context) turns true.
// Returns libcurl's result code: 0 on success, also for an HTTP error status with its page;
// CURLE_UNSUPPORTED_PROTOCOL for a URL or a redirect to another scheme;
// CURLE_TOO_MANY_REDIRECTS for a longer chain; CURLE_FAILED_INIT (2) when no handle can be made;
// libcurl's refusal (CURLE_UNKNOWN_OPTION on an older libcurl) when it refuses an option the
// transfer cannot go without, with a line queued for the simulator's log the first time.
// The caller keeps the body only on 0.
int httpGetToStream(const std::string& url, ReplySink& sink, float timeoutSeconds,
                    TransferAbandoned abandoned = nullptr, const void* context = nullptr);

// Main thread, at plug-in start before any transfer: each refused option is logged again once, and
// lookupsMayOutliveTransfers says whether an ended transfer may leave a name lookup under way to
// libcurl's own thread rather than wait for it: from 7.87 with libcurl's quick exit, before that
// by leaving the transfer's handles as they stand (a few kilobytes and descriptors for the rest of
// the process per lookup so left). Only while libcurl stays loaded for the rest of the process, so
// that the thread finishes in it; libcurl's global clean-up must not run then.
void prepareTransfers(bool lookupsMayOutliveTransfers);

// Any thread: every transfer under way wakes and looks at once whether it is to end; before libcurl
// 7.69 one that is to end also has its connections shut down, since a SOCKS handshake waits inside
// libcurl, out of reach of a wake-up. Installed as the task stop's waker
// (startLiveWeatherNetwork); called too when a download or a lookup is superseded.
void wakeAllTransfers();
