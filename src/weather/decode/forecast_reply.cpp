#include "weather/decode/forecast_reply.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <vector>

#include "weather/decode/reply_limits.h"
#include "weather/decode/watched_bytes.h"
#include "weather/store/weather_store.h"

namespace {

using json = nlohmann::json;

constexpr const char* levelPressures[forecastLevelCount] = {
    "1000", "950", "900", "800", "700", "600", "500", "400", "300", "250", "200", "150", "100"};
constexpr const char* coverPressures[forecastCoverLevelCount] = {
    "1000", "975", "950", "925", "900", "850", "800", "700",
    "600",  "500", "400", "300", "250", "200", "150", "100"};

// The stems of the five level quantities, in member order.
constexpr const char* levelStems[] = {"temperature_", "dewpoint_", "geopotential_height_",
                                      "windspeed_", "winddirection_"};

struct MemberNames {
    std::array<std::string, forecastMemberCount> byMember;
    std::vector<int> byName; // the members in the order of their names, for lookup
};

MemberNames buildMemberNames() {
    MemberNames names;
    const char* ground[] = {"temperature_2m", "dewpoint_2m",       "pressure_msl", "visibility",
                            "windspeed_10m",  "winddirection_10m", "windgusts_10m"};
    int member = 0;
    for (const char* name : ground) {
        names.byMember[member++] = name;
    }
    for (const char* stem : levelStems) {
        for (const char* pressure : levelPressures) {
            names.byMember[member++] = std::string(stem) + pressure + "hPa";
        }
    }
    for (const char* pressure : coverPressures) {
        names.byMember[member++] = std::string("cloudcover_") + pressure + "hPa";
    }
    for (const char* band : {"cloudcover_low", "cloudcover_mid", "cloudcover_high"}) {
        names.byMember[member++] = band;
    }
    for (int i = 0; i < forecastMemberCount; ++i) {
        names.byName.push_back(i);
    }
    std::sort(names.byName.begin(), names.byName.end(), [&names](int left, int right) {
        return names.byMember[left] < names.byMember[right];
    });
    return names;
}

const MemberNames& memberNames() {
    static const MemberNames names = buildMemberNames();
    return names;
}

int findMember(std::string_view name) {
    const MemberNames& names = memberNames();
    const auto at = std::lower_bound(
        names.byName.begin(), names.byName.end(), name,
        [&names](int member, std::string_view key) { return names.byMember[member] < key; });
    return at != names.byName.end() && names.byMember[*at] == name ? *at : -1;
}

// A JSON number as a 32-bit float, when it is finite as one.
std::optional<float> floatOf(double number) {
    if (!std::isfinite(number) || std::fabs(number) > FLT_MAX) {
        return std::nullopt;
    }
    return static_cast<float>(number);
}

// What the container being read is.
enum class Scope : std::uint8_t {
    Other,          // nothing in it is read
    Reply,          // the reply object
    CurrentWeather, // its "current_weather" object
    Hourly,         // its "hourly" object
    Series,         // an array of "hourly" that is read
};

enum class ReplyMember : std::uint8_t { Other, CurrentWeather, Hourly, Error };
enum class CurrentMember : std::uint8_t { Other, Time, WeatherCode };

// The deepest container whose scope matters: a series inside "hourly" inside the reply.
constexpr std::size_t deepestScope = 3;

// Reads the reply's events as the parser meets them. A member named twice counts with its last
// value, as in a parsed document.
struct ForecastReader {
    ForecastReply& reply;
    std::size_t depth = 0; // containers open
    Scope scopes[deepestScope + 1] = {};
    ReplyMember replyMember = ReplyMember::Other;
    CurrentMember currentMember = CurrentMember::Other;
    int seriesMember = -1;
    int element = 0;
    bool isObject = false;
    bool errorFlag = false;

    Scope scope() const { return depth <= deepestScope ? scopes[depth] : Scope::Other; }

