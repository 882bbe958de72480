// METAR XML replies into the live table's draft and the station tables: the field walk, presence,
// cloud slots, gust, weather and thunderstorm rule, and bad input.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/core.h"
#include "fresh_draft.h"
#include "settings/settings.h"
#include "support/comma_locale.h"
#include "weather/decode/decode.h"
#include "weather/store/weather_store.h"

namespace {

// The live step decodes only with this switch on; MetarSourceOffWritesNothing shows that default
// settings write nothing.
SettingsValues metarSourceOn() {
    SettingsValues settings;
    settings.onControlUseNOAAWhenAvailable = 1;
    return settings;
}

// Wraps data in the whole envelope the server sends: XML prolog, versioned response, and empty
// errors and warnings.
std::string reply(const std::string& data) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response version=\"1.2\">\n"
           "<errors/><warnings/>" +
           data + "</response>\n";
}

// Wraps one METAR in a data element that claims one result.
std::string oneReport(const std::string& metarBody) {
    return reply("<data num_results=\"1\"><METAR>" + metarBody + "</METAR></data>");
}

// A report with every element the decoder reads, in the order the server sends them.
const std::string kxyzBody =
    "<raw_text>KXYZ 121351Z 24012G30KT 10SM -RA FEW025 BKN080 12/08 A2992</raw_text>"
    "<station_id>KXYZ</station_id><observation_time>2024-05-12T13:51:00Z</observation_time>"
    "<latitude>47.45</latitude><longitude>-122.32</longitude>"
    "<temp_c>12.0</temp_c><dewpoint_c>8.0</dewpoint_c>"
    "<wind_dir_degrees>240</wind_dir_degrees><wind_speed_kt>12</wind_speed_kt>"
    "<wind_gust_kt>30</wind_gust_kt><visibility_statute_mi>10+</visibility_statute_mi>"
    "<altim_in_hg>29.92</altim_in_hg><wx_string>-RA</wx_string>"
    "<sky_condition sky_cover=\"FEW\" cloud_base_ft_agl=\"2500\"/>"
    "<sky_condition sky_cover=\"BKN\" cloud_base_ft_agl=\"8000\"/>"
    "<flight_category>VFR</flight_category><elevation_m>100</elevation_m>";

// Holds one live table draft and the flags the live step sets. nothingWritten is true only when
// every changed mark of the draft is still 0.
struct LiveDecode {
    WeatherDraft draft;
    LiveDecodeFlags flags;

    const WeatherValue& operator[](const char* key) { return draftValue(draft, key); }
    bool nothingWritten() const {
        for (std::uint8_t changed : draft.changed) {
            if (changed) {
                return false;
            }
        }
        return true;
    }
};

// Decodes into a draft of the live table as it stands at load: empty texts, values 0.
void decodeLive(LiveDecode& live, const std::string& text,
                const SettingsValues& settings = metarSourceOn()) {
    // The fresh draft is taken only once per LiveDecode. Later calls decode over what the earlier
    // ones left, which the previous-area and overflow tests rely on.
    if (live.draft.table == nullptr) {
        takeFreshDraft(liveWeatherTable, live.draft);
    }
    decodeLiveMetarStep(text, settings, live.draft, live.flags);
}

// Holds the result of the departure station parser.
struct StationDecode {
    WeatherDraft draft;
    bool present = false;
    const WeatherValue& operator[](const char* key) { return draftValue(draft, key); }
};

// Default settings keep the METAR source switch off, yet the full-report test still gets a filled
// station table; the station parsers decode regardless of it.
StationDecode decodeStation(const std::string& text,
                            const SettingsValues& settings = SettingsValues{}) {
    StationDecode station;
    // The parser prepares the draft itself (its table becomes the departure table) and returns
    // whether a report was present.
    station.present = parseDepartureMetar(text, settings, station.draft);
    return station;
}

// The text must match exactly; the value must match within float ULPs.
void expectEntry(const WeatherValue& entry, const std::string& text, float value, const char* key) {
    EXPECT_EQ(entry.text, text) << key;
    EXPECT_FLOAT_EQ(entry.value, value) << key;
}

