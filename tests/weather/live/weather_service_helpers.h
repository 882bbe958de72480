#pragma once
// Small helpers for tests that watch the simulated weather services: a behaviour in one call, and
// the requests as the services logged them.

#include "simhost.h"

#include <algorithm>
#include <string>
#include <vector>

inline const char* metarPath = "/api/data/dataserver";

inline simhost::WeatherServiceBehaviour
serviceBehaviour(simhost::WeatherServiceBehaviour::Mode mode, double stallSeconds = 0,
                 std::size_t bytes = 0, int status = 0, const std::string& body = "") {
    simhost::WeatherServiceBehaviour b;
    b.mode = mode;
    b.stallSeconds = stallSeconds;
    b.bytes = bytes;
    b.status = status;
    b.body = body;
    return b;
}

// The request's query parameter, "" when absent (the raw text, not decoded).
inline std::string queryParameter(const simhost::WeatherRequest& request, const std::string& key) {
    const std::string& q = request.query;
    std::size_t at = 0;
    while (at <= q.size()) {
        const std::size_t end = std::min(q.find('&', at), q.size());
        const std::string pair = q.substr(at, end - at);
        if (pair.rfind(key + "=", 0) == 0) {
            return pair.substr(key.size() + 1);
        }
        at = end + 1;
    }
    return "";
}

// The paths of the requests so far, in the order answered.
inline std::vector<std::string> requestPaths() {
    std::vector<std::string> paths;
    for (const simhost::WeatherRequest& request : simhost::weatherRequests()) {
        paths.push_back(request.path);
    }
    return paths;
}
