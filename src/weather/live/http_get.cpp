#include "weather/live/http_get.h"

#include "core/core.h"

#include <curl/curl.h>

namespace {

struct TransferWatch {
    TransferAbandoned abandoned;
    const void* context;
};

// libcurl's transfer-info callback: a non-zero return aborts the transfer.
int watchTransfer(void* watch, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* w = static_cast<const TransferWatch*>(watch);
    if (taskStopRequested()) {
        return 1;
    }
    return w->abandoned != nullptr && w->abandoned(w->context) ? 1 : 0;
}

long wholeSeconds(float timeoutSeconds) {
    // The time-out choices are whole seconds; anything below one second would mean no limit.
    const long seconds = static_cast<long>(timeoutSeconds);
    return seconds >= 1 ? seconds : 1;
}

} // namespace

std::size_t curlWriteToStream(char* data, std::size_t size, std::size_t count, void* sink) {
    auto* reply = static_cast<ReplySink*>(sink);
    if (reply == nullptr) {
        return 0;
    }
    const std::size_t bytes = size * count;
    if (bytes > reply->limit || reply->body.size() > reply->limit - bytes) {
        reply->overflowed = true;
        return 0;
    }
    try {
        reply->body.append(data, bytes);
    } catch (...) {
        // No exception may cross libcurl; an unkept reply is a failed request.
        reply->overflowed = true;
        return 0;
    }
    return bytes;
}

int httpGetToStream(const std::string& url, ReplySink& sink, float timeoutSeconds,
                    TransferAbandoned abandoned, const void* context) {
    sink.body.clear();
    sink.overflowed = false;
    CURL* handle = curl_easy_init();
    if (handle == nullptr) {
        return CURLE_FAILED_INIT;
    }
    TransferWatch watch{abandoned, context};
    CURLcode result = CURLE_OK;
    // Stops at the first option refused; its code is the result.
    const auto set = [&](CURLoption option, auto value) {
        if (result == CURLE_OK) {
            result = curl_easy_setopt(handle, option, value);
        }
    };
    set(CURLOPT_WRITEFUNCTION, &curlWriteToStream);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&sink));
    // The transfer-info callback is the way a stop or a superseded task ends a transfer.
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, &watchTransfer);
    set(CURLOPT_XFERINFODATA, static_cast<void*>(&watch));
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_TIMEOUT, wholeSeconds(timeoutSeconds));
    // Workers must not take signals for name look-ups' time-outs.
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_URL, url.c_str());
    if (result == CURLE_OK) {
        result = curl_easy_perform(handle);
    }
    curl_easy_cleanup(handle);
    return static_cast<int>(result);
}
