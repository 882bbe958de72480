#pragma once
// The live weather download of one area, on a worker: the METAR (while the METAR source setting
// is on), the forecast and the ground elevation, one after the other; a bounded wait for the
// replies; the decode into a draft of the live table, published in one step only while the
// download is still the current one; then the end, which the controller takes over on the main
// thread with the decoded flags and the replies.

#include "settings/settings.h"
#include "weather/decode/decode.h"

#include <cstdint>
#include <string>

// Everything the worker reads, copied on the main thread at launch.
struct LiveDownloadOrder {
    std::string metarUrl, forecastUrl, elevationUrl;
    SettingsValues settings;
    // The area and the controller's decoded state as they stand, for the decode to go on from.
    LiveDecodeState decode;
};

// What an ended download hands over.
struct LiveDownloadResult {
    std::string metarReply, forecastReply, elevationReply;
    LiveDecodeState decode; // as the decode left it (as ordered when nothing was decoded)
};

// Main thread. Starts the download unless the previous one has not ended yet (false: try again on
// a later frame). A download started here is the current one until abandoned.
bool launchLiveWeatherDownload(const LiveDownloadOrder& order);

// Main thread. True while a download runs, current or abandoned: a launch now would be refused.
bool liveWeatherDownloadRunning();

// Main thread. The current download's results will never be taken, and it publishes nothing into
// the live table from now on; a download still running ends its transfers and waits early.
void abandonLiveWeatherDownload();

// Main thread, polled every frame: true once the current download has ended, with its results.
// The live table then holds what it decoded. Each download is taken over once.
bool takeLiveWeatherDownload(LiveDownloadResult& result);
