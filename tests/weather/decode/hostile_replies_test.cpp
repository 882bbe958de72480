// Replies no weather server should send, through the whole live decode and the station parsers:
// larger than the reply limit, numbers at the edges of what a float or a double holds, bytes that
// are no text, deep nesting. None may crash or leave a value that is not finite.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "live_decode_run.h"
#include "weather/decode/forecast_reply.h"

namespace {

SettingsValues metarSourceOn() {
    SettingsValues settings;
    settings.onControlUseNOAAWhenAvailable = 1;
    return settings;
}

const char* const metarNumberElements[] = {
    "latitude",         "longitude",     "temp_c",       "dewpoint_c",
    "wind_dir_degrees", "wind_speed_kt", "wind_gust_kt", "visibility_statute_mi",
    "altim_in_hg",      "elevation_m"};

// A report whose every number, cloud bases included, is the given text.
std::string metarOfNumbers(const std::string& number) {
    std::string body = "<raw_text>KXYZ 121351Z 24012G30KT 10SM TSRA BKN080CB 12/08 A2992</raw_text>"
                       "<wx_string>+TSRA</wx_string>";
    for (const char* element : metarNumberElements) {
        body += std::string("<") + element + ">" + number + "</" + element + ">";
    }
    for (const char* cover : {"FEW", "BKN", "OVC"}) {
        body += std::string("<sky_condition sky_cover=\"") + cover + "\" cloud_base_ft_agl=\"" +
                number + "\"/>";
    }
    return "<response><data><METAR>" + body + "</METAR></data></response>";
}

// A forecast whose every quantity, at every hour, and weather code is the given number.
std::string forecastOfNumbers(const std::string& number) {
    std::string hours = "[" + number;
    for (int hour = 1; hour < forecastHourCount; ++hour) {
        hours += "," + number;
    }
    hours += "]";
    std::string hourly;
    for (int member = 0; member < forecastMemberCount; ++member) {
        hourly += (member > 0 ? ",\"" : "\"") + forecastMemberName(member) + "\":" + hours;
    }
    return R"({"current_weather":{"time":"2024-05-05T13:15","weathercode":)" + number +
           R"(},"hourly":{)" + hourly + "}}";
}

// A METAR number that does not fit, in the table's unit or in a unit its text shows, is missing.
std::string nonFiniteEntry(WeatherDraft& draft) {
    for (std::size_t index = 0; index < draft.values.size(); ++index) {
        if (!std::isfinite(draft.values[index].value)) {
            return std::string(draft.table->fixedKeys[index]);
        }
    }
    return "";
}

TEST(HostileReplies, RepliesLargerThanTheLimitAreRefusedWhole) {
    const std::string metar = readFixtureText("weather-service/zurich/metar/LSZH.xml");
    const std::string forecast = readFixtureText("forecast-json/synthetic_13_levels_93x24.json");
    const std::string elevation = readFixtureText("forecast-json/synthetic_elevation_400m.json");
    // Blanks may follow a JSON value and an XML root element: each reply stays valid at 50 MB.
    const auto fiftyMegabytes = [](const std::string& reply) {
        return reply + std::string(50'000'000 - reply.size(), ' ');
    };
    LiveRun asSent;
    asSent.state = syntheticArea();
    decodeLive(asSent, metar, forecast, elevation, metarSourceOn());
    ASSERT_EQ(asSent.state.flags.metarPresent, 1);
    ASSERT_EQ(asSent.state.forecastPresent, 1);
    ASSERT_EQ(asSent.state.forecastPointElevation, 400.0f);

    LiveRun oversized;
    oversized.state = syntheticArea();
    decodeLive(oversized, fiftyMegabytes(metar), fiftyMegabytes(forecast),
               fiftyMegabytes(elevation), metarSourceOn());
    LiveRun none;
    none.state = syntheticArea();
    decodeLive(none, "", "", "", metarSourceOn());
    EXPECT_EQ(oversized.state.flags.metarPresent, 0);
    EXPECT_EQ(oversized.state.forecastPresent, 0);
    EXPECT_EQ(oversized.state.forecastPointElevation, syntheticArea().forecastPointElevation);
    for (std::size_t index = 0; index < none.draft.values.size(); ++index) {
        SCOPED_TRACE(liveWeatherTable.fixedKeys[index]);
        EXPECT_EQ(oversized.draft.changed[index], none.draft.changed[index]);
        EXPECT_EQ(oversized.draft.values[index].text, none.draft.values[index].text);
        EXPECT_EQ(oversized.draft.values[index].value, none.draft.values[index].value);
    }

    WeatherDraft station;
    EXPECT_TRUE(parseArrivalMetar(metar, SettingsValues{}, station));
    EXPECT_FALSE(parseArrivalMetar(fiftyMegabytes(metar), SettingsValues{}, station));
    EXPECT_EQ(draftValue(station, "METAR").text, "");
}

TEST(HostileReplies, NumbersAtTheEdgesOfAFloatOrADouble) {
    for (const char* number : {"99999999999", "-99999999999", "3.4028235e38", "-3.4028235e38",
                               "1e38", "1e-45", "1e309", "-1e309", "-nan", "1e-400"}) {
        SCOPED_TRACE(number);
        WeatherDraft station;
        ASSERT_TRUE(parseDepartureMetar(metarOfNumbers(number), SettingsValues{}, station));
        EXPECT_EQ(nonFiniteEntry(station), "");
        LiveRun run;
        run.state = syntheticArea();
        decodeLive(run, metarOfNumbers(number), "", "", metarSourceOn());
        EXPECT_EQ(nonFiniteEntry(run.draft), "");
        // The whole decode, with the forecast's ground fallback and with the report.
        for (const char* metar : {"", "report"}) {
            LiveRun whole;
            whole.state = syntheticArea();
            decodeLive(whole, *metar ? metarOfNumbers(number) : "", forecastOfNumbers(number),
                       std::string("{\"elevation\":[") + number + "]}", metarSourceOn());
            EXPECT_EQ(whole.state.flags.metarPresent, *metar ? 1 : 0);
            EXPECT_TRUE(std::isfinite(whole.state.forecastPointElevation));
        }
    }
    // What the readers make of them: 1e309 and -nan are no JSON, so the forecast holding them is
    // refused; in a report 1e309 is missing and -nan no number.
    LiveRun run;
    run.state = syntheticArea();
    decodeLive(run, metarOfNumbers("99999999999"), forecastOfNumbers("1e309"), "", metarSourceOn());
    EXPECT_EQ(run["TEMPERATURE_GL"].value, 99999999999.0f);
    EXPECT_EQ(run.state.forecastPresent, 0);
    decodeLive(run, "", forecastOfNumbers("-nan"), "", metarSourceOn());
    EXPECT_EQ(run.state.forecastPresent, 0);
    const struct {
        const char* number;
        const char* temperature;
    } readings[] = {{"1e309", ""}, {"-nan", "0.00 C | 32.00 F"}};
    for (const auto& reading : readings) {
        WeatherDraft station;
        parseDepartureMetar(metarOfNumbers(reading.number), SettingsValues{}, station);
        EXPECT_EQ(draftValue(station, "TEMPERATURE_GL").text, reading.temperature)
            << reading.number;
    }
}

// Where the limit falls inside a character of several bytes, the whole character is left out;
// bytes that are no UTF-8 move the cut by three bytes at most.
TEST(HostileReplies, ReplyTextsAreCutAtTheLastWholeCharacter) {
    const std::string ascii(replyTextLimit, 'a');
    const struct {
        const char* what;
        std::string text;
        std::size_t kept;
    } cases[] = {
        {"at the limit", ascii, replyTextLimit},
        {"one byte over", ascii + "b", replyTextLimit},
        {"a character ending at the limit", ascii.substr(2) + "\xc3\xa9" + "b", replyTextLimit},
        {"two bytes across the limit", ascii.substr(1) + "\xc3\xa9", replyTextLimit - 1},
        {"three bytes across the limit", ascii.substr(2) + "\xe2\x82\xac", replyTextLimit - 2},
        {"four bytes across the limit", ascii.substr(3) + "\xf0\x9f\x8c\xa7", replyTextLimit - 3},
        {"no UTF-8", std::string(replyTextLimit + 8, '\x80'), replyTextLimit - 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cutReplyText(c.text), std::string_view(c.text).substr(0, c.kept)) << c.what;
    }
}

// Every control character becomes one blank, so that no reader of lines finds a break in a text:
// the C0 controls and DEL, and of UTF-8 the C1 controls (NEL among them) and the line and
// paragraph separators. Every other character, and bytes that are no UTF-8, stay.
TEST(HostileReplies, ReplyTextsKeepNoControlCharacter) {
    const struct {
        const char* what;
        std::string text;
        std::string kept;
    } cases[] = {
        {"line feed and carriage return", "KXYZ\r\nICAO -> X\n", "KXYZ  ICAO -> X "},
        {"every other C0 control and DEL", std::string("a\0b\x01\t\x0b\x0c\x1b\x1f\x7f", 10),
         "a b       "},
        {"NEL and the ends of the C1 range",
         "a\xc2\x85"
         "b\xc2\x80\xc2\x9f"
         "c",
         "a b  c"},
        {"line and paragraph separators",
         "a\xe2\x80\xa8"
         "b\xe2\x80\xa9"
         "c",
         "a b c"},
        {"their neighbours stay",
         "\xc2\xa0\xc2\xbf\xc3\xa9\xe2\x80\xa7\xe2\x80\xaa\xe2\x82\xac\xf0\x9f\x8c\xa7",
         "\xc2\xa0\xc2\xbf\xc3\xa9\xe2\x80\xa7\xe2\x80\xaa\xe2\x82\xac\xf0\x9f\x8c\xa7"},
        {"bytes that are no UTF-8", "\x85\xff\xe2\x80|\xc2", "\x85\xff\xe2\x80|\xc2"},
        {"cut first, then cleaned", std::string(replyTextLimit - 1, 'a') + "\xe2\x80\xa8",
         std::string(replyTextLimit - 1, 'a')},
        {"cleaned within the limit", std::string(replyTextLimit - 3, 'a') + "\xe2\x80\xa8" + "b",
         std::string(replyTextLimit - 3, 'a') + " "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(replyText(c.text), c.kept) << c.what;
    }
}

// A text of a megabyte (synthetic) in every element whose text a decoder keeps lands cut to the
// limit in the live table and in each station table alike, and so does the forecast's time at
// the longest a JSON string may be.
TEST(HostileReplies, TextsOfAMegabyteAreCutToTheLimitWhereverTheyLand) {
    const std::string megabyte(1u << 20, 'X');
    // Two-byte characters from an odd offset: one lies across the limit.
    std::string raw = "KXYZ 121351Z 24012KT BKN080CB X";
    while (raw.size() < megabyte.size()) {
        raw += "\xc3\xa9";
    }
    const std::string reply =
        "<response><data><METAR><raw_text>" + raw + "</raw_text><station_id>" + megabyte +
        "</station_id><observation_time>" + megabyte + "</observation_time><flight_category>" +
        megabyte + "</flight_category><wx_string>+TSRA " + megabyte +
        "</wx_string><sky_condition sky_cover=\"" + megabyte +
        "\" cloud_base_ft_agl=\"800\"/></METAR></data></response>";
    const std::string cutRaw = raw.substr(0, replyTextLimit - 1);
    const std::string cutText = megabyte.substr(0, replyTextLimit);
    const auto expectCut = [&](WeatherDraft& draft, std::initializer_list<const char*> keys) {
        EXPECT_EQ(draftValue(draft, "METAR").text, cutRaw);
        for (const char* key : keys) {
            EXPECT_EQ(draftValue(draft, key).text, cutText) << key;
        }
        EXPECT_EQ(draftValue(draft, "WXCONDITION").text, "Thunderstorm with heavy rain");
        for (std::size_t index = 0; index < draft.values.size(); ++index) {
            EXPECT_LE(draft.values[index].text.size(), replyTextLimit)
                << draft.table->fixedKeys[index];
        }
    };

    // The live table's cloud layers are the cloud section's own.
    LiveRun live;
    live.state = syntheticArea();
    decodeLive(live, reply, "", "", metarSourceOn());
    ASSERT_EQ(live.state.flags.metarPresent, 1);
    expectCut(live.draft, {"ICAO", "TIME", "FLIGHTCATEGORY"});
    for (bool (*parse)(const std::string&, const SettingsValues&, WeatherDraft&) :
         {parseDepartureMetar, parseArrivalMetar, parseAlternateMetar}) {
        WeatherDraft station;
        ASSERT_TRUE(parse(reply, SettingsValues{}, station));
        expectCut(station,
                  {"ICAO", "TIME", "FLIGHTCATEGORY", "CLOUDCOVERAGE00", "TOTALCLOUDSCOVERAGE"});
    }

    std::string forecast = readFixtureText("forecast-json/synthetic_13_levels_93x24.json");
    const std::string time = "2024-05-12T14:15";
    const std::string longTime = time + megabyte.substr(0, replyTokenLimit - time.size());
    forecast.replace(forecast.find(time), time.size(), longTime);
    LiveRun fallback;
    fallback.state = syntheticArea();
    decodeLive(fallback, "", forecast, "", metarSourceOn());
    ASSERT_EQ(fallback.state.forecastPresent, 1);
    EXPECT_EQ(fallback.state.currentWeatherTime, longTime.substr(0, replyTextLimit));
    EXPECT_EQ(fallback["TIME"].text, fallback.state.currentWeatherTime);
}

TEST(HostileReplies, BytesThatAreNoTextAreCopiedAsTheyCame) {
    const std::string bytes = "\xff\xfe\xc3\x28 \x80TS";
    WeatherDraft station;
    ASSERT_TRUE(parseDepartureMetar(
        "<response><data><METAR><raw_text>" + bytes + "</raw_text><station_id>" + bytes +
            "</station_id><wx_string>" + bytes + "</wx_string></METAR></data></response>",
        SettingsValues{}, station));
    EXPECT_EQ(draftValue(station, "METAR").text, bytes);
    EXPECT_EQ(draftValue(station, "ICAO").text, bytes);
}

// Elements nested n deep below a report's METAR element, which lies 3 deep.
std::string nestedInReport(std::size_t n) {
    std::string nest;
    for (std::size_t level = 0; level < n; ++level) {
        nest += "<x>";
    }
    for (std::size_t level = 0; level < n; ++level) {
        nest += "</x>";
    }
    return "<response><data><METAR><raw_text>KXYZ</raw_text>" + nest +
           "<temp_c>5</temp_c></METAR></data></response>";
}

// A real reply nests 5 deep. Nesting to the limit is read; anything deeper, wherever it lies and
// however deep, is refused like a blank reply, without recursion.
TEST(HostileReplies, ReportsNestedDeeperThanTheLimitAreRefused) {
    const std::size_t metarDepth = 3;
    const std::string deep = nestedInReport(1'000'000);
    const struct {
        const char* what;
        std::string reply;
        bool present;
    } cases[] = {
        {"as deep as the limit", nestedInReport(replyDepthLimit - metarDepth), true},
        {"a level deeper", nestedInReport(replyDepthLimit - metarDepth + 1), false},
        {"a million deep inside the report", deep, false},
        {"around the reply",
         "<x>" + deep +
             "<response><data><METAR><raw_text>KXYZ</raw_text>"
             "</METAR></data></response></x>",
         false},
        {"left open", deep.substr(0, deep.size() / 2), false},
    };
    for (const auto& c : cases) {
        WeatherDraft station;
        EXPECT_EQ(parseAlternateMetar(c.reply, SettingsValues{}, station), c.present) << c.what;
        EXPECT_EQ(draftValue(station, "TEMPERATURE_GL").text, c.present ? "5.00 C | 41.00 F" : "")
            << c.what;
        LiveRun run;
        decodeLive(run, c.reply, "", "", metarSourceOn());
        EXPECT_EQ(run.state.flags.metarPresent, c.present ? 1 : 0) << c.what;
        EXPECT_EQ(run.written("METAR"), c.present) << c.what;
    }
}

TEST(HostileReplies, ForecastAndElevationNestedDeeperThanTheLimitAreRefused) {
    const auto nested = [](std::size_t levels) {
        return std::string(levels, '[') + std::string(levels, ']');
    };
    const std::string forecast = readFixtureText("forecast-json/synthetic_13_levels_93x24.json");
    const std::string elevation = R"({"elevation":[400.0]})";
    // Within the reply object, a member's value starts at the second level.
    const auto withMember = [](const std::string& reply, const std::string& value) {
        return "{\"x\":" + value + "," + reply.substr(1);
    };
    const std::size_t memberLevels = replyDepthLimit - 1;
    const struct {
        const char* what;
        std::string forecast;
        std::string elevation;
        bool forecastRead;
        bool elevationRead;
    } cases[] = {
        {"as deep as the limit in a member not read", withMember(forecast, nested(memberLevels)),
         withMember(elevation, nested(memberLevels)), true, true},
        {"a level deeper", withMember(forecast, nested(memberLevels + 1)),
         withMember(elevation, nested(memberLevels + 1)), false, false},
        {"a million deep as the elevation's element", forecast,
         R"({"elevation":[)" + nested(1'000'000) + "]}", true, false},
        {"left open", "{\"x\":" + nested(1'000'000).substr(0, 1'000'000),
         R"({"elevation":[400.0],"x":)" + nested(1'000'000).substr(0, 1'000'000), false, false},
        {"a million deep as the whole reply", nested(1'000'000), nested(1'000'000), false, false},
    };
    for (const auto& c : cases) {
        LiveRun run;
        run.state = syntheticArea();
        run.state.forecastPresent = 0;
        decodeLive(run, "", c.forecast, c.elevation, metarSourceOn());
        EXPECT_EQ(run.state.forecastPresent, c.forecastRead ? 1 : 0) << c.what;
        EXPECT_EQ(run.state.forecastPointElevation,
                  c.elevationRead ? 400.0f : syntheticArea().forecastPointElevation)
            << c.what;
    }
}

} // namespace