    // A value that is not a container, in the current scope.
    void scalar(std::optional<float> number, const std::string* text, std::optional<bool> flag) {
        switch (scope()) {
        case Scope::Reply:
            if (replyMember == ReplyMember::Error) {
                errorFlag = flag.value_or(false);
            }
            break;
        case Scope::CurrentWeather:
            if (currentMember == CurrentMember::Time && text != nullptr) {
                reply.currentTime = replyText(*text);
            } else if (currentMember == CurrentMember::WeatherCode) {
                if (number) {
                    reply.currentWeatherCode = number;
                } else if (flag) {
                    reply.currentWeatherCode = *flag ? 1.0f : 0.0f;
                }
            }
            break;
        case Scope::Series:
            if (element < forecastHourCount && number) {
                HourlySeries& series = reply.hourly[seriesMember];
                series.values[element] = *number;
                series.present |= 1u << element;
            }
            ++element;
            break;
        case Scope::Hourly:
        case Scope::Other:
            break;
        }
    }

    // The start of a container: the scope it opens.
    void open(bool object) {
        Scope inner = Scope::Other;
        switch (scope()) {
        case Scope::Reply:
            if (object && replyMember == ReplyMember::CurrentWeather) {
                inner = Scope::CurrentWeather;
            } else if (object && replyMember == ReplyMember::Hourly) {
                inner = Scope::Hourly;
            } else if (replyMember == ReplyMember::Error) {
                errorFlag = false;
            }
            break;
        case Scope::Hourly:
            if (!object && seriesMember >= 0) {
                inner = Scope::Series;
                element = 0;
            }
            break;
        case Scope::Series:
            ++element; // an element of the wrong kind
            break;
        case Scope::CurrentWeather:
        case Scope::Other:
            break;
        }
        if (depth == 0) {
            isObject = object;
            inner = object ? Scope::Reply : Scope::Other;
        }
        ++depth;
        if (depth <= deepestScope) {
            scopes[depth] = inner;
        }
    }

    void memberName(const std::string& name) {
        switch (scope()) {
        case Scope::Reply:
            replyMember = ReplyMember::Other;
            if (name == "current_weather") {
                replyMember = ReplyMember::CurrentWeather;
                reply.currentTime.reset();
                reply.currentWeatherCode.reset();
            } else if (name == "hourly") {
                replyMember = ReplyMember::Hourly;
                for (HourlySeries& series : reply.hourly) {
                    series.present = 0;
                }
            } else if (name == "error") {
                replyMember = ReplyMember::Error;
                errorFlag = false;
            }
            break;
        case Scope::CurrentWeather:
            currentMember = CurrentMember::Other;
            if (name == "time") {
                currentMember = CurrentMember::Time;
                reply.currentTime.reset();
            } else if (name == "weathercode") {
                currentMember = CurrentMember::WeatherCode;
                reply.currentWeatherCode.reset();
            }
            break;
        case Scope::Hourly:
            seriesMember = findMember(name);
            if (seriesMember >= 0) {
                reply.hourly[seriesMember].present = 0;
            }
            break;
        case Scope::Series:
        case Scope::Other:
            break;
        }
    }
};

// Reads element 0 of the reply's "elevation" array.
struct ElevationReader {
    std::size_t depth = 0;
    bool inElevationMember = false; // the reply member being read is "elevation"
    bool inElevationArray = false;  // depth 2 is that member's array
    int element = 0;
    std::optional<float> elevation;

