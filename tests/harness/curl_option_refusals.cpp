#include "harness/curl_option_refusals.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <vector>

namespace {

using Setopt = CURLcode (*)(CURL*, CURLoption, ...);
using EasyCleanup = void (*)(CURL*);

std::mutex refusedMutex;
std::vector<CURLoption> refused; // guarded by refusedMutex

// The stand-in for libcurl's default connect time-out, in milliseconds; 0 while none plays it.
std::atomic<long> defaultConnectMs{0};
// The handles started (given the stand-in and the resolved names), from their first option until
// their clean-up.
std::mutex startedMutex;
std::set<CURL*> started;             // guarded by startedMutex
curl_slist* resolvedNames = nullptr; // guarded by startedMutex

bool isRefused(CURLoption option) {
    std::lock_guard<std::mutex> lock(refusedMutex);
    return std::find(refused.begin(), refused.end(), option) != refused.end();
}

// libcurl's own, looked up in libcurl itself: the program's name would find this one.
template <typename Function> Function libcurls(const char* name) {
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    void* found = library ? dlsym(library, name) : nullptr;
    if (found == nullptr) {
        std::fprintf(stderr, "libcurl's %s is not found\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

Setopt libcurlSetopt() {
    static const Setopt setopt = libcurls<Setopt>("curl_easy_setopt");
    return setopt;
}

// A handle's first option comes right after it was made: it starts with the stand-in and the
// resolved names then.
void startHandle(CURL* handle) {
    const long standIn = defaultConnectMs.load();
    std::lock_guard<std::mutex> lock(startedMutex);
    if ((standIn <= 0 && resolvedNames == nullptr) || !started.insert(handle).second) {
        return;
    }
    if (standIn > 0) {
        libcurlSetopt()(handle, CURLOPT_CONNECTTIMEOUT_MS, standIn);
    }
    if (resolvedNames != nullptr) {
        libcurlSetopt()(handle, CURLOPT_RESOLVE, resolvedNames);
    }
}

bool isConnectTimeout(CURLoption option) {
    return option == CURLOPT_CONNECTTIMEOUT || option == CURLOPT_CONNECTTIMEOUT_MS;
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

ShortDefaultConnectTimeout::ShortDefaultConnectTimeout(std::chrono::milliseconds standIn) {
    defaultConnectMs.store(static_cast<long>(standIn.count()));
}

ShortDefaultConnectTimeout::~ShortDefaultConnectTimeout() {
    defaultConnectMs.store(0);
}

ResolvedNames::ResolvedNames(const std::vector<std::string>& entries) {
    std::lock_guard<std::mutex> lock(startedMutex);
    for (const std::string& entry : entries) {
        resolvedNames = curl_slist_append(resolvedNames, entry.c_str());
    }
}

// libcurl reads the list as a transfer starts: it must go only after every transfer given it.
ResolvedNames::~ResolvedNames() {
    std::lock_guard<std::mutex> lock(startedMutex);
    curl_slist_free_all(resolvedNames);
    resolvedNames = nullptr;
}

// curl_easy_init is left alone: the plug-in finds libcurl by its address.
extern "C" void curl_easy_cleanup(CURL* handle) {
    static const EasyCleanup cleanup = libcurls<EasyCleanup>("curl_easy_cleanup");
    {
        std::lock_guard<std::mutex> lock(startedMutex);
        started.erase(handle);
    }
    cleanup(handle);
}

// In parentheses, as curl.h makes curl_easy_setopt a macro of its type checks.
extern "C" CURLcode(curl_easy_setopt)(CURL* handle, CURLoption option, ...) {
    startHandle(handle);
    if (isRefused(option)) {
        return CURLE_UNKNOWN_OPTION;
    }
    // The value's type follows from the option's number, as in libcurl.
    va_list values;
    va_start(values, option);
    CURLcode result = CURLE_OK;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        const long value = va_arg(values, long);
        const long standIn = defaultConnectMs.load();
        result = isConnectTimeout(option) && value == 0 && standIn > 0
                     ? libcurlSetopt()(handle, CURLOPT_CONNECTTIMEOUT_MS, standIn)
                     : libcurlSetopt()(handle, option, value);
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
