// Real replies of the aviation weather data server decode into the values their raw METAR states.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "core/core.h"
#include "fresh_draft.h"
#include "settings/settings.h"
#include "support/fixture_text.h"
#include "support/test_paths.h"
#include "weather/decode/decode.h"
#include "weather/store/weather_store.h"

namespace {

// expectNumber reads this NaN as "the entry must stay as the live table loads it", with empty text
// and value 0, so every field a case leaves at its default claims the report does not have it.
const float none = std::numeric_limits<float>::quiet_NaN(); // not in the report

// Fixtures live in the metar-xml folder of the test data, and readFixtureText returns the file's
// whole text.
std::string readFixture(const std::string& name) {
    return readFixtureText("metar-xml/" + name);
}

// Some published samples are fragments of a reply; the server always sends the whole envelope.
enum class Envelope { Whole, DataOnly, MetarOnly };

// Adds what a fragment lacks: a DataOnly fragment gains <response>, and a MetarOnly one gains
// <response><data>. Whole text is returned unchanged, which is how the last two cases feed the
// bare fragments to the decoder.
std::string asServerReply(const std::string& text, Envelope envelope) {
    switch (envelope) {
    case Envelope::DataOnly:
        return "<response>" + text + "</response>";
    case Envelope::MetarOnly:
        return "<response><data>" + text + "</data></response>";
    case Envelope::Whole:
        break;
    }
    return text;
}

// One expected cloud slot. An empty cover means the slot must stay empty, and its base is then not
// checked.
struct Layer {
    const char* cover;
    float baseFeet;
};

// Cases are written positionally in this member order. An entry that gives only file, envelope and
// nullptr keeps every default and expects no report at all.
struct FixtureCase {
    const char* file;
    Envelope envelope;
    const char* icao; // nullptr: no report
    float temperature = none;
    float dewPoint = none;
    float windDirection = none;
    float windKnots = none;
    float gustKnots = none;
    // Statute miles, the unit the table's VISIBILITY value holds (10 SM is stored as 10).
    float visibility = none;
    // Inches of mercury; the test converts this to pascals with inHgToPa before comparing it with
    // PRESSURE_SL.
    float altimeter = none;
    // Metres. It is also the ground that the expected cloud bases are raised by.
    float elevation = none;
    // Each base is in feet above the station; the check converts it to metres and adds the
    // elevation.
    Layer layers[3] = {{"", 0}, {"", 0}, {"", 0}};
    const char* weather = "";
    // The per-slot cumulonimbus flags that the live step's scan of the raw text must report,
    // checked even for empty slots.
    std::uint8_t cumulonimbus[3] = {0, 0, 0};
};

// One entry per file and envelope. The two aeyrium fragments appear twice each: wrapped, they
// decode to a report; bare, they decode to nothing.
const FixtureCase fixtureCases[] = {
    {"aeyrium_sample_metars_response.xml",
     Envelope::Whole,
     "KSFO",
     11.7f,
     9.4f,
     280,
     16,
     none,
     8.0f,
     29.870079f,
     3.0f,
     {{"FEW", 1700}, {"SCT", 3400}, {"BKN", 6000}},
     "",
     {0, 0, 0}},
    {"aeyrium_sample_metars_data.xml",
     Envelope::DataOnly,
     "KSFO",
     24.4f,
     11.1f,
     300,
     17,
     none,
     10.0f,
     29.870079f,
     3.0f,
     {{"FEW", 3700}, {"", 0}, {"", 0}},
     "",
     {0, 0, 0}},
    {"aeyrium_sample_metar_ksfo.xml",
     Envelope::MetarOnly,
     "KSFO",
     11.7f,
     9.4f,
     280,
     16,
     none,
     8.0f,
     29.870079f,
     3.0f,
     {{"FEW", 1700}, {"SCT", 3400}, {"BKN", 6000}},
     "",
     {0, 0, 0}},
    {"ajdinhedzic_ksea_full.xml",
     Envelope::Whole,
     "KSEA",
     8.9f,
     4.4f,
     50,
     5,
     none,
     10.0f,
     29.878937f,
     136.0f,
     {{"FEW", 1000}, {"BKN", 4000}, {"BKN", 9000}},
     "",
     {0, 0, 0}},
    {"livetraffic_kl18_fields_subset.xml",
     Envelope::Whole,
     "KL18",
     none,
     none,
     none,
     none,
     none,
     none,
     29.899607f,
     none,
     {{"", 0}, {"", 0}, {"", 0}},
     "",
     {0, 0, 0}},
    {"reassembled_cavok_YSWG.xml",
     Envelope::Whole,
     "YSWG",
     20.0f,
     14.0f,
     100,
     7,
     none,
     6.21f,
     30.0f,
     213.0f,
     {{"CAVOK", 0}, {"", 0}, {"", 0}},
     "",
     {0, 0, 0}},
    {"reassembled_gust_heavy_rain_KONP.xml",
     Envelope::Whole,
     "KONP",
     11.0f,
     11.0f,
     200,
     27,
     34,
     1.75f,
     29.911417f,
     48.0f,
     {{"OVC", 500}, {"", 0}, {"", 0}},
     "Heavy rain",
     {0, 0, 0}},
    // Mist comes before rain in the weather-group table, so "RA BR" reads as mist alone.
    {"reassembled_gust_rain_mist_KSLE.xml",
     Envelope::Whole,
     "KSLE",
     10.6f,
     8.3f,
     170,
     12,
     20,
     5.0f,
     29.890747f,
     59.0f,
     {{"FEW", 1300}, {"BKN", 1800}, {"OVC", 3800}},
     "Mist or light fog",
     {0, 0, 0}},
    {"reassembled_missing_temp_gust_K6S2.xml",
     Envelope::Whole,
     "K6S2",
     none,
     none,
     190,
     15,
     23,
     3.0f,
     29.940945f,
     16.0f,
     {{"BKN", 900}, {"OVC", 1500}, {"", 0}},
     "Moderate rain",
     {0, 0, 0}},
    {"reassembled_negative_temps_clr_KBIH.xml",
     Envelope::Whole,
     "KBIH",
     -3.3f,
     -5.0f,
     320,
     5,
     none,
     10.0f,
     30.268702f,
     1253.0f,
     {{"CLR", 0}, {"", 0}, {"", 0}},
     "",
     {0, 0, 0}},
    {"reassembled_no_wind_group_KAJO.xml",
     Envelope::Whole,
     "KAJO",
     7.2f,
     7.2f,
     none,
     none,
     none,
     2.5f,
     30.221457f,
     163.0f,
     {{"CLR", 0}, {"", 0}, {"", 0}},
     "Mist or light fog",
     {0, 0, 0}},
    {"reassembled_vrb_wind_light_rain_KAST.xml",
     Envelope::Whole,
     "KAST",
     8.3f,
     8.3f,
     0,
     4,
     none,
     5.0f,
     29.769686f,
     3.0f,
     {{"BKN", 700}, {"OVC", 1200}, {"", 0}},
     "Mist or light fog",
     {0, 0, 0}},
    // Four layers: the fourth is dropped; the CB of the raw text's second group is kept.
    {"wrapped_tsra_cb_KEWR.xml",
     Envelope::Whole,
     "KEWR",
     22.7f,
     21.5f,
     0,
     3,
     19,
     2.0f,
     29.870079f,
     5.0f,
     {{"FEW", 1500}, {"BKN", 4000}, {"BKN", 6500}},
     "Mist or light fog",
     {0, 1, 0}},
    {"reassembled_full_california_193_metars.xml",
     Envelope::Whole,
     "KHAF",
     10.0f,
     9.0f,
     0,
     0,
     none,
     1.75f,
     30.280512f,
     21.0f,
     {{"OVC", 300}, {"", 0}, {"", 0}},
     "Mist or light fog",
     {0, 0, 0}},
    {"aeyrium_sample_empty_data.xml", Envelope::Whole, nullptr},
    {"livetraffic_empty_num_results_0.xml", Envelope::Whole, nullptr},
    {"livetraffic_error_query_not_constrained.xml", Envelope::Whole, nullptr},
    // The fragments as published are no reply: nothing is decoded from them.
    {"aeyrium_sample_metars_data.xml", Envelope::Whole, nullptr},
    {"aeyrium_sample_metar_ksfo.xml", Envelope::Whole, nullptr},
};

// Each TEST_P below runs once for every fixtureCases entry.
class MetarFixtures : public ::testing::TestWithParam<FixtureCase> {};

// When NaN is expected, the entry must be untouched. Otherwise it must carry some text, and its
// value must match within a few float ULPs. The text's format is not compared here.
void expectNumber(const WeatherValue& entry, float expected, const char* key) {
    if (std::isnan(expected)) {
        EXPECT_EQ(entry.text, "") << key;
        EXPECT_EQ(entry.value, 0.0f) << key;
    } else {
        EXPECT_NE(entry.text, "") << key;
        EXPECT_FLOAT_EQ(entry.value, expected) << key;
    }
}

// Each reply goes through the live step with the METAR source switched on, into a fresh draft of
// the live table.
TEST_P(MetarFixtures, LiveStepDecodesTheReport) {
    const FixtureCase& c = GetParam();
    const std::string text = asServerReply(readFixture(c.file), c.envelope);
    SettingsValues settings;
    settings.onControlUseNOAAWhenAvailable = 1;
    WeatherDraft draft;
    takeFreshDraft(liveWeatherTable, draft);
    LiveDecodeFlags flags;
    decodeLiveMetarStep(text, settings, draft, flags);

    // A reply without a report must leave the flag at 0 and mark no entry of the draft as changed.
    if (c.icao == nullptr) {
        EXPECT_EQ(flags.metarPresent, 0);
        for (std::uint8_t changed : draft.changed) {
            EXPECT_EQ(changed, 0);
        }
        return;
    }
    ASSERT_EQ(flags.metarPresent, 1);
    auto entry = [&](const char* key) -> const WeatherValue& { return draftValue(draft, key); };
    EXPECT_EQ(entry("ICAO").text, c.icao);
    // The composed METAR line must contain the ICAO followed by a blank, for example "KSFO ",
    // wherever it sits in the line.
    EXPECT_NE(entry("METAR").text.find(std::string(c.icao) + " "), std::string::npos);
    expectNumber(entry("TEMPERATURE_GL"), c.temperature, "TEMPERATURE_GL");
    expectNumber(entry("DEWPOINT_GL"), c.dewPoint, "DEWPOINT_GL");
    expectNumber(entry("WINDDIRECTION_GL"), c.windDirection, "WINDDIRECTION_GL");
    // The table stores wind in metres per second, so the expected knots are converted with
    // knotsToMetersPerSecond. The gust is checked the same way, against WINDSHEAR_GL.
    expectNumber(entry("WINDSPEED_GL"),
                 std::isnan(c.windKnots) ? none : knotsToMetersPerSecond(c.windKnots),
                 "WINDSPEED_GL");
    expectNumber(entry("WINDSHEAR_GL"),
                 std::isnan(c.gustKnots) ? none : knotsToMetersPerSecond(c.gustKnots),
                 "WINDSHEAR_GL");
    expectNumber(entry("VISIBILITY"), c.visibility, "VISIBILITY");
    // The pressure is compared in pascals; for example, 29.92 inHg gives 101320.75 Pa in the reply
    // decoder tests.
    expectNumber(entry("PRESSURE_SL"), inHgToPa(c.altimeter), "PRESSURE_SL");
    expectNumber(entry("GROUNDALTITUDE"), c.elevation, "GROUNDALTITUDE");
    const char* coverKeys[3] = {"CLOUDCOVERAGE00", "CLOUDCOVERAGE01", "CLOUDCOVERAGE02"};
    const char* baseKeys[3] = {"CLOUDALTITUDEBASE00", "CLOUDALTITUDEBASE01", "CLOUDALTITUDEBASE02"};
    // The expected base is feetToMeters(base) plus the station elevation, with 0 m of ground when
    // the case has none. For example, 2500 ft is 762 m, and with a 100 m station the base is 862
    // m.
    const float ground = std::isnan(c.elevation) ? 0.0f : c.elevation;
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(entry(coverKeys[slot]).text, c.layers[slot].cover) << slot;
        // The value is compared with metarCodeToCoverage of the expected code, so a CLR or CAVOK
        // slot expects 0 and a FEW slot expects 0.125.
        EXPECT_EQ(entry(coverKeys[slot]).value, metarCodeToCoverage(c.layers[slot].cover)) << slot;
        // Only filled slots have their base checked. A CLR or CAVOK slot with base 0 must then sit
        // exactly on the station elevation.
        if (*c.layers[slot].cover != '\0') {
            EXPECT_FLOAT_EQ(entry(baseKeys[slot]).value,
                            feetToMeters(c.layers[slot].baseFeet) + ground)
                << slot;
        }
        EXPECT_EQ(flags.cumulonimbusFlags[slot], c.cumulonimbus[slot]) << slot;
    }
    EXPECT_EQ(entry("WXCONDITION").text, c.weather);
}