// Worked values: 12 kt is 6.1728 m/s, and the 30 kt gust is 15.432 m/s with a 60 degree direction
// variation. 29.92 inHg is 101320.75 Pa, shown as 1013 hPa. The base of 2500 ft is 762 m plus 100
// m of ground, 862 m. Its MSL text adds the station's 328 ft and rounds 2828 to 2800.
TEST(MetarReplyDecoder, StationTableOfAFullReport) {
    StationDecode station = decodeStation(oneReport(kxyzBody));
    ASSERT_TRUE(station.present);
    expectEntry(station["METAR"], "KXYZ 121351Z 24012G30KT 10SM -RA FEW025 BKN080 12/08 A2992", 0,
                "METAR");
    expectEntry(station["ICAO"], "KXYZ", 0, "ICAO");
    // TIME keeps the reply's text, and its value holds the year read from it.
    expectEntry(station["TIME"], "2024-05-12T13:51:00Z", 2024, "TIME");
    expectEntry(station["LATITUDE"], "47.45 degrees", 47.45f, "LATITUDE");
    expectEntry(station["LONGITUDE"], "-122.32 degrees", -122.32f, "LONGITUDE");
    expectEntry(station["TEMPERATURE_GL"], "12.00 C | 53.60 F", 12, "TEMPERATURE_GL");
    expectEntry(station["DEWPOINT_GL"], "8.00 C | 46.40 F", 8, "DEWPOINT_GL");
    expectEntry(station["WINDDIRECTION_GL"], "240 degrees", 240, "WINDDIRECTION_GL");
    expectEntry(station["WINDSPEED_GL"], "12.0 kts | 13.8 mph", 6.1728f, "WINDSPEED_GL");
    expectEntry(station["WINDSHEAR_GL"], "30.0 kts | 34.5 mph", 15.432f, "WINDSHEAR_GL");
    expectEntry(station["WINDSHEARDIRECTION_GL"], "60 degrees", 60, "WINDSHEARDIRECTION_GL");
    expectEntry(station["VISIBILITY"], "10.00 SM | 16.09 KM", 10, "VISIBILITY");
    expectEntry(station["PRESSURE_SL"], "1013 hPa | 29.92 inHg", 101320.75f, "PRESSURE_SL");
    expectEntry(station["GROUNDALTITUDE"], "328 ft | 100 m", 100, "GROUNDALTITUDE");
    expectEntry(station["CLOUDCOVERAGE00"], "FEW", 0.125f, "CLOUDCOVERAGE00");
    expectEntry(station["CLOUDALTITUDEBASE00"], "at 2500 ft AGL | 2800 ft MSL", 862,
                "CLOUDALTITUDEBASE00");
    expectEntry(station["CLOUDCOVERAGE01"], "BKN", 0.625f, "CLOUDCOVERAGE01");
    expectEntry(station["CLOUDALTITUDEBASE01"], "at 8000 ft AGL | 8300 ft MSL", 2538.4f,
                "CLOUDALTITUDEBASE01");
    expectEntry(station["CLOUDCOVERAGE02"], "", 0, "CLOUDCOVERAGE02");
    expectEntry(station["FLIGHTCATEGORY"], "VFR", 0, "FLIGHTCATEGORY");
    expectEntry(station["WXCONDITION"], "Light rain", 0, "WXCONDITION");
    // Light rain gives a precipitation value of 0.165 and a runway friction of "Light Wet" with
    // value 1.
    expectEntry(station["PRECIPITATION"], "Light rain", 0.165f, "PRECIPITATION");
    expectEntry(station["RUNWAYFRICTION"], "Light Wet", 1, "RUNWAYFRICTION");
    expectEntry(station["TOTALCLOUDSCOVERAGE"],
                "FEW at 2500 ft AGL | 2800 ft MSL\nBKN at 8000 ft AGL | 8300 ft MSL", 0,
                "TOTALCLOUDSCOVERAGE");
    expectEntry(station["STATIONDISTANCE"], "", 0, "STATIONDISTANCE");
}

// With -RA and plain FEW and BKN groups, no thunderstorm and no cumulonimbus or towering cumulus
// flags are set.
TEST(MetarReplyDecoder, LiveStepWritesTheSameFieldsAndItsFlags) {
    LiveDecode live;
    decodeLive(live, oneReport(kxyzBody));
    EXPECT_EQ(live.flags.metarPresent, 1);
    EXPECT_EQ(live["PRESSURE_SL"].text, "1013 hPa | 29.92 inHg");
    EXPECT_FLOAT_EQ(live["CLOUDALTITUDEBASE00"].value, 862.0f);
    EXPECT_EQ(live["WXCONDITION"].text, "Light rain");
    // The live table's total cover comes later, from the cloud section.
    EXPECT_EQ(live["TOTALCLOUDSCOVERAGE"].text, "");
    EXPECT_EQ(live.flags.thunderstormReported, 0);
    for (int layer = 0; layer < 3; ++layer) {
        EXPECT_EQ(live.flags.cumulonimbusFlags[layer], 0);
        EXPECT_EQ(live.flags.toweringCumulusFlags[layer], 0);
    }
}