    void scalar(std::optional<float> number, const std::string*, std::optional<bool>) {
        if (depth == 2 && inElevationArray) {
            if (element == 0) {
                elevation = number;
            }
            ++element;
        }
    }
    void open(bool object) {
        if (depth == 2 && inElevationArray) {
            scalar(std::nullopt, nullptr, std::nullopt);
        }
        if (depth == 1) {
            inElevationArray = !object && inElevationMember;
            element = 0;
        }
        ++depth;
    }
    void memberName(const std::string& name) {
        if (depth == 1) {
            inElevationMember = name == "elevation";
            if (inElevationMember) {
                elevation.reset();
            }
        }
    }
};

void forgetForecast(ForecastReply& reply) {
    reply.currentTime.reset();
    reply.currentWeatherCode.reset();
    for (HourlySeries& series : reply.hourly) {
        series.present = 0;
    }
}

// How a read ended.
enum class JsonRead {
    Read,    // the whole text, as JSON
    Refused, // not JSON, larger than replySizeLimit, nested deeper than replyDepthLimit or with a
             // token longer than replyTokenLimit
    Stopped, // a stop request ended it
};

// Turns the parser's events into the three a reader follows: a value that is not a container,
// the start of a container (which raises the reader's depth) and a member name. A container
// deeper than the limit ends the parse at once.
template <typename Reader> struct ReaderEvents {
    Reader& reader;
    bool tooDeep = false;

    bool null() { return value(std::nullopt, nullptr, std::nullopt); }
    bool boolean(bool flag) { return value(std::nullopt, nullptr, flag); }
    bool number_integer(json::number_integer_t number) {
        return value(static_cast<float>(number), nullptr, std::nullopt);
    }
    bool number_unsigned(json::number_unsigned_t number) {
        return value(static_cast<float>(number), nullptr, std::nullopt);
    }
    bool number_float(json::number_float_t number, const json::string_t&) {
        return value(floatOf(number), nullptr, std::nullopt);
    }
    bool string(json::string_t& text) { return value(std::nullopt, &text, std::nullopt); }
    bool binary(json::binary_t&) { return value(std::nullopt, nullptr, std::nullopt); }
    bool start_object(std::size_t) { return open(true); }
    bool key(json::string_t& name) {
        reader.memberName(name);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(false); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

private:
    bool value(std::optional<float> number, const std::string* text, std::optional<bool> flag) {
        reader.scalar(number, text, flag);
        return true;
    }
    bool open(bool object) {
        if (reader.depth >= replyDepthLimit) {
            tooDeep = true;
            return false;
        }
        reader.open(object);
        return true;
    }
    bool close() {
        --reader.depth;
        return true;
    }
};

// One pass of the parser over the text, through the byte watch that ends it at a stop request.
template <typename Reader> JsonRead readJson(std::string_view text, Reader& reader) {
    if (text.size() > replySizeLimit) {
        return JsonRead::Refused;
    }
    ReaderEvents<Reader> events{reader, false};
    ByteWatch watch;
    const WatchedBytes first{text.data(), &watch};
    const WatchedBytes last{text.data() + text.size(), nullptr};
    const bool parsed = json::sax_parse(first, last, &events);
    // A text that seemed to end early was not read whole, even where its start is JSON.
    if (watch.ended) {
        return watch.stop.seen ? JsonRead::Stopped : JsonRead::Refused;
    }
    return parsed ? JsonRead::Read : JsonRead::Refused;
}

} // namespace

const std::string& forecastMemberName(int member) {
    return memberNames().byMember[static_cast<std::size_t>(member)];
}

void readForecastReply(std::string_view text, ForecastReply& reply) {
    forgetForecast(reply);
    ForecastReader reader{reply};
    switch (readJson(text, reader)) {
    case JsonRead::Refused:
        // Nothing of what was read before the fault counts.
        forgetForecast(reply);
        reply.kind = ForecastReplyKind::Refused;
        return;
    case JsonRead::Stopped:
        forgetForecast(reply);
        reply.kind = ForecastReplyKind::Stopped;
        return;
    case JsonRead::Read:
        break;
    }
    if (!reader.isObject) {
        reply.kind = ForecastReplyKind::NotAReply;
    } else if (reader.errorFlag) {
        reply.kind = ForecastReplyKind::ErrorReply;
    } else {
        reply.kind = ForecastReplyKind::Read;
    }
}

std::optional<float> readElevationReply(std::string_view text) {
    ElevationReader reader;
    if (readJson(text, reader) != JsonRead::Read) {
        return std::nullopt;
    }
    return reader.elevation;
}

void hourlyValue(const ForecastReply& reply, int member, int hourIndex, float& out) {
    const HourlySeries& series = reply.hourly[member];
    const auto holds = [&series](int hour) { return (series.present >> hour & 1u) != 0; };
    if (holds(hourIndex)) {
        out = series.values[hourIndex];
        return;
    }
    for (int i = 1; i <= 22 && hourIndex + i <= 23; ++i) {
        if (holds(hourIndex + i)) {
            out = series.values[hourIndex + i];
            return;
        }
    }
    for (int j = 1; j <= 22 && hourIndex - j >= 0; ++j) {
        if (holds(hourIndex - j)) {
            out = series.values[hourIndex - j];
            return;
        }
    }
}

int forecastHourIndex(std::string_view time) {
    const std::size_t t = time.find('T');
    if (t != std::string_view::npos && t + 2 < time.size()) {
        const char tens = time[t + 1];
        const char ones = time[t + 2];
        if (tens >= '0' && tens <= '9' && ones >= '0' && ones <= '9') {
            const int hour = (tens - '0') * 10 + (ones - '0');
            if (hour <= 23) {
                return hour;
            }
        }
    }
    return static_cast<int>(hourLabelIndex(time));
}
