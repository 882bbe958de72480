#pragma once
// curl_easy_setopt and curl_easy_cleanup as the code of a test program linked with this, and every
// plug-in the program loads, calls them: each option goes on to the loaded libcurl, but those a
// RefusedCurlOptions names, which are refused with CURLE_UNKNOWN_OPTION, as a libcurl too old to
// know them does; and while a ShortDefaultConnectTimeout lives, libcurl's default connect time-out
// is played by a shorter one; and while a ResolvedNames lives, names resolve to given addresses.

#include <curl/curl.h>

#include <chrono>
#include <string>
#include <vector>

class RefusedCurlOptions {
public:
    explicit RefusedCurlOptions(const std::vector<CURLoption>& options);
    ~RefusedCurlOptions(); // every option taken again
    RefusedCurlOptions(const RefusedCurlOptions&) = delete;
    RefusedCurlOptions& operator=(const RefusedCurlOptions&) = delete;
};

// libcurl's default connect time-out, 300 s, also bounds a name lookup. While one of these lives,
// the given time stands in for it: a handle starts with it (from its first option on), and
// CURLOPT_CONNECTTIMEOUT(_MS) set to 0, which means the default, sets it. What the default does
// after five minutes then shows in seconds, for a caller that sets no connect time-out or sets 0.
class ShortDefaultConnectTimeout {
public:
    explicit ShortDefaultConnectTimeout(std::chrono::milliseconds standIn);
    ~ShortDefaultConnectTimeout(); // libcurl's own default again
    ShortDefaultConnectTimeout(const ShortDefaultConnectTimeout&) = delete;
    ShortDefaultConnectTimeout& operator=(const ShortDefaultConnectTimeout&) = delete;
};

// While one lives, every handle starts (from its first option on) with CURLOPT_RESOLVE naming the
// given entries, "HOST:PORT:ADDRESS[,ADDRESS...]": a name with several addresses, tried in the
// order given, that no name server is asked for.
class ResolvedNames {
public:
    explicit ResolvedNames(const std::vector<std::string>& entries);
    ~ResolvedNames(); // names looked up again; after every transfer started while it lived
    ResolvedNames(const ResolvedNames&) = delete;
    ResolvedNames& operator=(const ResolvedNames&) = delete;
};

// What libcurl 7.81 (Ubuntu 22.04's) does not know of the options the plug-in sets.
inline const std::vector<CURLoption> optionsUnknownTo7_81 = {
    CURLOPT_PROTOCOLS_STR, CURLOPT_REDIR_PROTOCOLS_STR, CURLOPT_QUICK_EXIT};

// The protocol options as bit masks, all a libcurl older than 7.85 has; newer ones keep them but
// call them deprecated.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
inline const CURLoption bitMaskProtocols = CURLOPT_PROTOCOLS;
inline const CURLoption bitMaskRedirectProtocols = CURLOPT_REDIR_PROTOCOLS;
#pragma GCC diagnostic pop
