#include "harness/curl_option_refusals.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

using Setopt = CURLcode (*)(CURL*, CURLoption, ...);

std::mutex refusedMutex;
std::vector<CURLoption> refused; // guarded by refusedMutex

bool isRefused(CURLoption option) {
    std::lock_guard<std::mutex> lock(refusedMutex);
    return std::find(refused.begin(), refused.end(), option) != refused.end();
}

// libcurl's own, looked up in libcurl itself: the program's name would find this one.
Setopt libcurlSetopt() {
    static const Setopt setopt = [] {
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        void* found = library ? dlsym(library, "curl_easy_setopt") : nullptr;
        if (found == nullptr) {
            std::fprintf(stderr, "libcurl's curl_easy_setopt is not found\n");
            std::abort();
        }
        return reinterpret_cast<Setopt>(found);
    }();
    return setopt;
}

} // namespace

RefusedCurlOptions::RefusedCurlOptions(const std::vector<CURLoption>& options) {
    std::lock_guard<std::mutex> lock(refusedMutex);
    refused = options;
}

RefusedCurlOptions::~RefusedCurlOptions() {
    std::lock_guard<std::mutex> lock(refusedMutex);
    refused.clear();
}

// In parentheses, as curl.h makes curl_easy_setopt a macro of its type checks.
extern "C" CURLcode(curl_easy_setopt)(CURL* handle, CURLoption option, ...) {
    if (isRefused(option)) {
        return CURLE_UNKNOWN_OPTION;
    }
    // The value's type follows from the option's number, as in libcurl.
    va_list values;
    va_start(values, option);
    CURLcode result = CURLE_OK;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = libcurlSetopt()(handle, option, va_arg(values, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        result = libcurlSetopt()(handle, option, va_arg(values, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        result = libcurlSetopt()(handle, option, va_arg(values, void (*)()));
    } else if (option < CURLOPTTYPE_BLOB) {
        result = libcurlSetopt()(handle, option, va_arg(values, curl_off_t));
    } else {
        result = libcurlSetopt()(handle, option, va_arg(values, void*));
    }
    va_end(values);
    return result;
}
