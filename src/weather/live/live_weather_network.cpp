#include "weather/live/live_weather.h"

#include "weather/live/service_urls.h"

#include <curl/curl.h>

namespace {

bool curlReady = false;

} // namespace

void startLiveWeatherNetwork() {
    readServiceServers();
    // Once for the plug-in's life: the global set-up is not safe to repeat around each request
    // while other workers transfer.
    if (!curlReady) {
        curlReady = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
    }
}

void stopLiveWeatherNetwork() {
    if (curlReady) {
        curl_global_cleanup();
        curlReady = false;
    }
}