// The server sends elevation_m after the sky conditions; the bases must still stand on it.
TEST(MetarReplyDecoder, ElevationAfterTheSkyConditionsGivesTheSameTable) {
    std::string reordered = kxyzBody;
    const std::string elevation = "<elevation_m>100</elevation_m>";
    // The reordered body carries the elevation before the first sky condition and the original
    // after it. Both decodes must match entry for entry, so the bases must not depend on where the
    // elevation appears.
    reordered.erase(reordered.find(elevation), elevation.size());
    reordered.insert(reordered.find("<sky_condition"), elevation);
    StationDecode first = decodeStation(oneReport(kxyzBody));
    StationDecode second = decodeStation(oneReport(reordered));
    ASSERT_EQ(first.draft.values.size(), second.draft.values.size());
    for (std::size_t i = 0; i < first.draft.values.size(); ++i) {
        EXPECT_EQ(first.draft.values[i].text, second.draft.values[i].text) << i;
        EXPECT_EQ(first.draft.values[i].value, second.draft.values[i].value) << i;
    }
}

// Presence follows the last raw_text read. A later empty one clears presence, but the METAR text
// keeps the earlier "KXYZ 1". Across data elements, the second one decides.
TEST(MetarReplyDecoder, PresenceFollowsTheRawTexts) {
    const struct {
        const char* name;
        std::string reply;
        bool present;
        const char* metar;
    } cases[] = {
        {"empty raw text", oneReport("<raw_text></raw_text><temp_c>5</temp_c>"), false, ""},
        {"no raw text", oneReport("<temp_c>5</temp_c>"), false, ""},
        {"a later empty raw text clears",
         oneReport("<raw_text>KXYZ 1</raw_text><raw_text/><temp_c>5</temp_c>"), false, "KXYZ 1"},
        {"raw text after an empty one",
         oneReport("<raw_text/><raw_text>KXYZ 2</raw_text><temp_c>5</temp_c>"), true, "KXYZ 2"},
        {"second data decides",
         reply("<data><METAR><raw_text>KAAA</raw_text></METAR></data>"
               "<data><METAR><raw_text></raw_text></METAR></data>"),
         false, "KAAA"},
    };
    for (const auto& c : cases) {
        LiveDecode live;
        decodeLive(live, c.reply);
        EXPECT_EQ(live.flags.metarPresent, c.present ? 1 : 0) << c.name;
        EXPECT_EQ(live["METAR"].text, c.metar) << c.name;
        // Without a report no field is written.
        EXPECT_EQ(live["TEMPERATURE_GL"].text, c.present ? "5.00 C | 41.00 F" : "") << c.name;
        // The departure station parser must reach the same presence verdict as the live step in
        // every case.
        EXPECT_EQ(decodeStation(c.reply).present, c.present) << c.name;
    }
}

// None of these replies may set the flag or mark any entry. The truncated case keeps find + 6
// characters, so it ends inside "<raw_t". The bare METAR and data cases show that the response
// envelope is required.
TEST(MetarReplyDecoder, BadRepliesLeaveTheTableUntouched) {
    const struct {
        const char* name;
        std::string reply;
    } cases[] = {
        {"blank", " \n\t "},
        {"no results", reply("<data num_results=\"0\"/>")},
        {"server error", reply("")},
        {"html error page", "<!DOCTYPE html><html><head><title>502 Bad Gateway</title></head><body>"
                            "<h1>Bad Gateway</h1></body></html>"},
        {"truncated before the raw text",
         oneReport(kxyzBody).substr(0, oneReport(kxyzBody).find("<raw_text>") + 6)},
        {"not xml", "{\"error\": \"Query must be constrained by time\"}"},
        {"bare METAR element", "<METAR>" + kxyzBody + "</METAR>"},
        {"bare data element", "<data><METAR>" + kxyzBody + "</METAR></data>"},
    };
    for (const auto& c : cases) {
        LiveDecode live;
        decodeLive(live, c.reply);
        EXPECT_EQ(live.flags.metarPresent, 0) << c.name;
        EXPECT_TRUE(live.nothingWritten()) << c.name;
        EXPECT_FALSE(decodeStation(c.reply).present) << c.name;
    }
}