// Decodes the same reply through the arrival station parser and the live step. Every station key
// they share must agree in both text and value.
TEST_P(MetarFixtures, StationParserAgreesWithTheLiveStep) {
    const FixtureCase& c = GetParam();
    const std::string text = asServerReply(readFixture(c.file), c.envelope);
    SettingsValues settings;
    settings.onControlUseNOAAWhenAvailable = 1;
    WeatherDraft live;
    takeFreshDraft(liveWeatherTable, live);
    LiveDecodeFlags flags;
    decodeLiveMetarStep(text, settings, live, flags);
    WeatherDraft station;
    // The station parser sets up its own draft, so no fresh draft is taken for it here.
    const bool present = parseArrivalMetar(text, settings, station);
    EXPECT_EQ(present, c.icao != nullptr);
    for (std::string_view key : stationWeatherKeys) {
        // These three keys are left out of the comparison. The live step leaves the total cover
        // empty for a later stage, as the reply decoder tests show.
        if (key == "TOTALCLOUDSCOVERAGE" || key == "STATIONDISTANCE" || key == "STATIONHEADING") {
            continue;
        }
        const WeatherValue& stationEntry = draftValue(station, key);
        const WeatherValue& liveEntry = draftValue(live, key);
        EXPECT_EQ(stationEntry.text, liveEntry.text) << key;
        EXPECT_EQ(stationEntry.value, liveEntry.value) << key;
    }
}

// Names each instance after its file up to the first dot, adding "_inEnvelope" for wrapped
// fragments. This keeps the two entries of each aeyrium fragment file apart, since gtest needs a
// distinct name for each instance.
INSTANTIATE_TEST_SUITE_P(Replies, MetarFixtures, ::testing::ValuesIn(fixtureCases),
                         [](const auto& caseInfo) {
                             std::string name = caseInfo.param.file;
                             name = name.substr(0, name.find('.'));
                             if (caseInfo.param.envelope != Envelope::Whole) {
                                 name += "_inEnvelope";
                             }
                             return name;
                         });

} // namespace
