#pragma once
// curl_easy_setopt as the code of a test program linked with this, and every plug-in the program
// loads, calls it: each option goes on to the loaded libcurl, but those a RefusedCurlOptions
// names, which are refused with CURLE_UNKNOWN_OPTION, as a libcurl too old to know them does.

#include <curl/curl.h>

#include <vector>

class RefusedCurlOptions {
public:
    explicit RefusedCurlOptions(const std::vector<CURLoption>& options);
    ~RefusedCurlOptions(); // every option taken again
    RefusedCurlOptions(const RefusedCurlOptions&) = delete;
    RefusedCurlOptions& operator=(const RefusedCurlOptions&) = delete;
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