// A truncated reply is decoded as far as the parser got.
TEST(MetarReplyDecoder, TruncatedReplyDecodesWhatArrived) {
    // The reply is cut just before the gust element. Presence still holds because the raw text
    // arrived; wind speed came before the cut, while visibility would have come after it.
    const std::string full = oneReport(kxyzBody);
    LiveDecode live;
    decodeLive(live, full.substr(0, full.find("<wind_gust_kt>")));
    EXPECT_EQ(live.flags.metarPresent, 1);
    EXPECT_EQ(live["WINDSPEED_GL"].text, "12.0 kts | 13.8 mph");
    EXPECT_EQ(live["VISIBILITY"].text, "");
}

TEST(MetarReplyDecoder, MetarSourceOffWritesNothing) {
    LiveDecode live;
    decodeLive(live, oneReport(kxyzBody), SettingsValues{});
    EXPECT_EQ(live.flags.metarPresent, 0);
    EXPECT_TRUE(live.nothingWritten());
}

// Within one data element, only the first METAR is read, so KBBB never appears. A later data
// element overwrites the METAR text and temperature. Its layer takes the next free slot, leaving
// FEW in 00 and putting OVC in 01.
TEST(MetarReplyDecoder, OnlyTheFirstMetarOfADataCountsAndLaterDataOverwrite) {
    LiveDecode live;
    decodeLive(live, reply("<data><METAR><raw_text>KAAA</raw_text><temp_c>1</temp_c>"
                           "<sky_condition sky_cover=\"FEW\" cloud_base_ft_agl=\"1000\"/></METAR>"
                           "<METAR><raw_text>KBBB</raw_text><temp_c>2</temp_c></METAR></data>"
                           "<data><METAR><raw_text>KCCC</raw_text><temp_c>3</temp_c>"
                           "<sky_condition sky_cover=\"OVC\" cloud_base_ft_agl=\"3000\"/>"
                           "</METAR></data>"));
    EXPECT_EQ(live["METAR"].text, "KCCC");
    EXPECT_EQ(live["TEMPERATURE_GL"].value, 3.0f);
    EXPECT_EQ(live["CLOUDCOVERAGE00"].text, "FEW");
    EXPECT_EQ(live["CLOUDCOVERAGE01"].text, "OVC");
}

// No elevation is given, so MSL equals AGL and the base values are the feet alone in metres; for
// example, 1500 ft is 457.2 m.
TEST(MetarReplyDecoder, SkyConditionsFillTheFreeSlots) {
    const struct {
        const char* name;
        std::string sky;
        const char* covers[3];
        float coverages[3];
        const char* bases[3];
        float baseValues[3];
    } cases[] = {
        {"fourth layer dropped",
         "<sky_condition sky_cover=\"FEW\" cloud_base_ft_agl=\"1500\"/>"
         "<sky_condition sky_cover=\"BKN\" cloud_base_ft_agl=\"4000\"/>"
         "<sky_condition sky_cover=\"BKN\" cloud_base_ft_agl=\"6500\"/>"
         "<sky_condition sky_cover=\"OVC\" cloud_base_ft_agl=\"20000\"/>",
         {"FEW", "BKN", "BKN"},
         {0.125f, 0.625f, 0.625f},
         {"at 1500 ft AGL | 1500 ft MSL", "at 4000 ft AGL | 4000 ft MSL",
          "at 6500 ft AGL | 6500 ft MSL"},
         {457.2f, 1219.2f, 1981.2f}},
        {"CLR without a base stands on the ground",
         "<sky_condition sky_cover=\"CLR\"/>",
         {"CLR", "", ""},
         {0, 0, 0},
         {"at 0 ft AGL | 0 ft MSL", "", ""},
         {0, 0, 0}},
        {"blank cover takes no slot",
         "<sky_condition sky_cover=\" \" cloud_base_ft_agl=\"900\"/><sky_condition/>"
         "<sky_condition sky_cover=\"OVX\" cloud_base_ft_agl=\"0\"/>",
         {"OVX", "", ""},
         {1.125f, 0, 0},
         {"at 0 ft AGL | 0 ft MSL", "", ""},
         {0, 0, 0}},
        {"lower case and unknown covers take a slot with no coverage",
         "<sky_condition sky_cover=\"few\" cloud_base_ft_agl=\"2000\"/>"
         "<sky_condition sky_cover=\"CAVOK\"/>",
         {"few", "CAVOK", ""},
         {0, 0, 0},
         {"at 2000 ft AGL | 2000 ft MSL", "at 0 ft AGL | 0 ft MSL", ""},
         {609.6f, 0, 0}},
    };
    const char* coverKeys[3] = {"CLOUDCOVERAGE00", "CLOUDCOVERAGE01", "CLOUDCOVERAGE02"};
    const char* baseKeys[3] = {"CLOUDALTITUDEBASE00", "CLOUDALTITUDEBASE01", "CLOUDALTITUDEBASE02"};
    for (const auto& c : cases) {
        LiveDecode live;
        decodeLive(live, oneReport("<raw_text>KXYZ</raw_text>" + c.sky));
        for (int slot = 0; slot < 3; ++slot) {
            EXPECT_EQ(live[coverKeys[slot]].text, c.covers[slot]) << c.name << " " << slot;
            EXPECT_EQ(live[coverKeys[slot]].value, c.coverages[slot]) << c.name << " " << slot;
            EXPECT_EQ(live[baseKeys[slot]].text, c.bases[slot]) << c.name << " " << slot;
            EXPECT_FLOAT_EQ(live[baseKeys[slot]].value, c.baseValues[slot])
                << c.name << " " << slot;
        }
    }
}

