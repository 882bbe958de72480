#include "weather/live/live_weather.h"

#include "core/core.h"
#include "simdata/simdata.h"
#include "weather/live/http_get.h"
#include "weather/live/service_urls.h"

#include <curl/curl.h>

namespace {

bool curlReady = false;

} // namespace

void startLiveWeatherNetwork() {
    for (const std::string& line : readServiceServers()) {
        writeSimulatorLog(line);
    }
    // Once for the plug-in's life: the global set-up is not safe to repeat around each request
    // while other workers transfer.
    if (!curlReady) {
        curlReady = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
    }
    setTaskStopWaker(&wakeAllTransfers);
}

void stopLiveWeatherNetwork() {
    setTaskStopWaker(nullptr);
    if (curlReady) {
        curl_global_cleanup();
        curlReady = false;
    }
}
