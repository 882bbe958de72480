// Reading forecast and elevation replies: the hour, the null rule, values of the wrong kind, and
// replies that hold no forecast or are refused.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "weather/decode/forecast_reply.h"
#include "weather/decode/reply_limits.h"

namespace {

// 24 hourly values, null where none is given.
std::string hours(const std::map<int, std::string>& values, int count = 24) {
    // Each hour from 0 to count-1 takes the map's text verbatim, or null if the map has no entry.
    // Keys at or past count are dropped. For example, hours({{1,"5"}}, 3) gives "[null,5,null]".
    // This is why the "longer than a day" case passes a count of 30, so that hour 24 reaches the
    // array.
    std::string array = "[";
    for (int hour = 0; hour < count; ++hour) {
        const auto at = values.find(hour);
        // The comma goes only before entries after the first. A count of 0 therefore still yields
        // the valid "[]".
        array += (hour > 0 ? "," : "") + (at != values.end() ? at->second : std::string("null"));
    }
    return array + "]";
}

// The time is spliced in raw, so the caller supplies the quotes; the default is a quoted string.
// hourlyMembers is inserted unchecked, so an empty string gives "hourly":{}.
std::string replyWith(const std::string& hourlyMembers,
                      const std::string& time = "\"2024-05-05T13:15\"") {
    return R"({"latitude":47.5,"current_weather":{"time":)" + time +
           R"(,"weathercode":3},"hourly":{)" + hourlyMembers + "}}";
}

// The temperature_2m value the null rule finds at the hour; -999 when none.
float temperatureAt(const std::string& array, int hour) {
    // The reply is rebuilt for each call, so a case cannot see values read for an earlier one.
    ForecastReply reply;
    readForecastReply(replyWith("\"temperature_2m\":" + array), reply);
    // The array is streamed into the message, so a refused reply names the input that caused it.
    EXPECT_EQ(reply.kind, ForecastReplyKind::Read) << array;
    float value = -999.0f;
    // The result of hourlyValue is not checked. When no hour yields a value, value keeps the -999
    // set above, which no case uses as a real reading.
    hourlyValue(reply, memberTemperature2m, hour, value);
    return value;
}

// Times at or past the T that lack a two-digit hour from 00 to 23 fall back to another rule. The
// table fixes what it must give: 0 for "24:00", "7:00", "T", "T1" and empty text, 13 for a space
// instead of the T, and 2 for "13:00 and 02:00".
TEST(ForecastReply, HourComesFromTheTimeOfDay) {
    const struct {
        const char* time;
        int hour;
    } cases[] = {
        {"2024-05-05T13:15", 13}, // the service's quarter-hour grid
        {"2024-05-05T13:00", 13},
        {"2024-05-05T00:45", 0},
        {"2024-05-05T23:59", 23},
        {"2024-05-05T01:00:00", 1},
        // Without two digits 00 to 23 after the T, the first hour label the text holds.
        {"2024-05-05T24:00", 0},
        {"2024-05-05T7:00", 0},
        {"2024-05-05 13:00", 13},
        {"13:00 and 02:00", 2},
        {"T", 0},
        {"2024-05-05T1", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        // The time text is streamed with each check, so a failing row names itself.
        EXPECT_EQ(forecastHourIndex(c.time), c.hour) << c.time;
    }
}

// The cases trace the search order. At 13 with values at 12 and 15, the later 15 wins over the
// nearer 12. From hour 0 the reach is 22 hours, so hour 23 is missed. From 23, the earlier search
// finds hour 1 but not hour 0. A three-element array at hour 13 gives its last element, 3, and a
// 30-element array at 23 skips index 24 and returns hour 5.
TEST(ForecastReply, NullRuleSearchesLaterHoursThenEarlierOnes) {
    const struct {
        const char* what;
        std::string array;
        int hour;
        float found;
    } cases[] = {
        {"the hour itself", hours({{13, "5"}, {14, "6"}}), 13, 5.0f},
        {"the next hour that holds one", hours({{12, "4"}, {15, "7"}}), 13, 7.0f},
        {"at hour 23, the hours before", hours({{21, "3"}, {22, "4"}}), 23, 4.0f},
        {"nothing after: the nearest before", hours({{2, "1"}, {10, "2"}}), 13, 2.0f},
        // From hour 0 the search goes 22 hours on: hour 23 is out of its reach.
        {"hour 23 from hour 0", hours({{23, "9"}}), 0, -999.0f},
        {"hour 0 from hour 23", hours({{0, "9"}}), 23, -999.0f},
        {"hour 1 from hour 23", hours({{1, "9"}}), 23, 9.0f},
        {"all null", hours({}), 13, -999.0f},
        {"shorter than the hour", "[1,2,3]", 13, 3.0f},
        {"empty array", "[]", 13, -999.0f},
        {"longer than a day", hours({{24, "9"}, {5, "1"}}, 30), 23, 1.0f},
        // Values of the wrong kind, or not finite as a float, count as null.
        {"text", hours({{13, "\"12\""}, {14, "6"}}), 13, 6.0f},
        {"true", hours({{13, "true"}, {14, "6"}}), 13, 6.0f},
        {"array", hours({{13, "[1]"}, {14, "6"}}), 13, 6.0f},
        {"object", hours({{13, "{\"a\":1}"}, {14, "6"}}), 13, 6.0f},
        {"beyond a float", hours({{13, "1e39"}, {14, "6"}}), 13, 6.0f},
        {"below a float's least: 0", hours({{13, "1e-400"}, {14, "6"}}), 13, 0.0f},
        {"an integer", hours({{13, "-7"}}), 13, -7.0f},
        {"a large integer", hours({{13, "18446744073709551615"}}), 13, 18446744073709551615.0f},
        {"not an array", "12", 13, -999.0f},
        {"an object", "{\"13\":5}", 13, -999.0f},
    };
    // Float equality is exact here, since each expected value is either exactly representable or
    // converted from the same literal as the reply.
    for (const auto& c : cases) {
        EXPECT_EQ(temperatureAt(c.array, c.hour), c.found) << c.what;
    }
}

// The object named twice shows that the second current_weather replaces the first whole: the first
// one's time is gone and only code 3 remains. A boolean code reads as 1, an empty time is kept as
// "", and members nested under other keys are ignored.
TEST(ForecastReply, OnlyTheCurrentTimeAndWeatherCodeOfTheCurrentWeatherAreRead) {
    const struct {
        const char* what;
        std::string text;
        std::optional<std::string> time;
        std::optional<float> code;
    } cases[] = {
        {"both", R"({"current_weather":{"time":"T13:15","weathercode":95}})", "T13:15", 95.0f},
        {"a code true reads 1", R"({"current_weather":{"time":"x","weathercode":true}})", "x",
         1.0f},
        {"null", R"({"current_weather":{"time":null,"weathercode":null}})", std::nullopt,
         std::nullopt},
        {"wrong kinds", R"({"current_weather":{"time":1300,"weathercode":"95"}})", std::nullopt,
         std::nullopt},
        {"an empty time", R"({"current_weather":{"time":""}})", "", std::nullopt},
        {"not an object", R"({"current_weather":["T13:15",95]})", std::nullopt, std::nullopt},
        {"named twice: the last counts",
         R"({"current_weather":{"time":"a","time":"b"},"current_weather":{"weathercode":3}})",
         std::nullopt, 3.0f},
        {"deeper members are not the reply's",
         R"({"x":{"current_weather":{"time":"T01:00"}},"hourly":{"time":"T02:00"}})", std::nullopt,
         std::nullopt},
    };
    for (const auto& c : cases) {
        // A fresh reply per case keeps optional fields from carrying over between rows.
        ForecastReply reply;
        readForecastReply(c.text, reply);
        EXPECT_EQ(reply.kind, ForecastReplyKind::Read) << c.what;
        EXPECT_EQ(reply.currentTime, c.time) << c.what;
        EXPECT_EQ(reply.currentWeatherCode, c.code) << c.what;
    }
}

// A member the decode does not read, holding a value nested `levels` deep (the reply object is
// the first level).
std::string nestedMember(std::size_t levels) {
    // The reply object is the first level, so levels-1 brackets are added; 64 gives 63 opening and
    // 63 closing. The trailing comma lets withMember put this member before the reply's first one.
    return "\"x\":" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + ",";
}

// A member the decode does not read, holding one string or number of so many bytes.
std::string longTokenMember(std::size_t bytes, bool text) {
    // The string's content between its quotes is exactly bytes long, while the number's whole text
    // is: "0." plus bytes-2 sevens. The number form therefore needs bytes of at least 2.
    const std::string token =
        text ? "\"" + std::string(bytes, 'x') + "\"" : "0." + std::string(bytes - 2, '7');
    return "\"x\":" + token + ",";
}

TEST(ForecastReply, RepliesThatHoldNoForecast) {
    const std::string valid = replyWith("\"temperature_2m\":" + hours({{13, "5"}}));
    std::string oversized = valid;
    // The padding goes in before the closing brace, so the text stays well-formed and the padding
    // alone already reaches replySizeLimit.
    oversized.insert(oversized.size() - 1,
                     ",\"padding\":\"" + std::string(replySizeLimit, 'x') + "\"");
    // The member is placed after the opening brace of valid, so the rest of valid stays the same.
    const auto withMember = [&valid](const std::string& member) {
        return "{" + member + valid.substr(1);
    };
    const struct {
        const char* what;
        std::string text;
        ForecastReplyKind kind;
    } cases[] = {
        {"a forecast", valid, ForecastReplyKind::Read},
        {"not JSON", "<html><body>502 Bad Gateway</body></html>", ForecastReplyKind::Refused},
        {"cut off", valid.substr(0, valid.size() / 2), ForecastReplyKind::Refused},
        {"trailing text", valid + "x", ForecastReplyKind::Refused},
        {"a number beyond a double", replyWith("\"temperature_2m\":[1e999]"),
         ForecastReplyKind::Refused},
        {"bytes that are no text", "{\"current_weather\":{\"time\":\"\xff\xfe\"}}",
         ForecastReplyKind::Refused},
        {"larger than the reply limit", oversized, ForecastReplyKind::Refused},
        {"an array", "[1,2]", ForecastReplyKind::NotAReply},
        {"a number", "42", ForecastReplyKind::NotAReply},
        {"the service's error", R"({"reason":"Cannot initialize","error":true})",
         ForecastReplyKind::ErrorReply},
        {"error false is no error", R"({"error":false,"current_weather":{"time":"T01:00"}})",
         ForecastReplyKind::Read},
        // No reply nests deeper than 3; the limit of 64 is read, a level more refused.
        {"nested as deep as the limit", withMember(nestedMember(replyDepthLimit)),
         ForecastReplyKind::Read},
        {"nested a level deeper", withMember(nestedMember(replyDepthLimit + 1)),
         ForecastReplyKind::Refused},
        {"nested a million deep", std::string(1'000'000, '[') + std::string(1'000'000, ']'),
         ForecastReplyKind::Refused},
        // No reply's string or number is longer than its time; the limit is read, a byte more
        // refused, before the parser has taken the rest.
        {"a string as long as the limit", withMember(longTokenMember(replyTokenLimit, true)),
         ForecastReplyKind::Read},
        {"a string a byte longer", withMember(longTokenMember(replyTokenLimit + 1, true)),
         ForecastReplyKind::Refused},
        {"escapes count as written",
         withMember("\"x\":\"" + std::string(replyTokenLimit / 2 + 1, '\\') +
                    std::string(replyTokenLimit / 2 + 1, '\\') + "\","),
         ForecastReplyKind::Refused},
        {"a number as long as the limit", withMember(longTokenMember(replyTokenLimit, false)),
         ForecastReplyKind::Read},
        {"a number a byte longer", withMember(longTokenMember(replyTokenLimit + 1, false)),
         ForecastReplyKind::Refused},
        {"a string of 16 MB", withMember(longTokenMember(replySizeLimit - valid.size() - 16, true)),
         ForecastReplyKind::Refused},
    };
    for (const auto& c : cases) {
        ForecastReply reply;
        readForecastReply(c.text, reply);
        EXPECT_EQ(reply.kind, c.kind) << c.what;
        // valid holds 5 at hour 13. Cases such as "trailing text" parse that forecast fully before
        // failing, yet value must still read -999.
        if (c.kind != ForecastReplyKind::Read) {
            // Nothing read before the fault is kept.
            float value = -999.0f;
            hourlyValue(reply, memberTemperature2m, 13, value);
            EXPECT_EQ(value, -999.0f) << c.what;
        }
    }
}

TEST(ForecastReply, EveryAskedQuantityIsReadUnderItsName) {
    // Each member carries its own number at hour 13.
    std::string members;
    // Member i carries i+1 at hour 13, so a name mapped to the wrong member shows up as a wrong
    // number.
    for (int member = 0; member < forecastMemberCount; ++member) {
        members += (member > 0 ? "," : "") + std::string("\"") + forecastMemberName(member) +
                   "\":" + hours({{13, std::to_string(member + 1)}});
    }
    ForecastReply reply;
    readForecastReply(replyWith(members), reply);
    ASSERT_EQ(reply.kind, ForecastReplyKind::Read);
    for (int member = 0; member < forecastMemberCount; ++member) {
        float value = 0.0f;
        hourlyValue(reply, member, 13, value);
        EXPECT_EQ(value, static_cast<float>(member + 1)) << forecastMemberName(member);
    }
    // These pin the name table at offsets from its named starts.
    EXPECT_EQ(forecastMemberName(memberLevelHeight + 9), "geopotential_height_250hPa");
    EXPECT_EQ(forecastMemberName(memberLevelCover + 1), "cloudcover_975hPa");
    EXPECT_EQ(forecastMemberName(memberCloudCoverHigh), "cloudcover_high");
}

// Only a top-level elevation array counts, and only when its element 0 is a finite float. For a
// repeated key the last one wins. An unclosed object, unreadable bytes or an error reply all give
// nullopt.
TEST(ForecastReply, ElevationIsElementZeroWhenANumber) {
    const struct {
        const char* text;
        std::optional<float> elevation;
    } cases[] = {
        {R"({"elevation":[29.0]})", 29.0f},
        {R"({"elevation":[-12,300]})", -12.0f},
        {R"({"elevation":[null,300]})", std::nullopt},
        {R"({"elevation":["29"]})", std::nullopt},
        {R"({"elevation":[[29]]})", std::nullopt},
        {R"({"elevation":[]})", std::nullopt},
        {R"({"elevation":29})", std::nullopt},
        {R"({"elevation":[1e39]})", std::nullopt},
        {R"({"elevation":[1],"elevation":[2]})", 2.0f},
        {R"({"x":{"elevation":[5]}})", std::nullopt},
        {R"([{"elevation":[5]}])", std::nullopt},
        {R"({"elevation":[29.0])", std::nullopt},
        {"{\"x\":\"\xff\xfe\",\"elevation\":[29.0]}", std::nullopt}, // bytes that are no text
        {R"({"error":true,"reason":"bad"})", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readElevationReply(c.text), c.elevation) << c.text;
    }
}

} // namespace