// The strength slider scales the gust: 50 kt × 0.5 gives 25 kt, which is 12.86 m/s. The variation
// is twice the scaled knots, capped at 90: 30 gives 60, 44.9 gives 89.8, 45 and 50 give 90, and
// the scaled 25 gives 50. An empty gust reads as calm with 0.
TEST(MetarReplyDecoder, GustAndItsDirectionVariation) {
    const struct {
        const char* gust;
        float strength;
        const char* text;
        float speed;
        float variation;
    } cases[] = {
        {"30", 1.0f, "30.0 kts | 34.5 mph", 15.432f, 60.0f},
        {"44.9", 1.0f, "44.9 kts | 51.7 mph", 23.09656f, 89.8f},
        {"45", 1.0f, "45.0 kts | 51.8 mph", 23.148f, 90.0f},
        {"50", 1.0f, "50.0 kts | 57.5 mph", 25.72f, 90.0f},
        {"50", 0.5f, "25.0 kts | 28.8 mph", 12.86f, 50.0f},
        {"", 1.0f, "Calm winds", 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SettingsValues settings = metarSourceOn();
        settings.slider_weather_windgust_strength = c.strength;
        LiveDecode live;
        decodeLive(live,
                   oneReport(std::string("<raw_text>KXYZ</raw_text><wind_gust_kt>") + c.gust +
                             "</wind_gust_kt>"),
                   settings);
        expectEntry(live["WINDSHEAR_GL"], c.text, c.speed, c.gust);
        EXPECT_FLOAT_EQ(live["WINDSHEARDIRECTION_GL"].value, c.variation) << c.gust;
    }
}

// These are forms the server writes. VRB becomes "Variable direction" with value 0, "10+" reads as
// 10, and blanks around -3.3 are ignored.
TEST(MetarReplyDecoder, NumbersAsTheServerWritesThem) {
    LiveDecode live;
    decodeLive(live, oneReport("<raw_text>KXYZ</raw_text><wind_dir_degrees>VRB</wind_dir_degrees>"
                               "<visibility_statute_mi>10+</visibility_statute_mi>"
                               "<temp_c> -3.3 </temp_c><altim_in_hg>30.268702</altim_in_hg>"
                               "<station_id></station_id>"));
    expectEntry(live["WINDDIRECTION_GL"], "Variable direction", 0, "WINDDIRECTION_GL");
    expectEntry(live["VISIBILITY"], "10.00 SM | 16.09 KM", 10, "VISIBILITY");
    expectEntry(live["TEMPERATURE_GL"], "-3.30 C | 26.06 F", -3.3f, "TEMPERATURE_GL");
    expectEntry(live["PRESSURE_SL"], "1025 hPa | 30.27 inHg", inHgToPa(30.268702f), "PRESSURE_SL");
    EXPECT_EQ(draftValue(live.draft, "ICAO").text, "");
    EXPECT_EQ(live.draft.changed[1], 1); // an empty station_id is written, as empty
}

// The thunderstorm flag comes from the weather text. When it is set and the scan found neither CB
// nor TCU, cumulonimbus is put on layer 01. A CB the scan already put on slot 1 gives the same
// flags.
TEST(MetarReplyDecoder, WeatherTextThunderstormRule) {
    const struct {
        const char* raw;
        const char* weather;
        const char* phenomenon;
        std::uint8_t thunderstorm;
        std::uint8_t cb[3];
        std::uint8_t tcu[3];
    } cases[] = {
        // A thunderstorm that no cloud group shows puts its cumulonimbus on layer 01.
        {"KXYZ 24012KT 3SM TSRA FEW020 BKN050",
         "TSRA",
         "Light to moderate thunderstorm with rain",
         1,
         {0, 1, 0},
         {0, 0, 0}},
        {"KXYZ 24012KT 5SM VCTS SCT040", "VCTS", "Vicinity thunderstorm", 1, {0, 1, 0}, {0, 0, 0}},
        // A group that carries TCU keeps the flags the scan found.
        {"KXYZ 24012KT 3SM TSRA FEW020TCU BKN050",
         "TSRA",
         "Light to moderate thunderstorm with rain",
         1,
         {0, 0, 0},
         {1, 0, 0}},
        {"KXYZ 24012KT 3SM TSRA FEW020 BKN050CB",
         "TSRA",
         "Light to moderate thunderstorm with rain",
         1,
         {0, 1, 0},
         {0, 0, 0}},
        // Mist comes first in the table, so this storm is not recognised as one.
        {"KXYZ 24012KT 2SM TSRA BR FEW020",
         "TSRA BR",
         "Mist or light fog",
         0,
         {0, 0, 0},
         {0, 0, 0}},
        {"KXYZ 24012KT 3SM -RA FEW020", "-RA", "Light rain", 0, {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        LiveDecode live;
        decodeLive(live, oneReport(std::string("<raw_text>") + c.raw + "</raw_text><wx_string>" +
                                   c.weather + "</wx_string>"));
        EXPECT_EQ(live["WXCONDITION"].text, c.phenomenon) << c.raw;
        EXPECT_EQ(live.flags.thunderstormReported, c.thunderstorm) << c.raw;
        for (int layer = 0; layer < 3; ++layer) {
            EXPECT_EQ(live.flags.cumulonimbusFlags[layer], c.cb[layer]) << c.raw << " " << layer;
            EXPECT_EQ(live.flags.toweringCumulusFlags[layer], c.tcu[layer])
                << c.raw << " " << layer;
        }
    }
}

// -5 C with heavy rain gives "Heavy Icy" with value 12, where 12 C with light rain gave "Light
// Wet" with 1.
TEST(MetarReplyDecoder, RunwayConditionUsesTheDecodedTemperature) {
    LiveDecode live;
    decodeLive(live, oneReport("<raw_text>KXYZ</raw_text><temp_c>-5</temp_c>"
                               "<wx_string>+RA</wx_string>"));
    expectEntry(live["PRECIPITATION"], "Heavy rain", 1.0f, "PRECIPITATION");
    expectEntry(live["RUNWAYFRICTION"], "Heavy Icy", 12, "RUNWAYFRICTION");
}

// The live table keeps the previous area's values under emptied texts until the new report is
// decoded. Nothing of it may survive in entries the new report leaves out because the
// phenomenon is absent; entries whose absence means "not reported" keep their value.
TEST(MetarReplyDecoder, PreviousAreaPhenomenaDoNotLeakIntoANewReport) {
    // The first decode fills all three cloud slots, with the extra OVC in slot 02. The second
    // reports a thunderstorm, so the seeded flag below is 1.
    LiveDecode live;
    decodeLive(live, oneReport(kxyzBody + "<sky_condition sky_cover=\"OVC\" "
                                          "cloud_base_ft_agl=\"9000\"/>"));
    decodeLive(live, oneReport("<raw_text>KXYZ 24012KT TSRA</raw_text><wx_string>TS</wx_string>"));
    ASSERT_EQ(live.flags.thunderstormReported, 1);
    // Before the next area's download the controller empties every text and clears the flags
    // but the thunderstorm one.
    for (WeatherValue& entry : live.draft.values) {
        entry.text.clear();
    }
    LiveDecodeFlags seeded;
    seeded.thunderstormReported = live.flags.thunderstormReported;
    live.flags = seeded;
    // The new report has no gust, no weather string and only a CLR layer.
    decodeLive(live, oneReport("<raw_text>KNEW 00000KT 10SM CLR 20/10 A3000</raw_text>"
                               "<temp_c>20</temp_c><sky_condition sky_cover=\"CLR\"/>"));
    // Absence here means "no such phenomenon", so the values must be zeroed as well as the texts.
    expectEntry(live["WINDSHEAR_GL"], "", 0, "WINDSHEAR_GL");
    expectEntry(live["WINDSHEARDIRECTION_GL"], "", 0, "WINDSHEARDIRECTION_GL");
    expectEntry(live["WXCONDITION"], "", 0, "WXCONDITION");
    expectEntry(live["PRECIPITATION"], "", 0, "PRECIPITATION");
    expectEntry(live["RUNWAYFRICTION"], "", 0, "RUNWAYFRICTION");
    expectEntry(live["CLOUDCOVERAGE00"], "CLR", 0, "CLOUDCOVERAGE00");
    expectEntry(live["CLOUDCOVERAGE01"], "", 0, "CLOUDCOVERAGE01");
    expectEntry(live["CLOUDALTITUDEBASE01"], "", 0, "CLOUDALTITUDEBASE01");
    expectEntry(live["CLOUDCOVERAGE02"], "", 0, "CLOUDCOVERAGE02");
    expectEntry(live["CLOUDALTITUDEBASE02"], "", 0, "CLOUDALTITUDEBASE02");
    // The thunderstorm flag carried over as 1 is cleared by the new report.
    EXPECT_EQ(live.flags.thunderstormReported, 0);
    // Not reported is not absent: the previous values stay as targets.
    EXPECT_FLOAT_EQ(live["PRESSURE_SL"].value, 101320.75f);
    EXPECT_FLOAT_EQ(live["GROUNDALTITUDE"].value, 100.0f);
    EXPECT_EQ(live["TEMPERATURE_GL"].value, 20.0f);
}

// The first decode sets temperature 12 and elevation 50 as a baseline. Values past float range
// (1e39, -1e300), and 3e38 inHg once turned into pascals, count as missing. The 1e20 and nan bases
// fall back to 0 ft AGL on the 50 m ground: 50 m is 164 ft, rounded to 200 ft MSL.
TEST(MetarReplyDecoder, NumbersThatDoNotFitCountAsMissing) {
    LiveDecode live;
    decodeLive(live, oneReport("<raw_text>KXYZ</raw_text><temp_c>12</temp_c>"
                               "<elevation_m>50</elevation_m>"));
    decodeLive(live, oneReport("<raw_text>KXYZ</raw_text><temp_c>1e39</temp_c>"
                               "<dewpoint_c>-1e300</dewpoint_c><altim_in_hg>3e38</altim_in_hg>"
                               "<wind_gust_kt>1e39</wind_gust_kt><elevation_m>1e30</elevation_m>"
                               "<sky_condition sky_cover=\"BKN\" cloud_base_ft_agl=\"1e20\"/>"
                               "<sky_condition sky_cover=\"OVC\" cloud_base_ft_agl=\"nan\"/>"));
    EXPECT_EQ(live["TEMPERATURE_GL"].value, 12.0f);
    EXPECT_EQ(live["DEWPOINT_GL"].text, "");
    EXPECT_EQ(live["PRESSURE_SL"].text, "");
    EXPECT_EQ(live["WINDSHEAR_GL"].text, "");
    EXPECT_EQ(live["GROUNDALTITUDE"].value, 50.0f);
    expectEntry(live["CLOUDALTITUDEBASE00"], "at 0 ft AGL | 200 ft MSL", 50.0f,
                "CLOUDALTITUDEBASE00");
    expectEntry(live["CLOUDALTITUDEBASE01"], "at 0 ft AGL | 200 ft MSL", 50.0f,
                "CLOUDALTITUDEBASE01");
    // Numbers that fit the table's unit but not the other unit their text shows.
    decodeLive(live,
               oneReport("<raw_text>KXYZ</raw_text><temp_c>2e38</temp_c>"
                         "<wind_speed_kt>3e38</wind_speed_kt><wind_gust_kt>3e38</wind_gust_kt>"
                         "<visibility_statute_mi>-1e35</visibility_statute_mi>"));
    // For example, 2e38 C is 3.6e38 F, past the float maximum of about 3.4e38, so the temperature
    // keeps its earlier 12.
    EXPECT_EQ(live["TEMPERATURE_GL"].value, 12.0f);
    EXPECT_EQ(live["WINDSPEED_GL"].text, "");
    EXPECT_EQ(live["WINDSHEAR_GL"].text, "");
    EXPECT_EQ(live["VISIBILITY"].text, "");
}

// The raw text, station id and flight category must come out character for character, with every
// '%' unchanged.
TEST(MetarReplyDecoder, ReplyTextsAreCopiedVerbatim) {
    const std::string hostile = "%s%n%x%%d";
    StationDecode station =
        decodeStation(oneReport("<raw_text>" + hostile + "</raw_text><station_id>" + hostile +
                                "</station_id><flight_category>" + hostile + "</flight_category>"));
    EXPECT_EQ(station["METAR"].text, hostile);
    EXPECT_EQ(station["ICAO"].text, hostile);
    EXPECT_EQ(station["FLIGHTCATEGORY"].text, hostile);
}

// CommaLocale makes the comma the decimal separator. The assert stops the test, reporting what is
// missing, when no such locale can be set.
TEST(MetarReplyDecoder, NumbersReadTheSameUnderADecimalCommaLocale) {
    const CommaLocale commaLocale;
    ASSERT_TRUE(commaLocale.active()) << commaLocale.missing;
    StationDecode station = decodeStation(oneReport(kxyzBody));
    EXPECT_FLOAT_EQ(station["PRESSURE_SL"].value, 101320.75f);
    EXPECT_FLOAT_EQ(station["LATITUDE"].value, 47.45f);
    EXPECT_FLOAT_EQ(station["CLOUDALTITUDEBASE00"].value, 862.0f);
}

// Each layer with a base becomes "COVER at ... AGL | ... MSL", and CLR or SKC without a base stays
// the bare code. Entries are joined by newlines, except that the CB cover is appended directly. No
// sky condition leaves the total empty.
TEST(MetarReplyDecoder, StationTotalCloudCoverage) {
    const struct {
        const char* sky;
        const char* total;
    } cases[] = {
        {"<sky_condition sky_cover=\"CLR\"/>", "CLR"},
        {"<sky_condition sky_cover=\"FEW\" cloud_base_ft_agl=\"2500\"/>"
         "<sky_condition sky_cover=\"CB\" cloud_base_ft_agl=\"3000\"/>",
         "FEW at 2500 ft AGL | 2500 ft MSLCB"},
        {"<sky_condition sky_cover=\"SKC\"/>"
         "<sky_condition sky_cover=\"OVC\" cloud_base_ft_agl=\"700\"/>",
         "SKC\nOVC at 700 ft AGL | 700 ft MSL"},
        {"<sky_condition sky_cover=\"OVX\" cloud_base_ft_agl=\"0\"/>",
         "OVX at 0 ft AGL | 0 ft MSL"},
        {"", ""},
    };
    for (const auto& c : cases) {
        StationDecode station =
            decodeStation(oneReport(std::string("<raw_text>KXYZ</raw_text>") + c.sky));
        EXPECT_EQ(station["TOTALCLOUDSCOVERAGE"].text, c.total) << c.sky;
    }
}

// One draft is reused on purpose: each parser retargets draft.table to its own station table. The
// alternate parser does so even when the empty text gives no report.
TEST(MetarReplyDecoder, EachStationParserFillsItsOwnTable) {
    const SettingsValues settings;
    WeatherDraft draft;
    EXPECT_TRUE(parseDepartureMetar(oneReport(kxyzBody), settings, draft));
    EXPECT_EQ(draft.table, &departureStationTable);
    EXPECT_TRUE(parseArrivalMetar(oneReport(kxyzBody), settings, draft));
    EXPECT_EQ(draft.table, &arrivalStationTable);
    EXPECT_FALSE(parseAlternateMetar("", settings, draft));
    EXPECT_EQ(draft.table, &alternateStationTable);
    // The lookup empties its table before the download; so does the parser's draft.
    EXPECT_EQ(draftValue(draft, "METAR").text, "");
}

} // namespace
