#include "weather/live/live_weather.h"

#include "core/core.h"
#include "simdata/simdata.h"
#include "weather/live/http_get.h"
#include "weather/live/service_urls.h"

#include <curl/curl.h>
#include <dlfcn.h>

namespace {

bool curlReady = false;

// Keeps the libcurl this module runs with in the process until it ends, even once the module is
// unloaded: a name lookup left running by an ended transfer finishes on libcurl's own thread, in
// libcurl's code. True when it is kept.
bool keepLibcurlLoaded() {
    Dl_info library{};
    if (dladdr(reinterpret_cast<void*>(&curl_easy_init), &library) == 0 ||
        library.dli_fname == nullptr) {
        return false;
    }
    return dlopen(library.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}

// Whether libcurl stays loaded for the process: found once, the first start decides.
bool libcurlKept() {
    static const bool kept = keepLibcurlLoaded();
    return kept;
}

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
    prepareTransfers(libcurlKept());
    setTaskStopWaker(&wakeAllTransfers);
}

void stopLiveWeatherNetwork() {
    setTaskStopWaker(nullptr);
    // A lookup left running may still be in libcurl, whose global clean-up must not run beside
    // another thread of it; a library kept for the process keeps its global state too.
    if (curlReady && !libcurlKept()) {
        curl_global_cleanup();
        curlReady = false;
    }
}
