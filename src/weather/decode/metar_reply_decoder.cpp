#include "weather/decode/metar_reply_decoder.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "core/core.h"
#include "settings/settings.h"
#include "weather/decode/cover_codes.h"
#include "weather/decode/decode_stop.h"
#include "weather/decode/display_formatters.h"
#include "weather/decode/metar_cloud_scan.h"
#include "weather/decode/metar_weather_groups.h"
#include "weather/decode/reply_limits.h"
#include "weather/decode/reply_number.h"
#include "weather/decode/stoppable_xml_parse.h"
#include "weather/decode/weather_classes.h"
#include "weather/store/weather_store.h"

namespace {

constexpr const char* cloudCoverageKeys[3] = {"CLOUDCOVERAGE00", "CLOUDCOVERAGE01",
                                              "CLOUDCOVERAGE02"};
constexpr const char* cloudBaseKeys[3] = {"CLOUDALTITUDEBASE00", "CLOUDALTITUDEBASE01",
                                          "CLOUDALTITUDEBASE02"};

// Entries a report leaves out when the phenomenon is absent: no gust, no weather, no cloud layer.
constexpr const char* absentWhenNotReportedKeys[] = {
    "WINDSHEAR_GL",        "WINDSHEARDIRECTION_GL", "WXCONDITION",         "PRECIPITATION",
    "RUNWAYFRICTION",      "CLOUDCOVERAGE00",       "CLOUDCOVERAGE01",     "CLOUDCOVERAGE02",
    "CLOUDALTITUDEBASE00", "CLOUDALTITUDEBASE01",   "CLOUDALTITUDEBASE02",
};

// Feet are rounded to hundreds through a 32-bit integer; larger heights count as missing.
constexpr float wholeFeetLimit = 2147483520.0f;

bool fitsWholeFeet(float feet) {
    return std::fabs(feet) < wholeFeetLimit;
}

float sameNumber(float x) {
    return x;
}

// One kind of field walk per kind of element.
enum class FieldKind {
    Text,    // the element's text; its number is kept as the value and means nothing
    Number,  // a number in the element's unit, converted for the table, shown by a formatter
    Gust,    // the gust and its direction variation
    Sky,     // the cloud layers
    Weather, // the weather text, with precipitation and runway condition
};

struct MetarField {
    const char* element;
    FieldKind kind;
    const char* key = nullptr;
    float (*toTableUnit)(float) = sameNumber;
    std::string (*toText)(float) = nullptr;
    // The largest other unit its text shows; a number that overflows it counts as missing too.
    float (*alsoShownAs)(float) = sameNumber;
    bool isGroundElevation = false; // also feeds cloud bases in feet
};

// Walked in this order, whatever the order of the elements in the reply: the ground elevation is
// known before the cloud bases that stand on it.
const MetarField metarFields[] = {
    {"station_id", FieldKind::Text, "ICAO"},
    {"observation_time", FieldKind::Text, "TIME"},
    {"latitude", FieldKind::Number, "LATITUDE", sameNumber, formatDegrees},
    {"longitude", FieldKind::Number, "LONGITUDE", sameNumber, formatDegrees},
    {"temp_c", FieldKind::Number, "TEMPERATURE_GL", sameNumber, formatTemperatureCF,
     celsiusToFahrenheit},
    {"dewpoint_c", FieldKind::Number, "DEWPOINT_GL", sameNumber, formatTemperatureCF,
     celsiusToFahrenheit},
    {"wind_dir_degrees", FieldKind::Number, "WINDDIRECTION_GL", sameNumber, formatWindDirection},
    {"wind_speed_kt", FieldKind::Number, "WINDSPEED_GL", knotsToMetersPerSecond, formatWindSpeed,
     knotsToMph},
    {"wind_gust_kt", FieldKind::Gust},
    {"visibility_statute_mi", FieldKind::Number, "VISIBILITY", sameNumber, formatVisibilitySM,
     milesToFeet},
    {"altim_in_hg", FieldKind::Number, "PRESSURE_SL", inHgToPa, formatPressureFromInHg},
    {"elevation_m", FieldKind::Number, "GROUNDALTITUDE", sameNumber, formatFeetMetres, metersToFeet,
     true},
    {"sky_condition", FieldKind::Sky},
    {"flight_category", FieldKind::Text, "FLIGHTCATEGORY"},
    {"wx_string", FieldKind::Weather},
};

// What one walk writes besides the table: the live decode's flags, or nothing for a station.
struct FieldWalk {
    WeatherDraft& draft;
    float gustStrength;
    LiveDecodeFlags* thunderstormRule; // null: the rule does not apply
    DecodeStop& stop;
};

void writeEntry(WeatherDraft& draft, const char* key, std::string_view text, float value) {
    WeatherValue& entry = draftEntry(draft, key);
    entry.text = text;
    entry.value = value;
}

const WeatherValue& readEntry(WeatherDraft& draft, const char* key) {
    return draftValue(draft, key);
}

// A number that does not fit a float counts as missing; text where a number belongs reads 0.
std::optional<float> numberOf(std::string_view text) {
    return leadingReplyNumber(text);
}

float numberOrZero(std::string_view text) {
    return numberOf(text).value_or(0.0f);
}

// What the decoders keep of an element's or an attribute's text: cut to the longest text kept,
// its control characters made blanks.
std::string textOf(const pugi::xml_node& element) {
    return replyText(element.text().get());
}

std::string textOf(const pugi::xml_attribute& attribute) {
    return replyText(attribute.value());
}

// The first of node and the siblings after it that is named name; an empty node when there is
// none or when a stop request ended the search (stop.seen). A step per node passed.
pugi::xml_node firstNamedFrom(pugi::xml_node node, const char* name, DecodeStop& stop) {
    for (; node; node = node.next_sibling()) {
        if (decodeStopped(stop)) {
            return pugi::xml_node();
        }
        if (std::strcmp(node.name(), name) == 0) {
            return node;
        }
    }
    return node;
}

pugi::xml_node firstChildNamed(const pugi::xml_node& parent, const char* name, DecodeStop& stop) {
    return firstNamedFrom(parent.first_child(), name, stop);
}

pugi::xml_node nextSiblingNamed(const pugi::xml_node& node, const char* name, DecodeStop& stop) {
    return firstNamedFrom(node.next_sibling(), name, stop);
}

void writeNumberField(FieldWalk& walk, const MetarField& field, std::string_view text) {
    const std::optional<float> number = numberOf(text);
    if (!number) {
        return;
    }
    const float tableValue = field.toTableUnit(*number);
    if (!std::isfinite(tableValue) || !std::isfinite(field.alsoShownAs(*number)) ||
        (field.isGroundElevation && !fitsWholeFeet(metersToFeet(*number)))) {
        return;
    }
    writeEntry(walk.draft, field.key, field.toText(*number), tableValue);
}

void writeGust(FieldWalk& walk, std::string_view text) {
    const std::optional<float> knots = numberOf(text);
    if (!knots) {
        return;
    }
    const float gust = *knots * walk.gustStrength;
    const float gustSpeed = knotsToMetersPerSecond(gust);
    if (!std::isfinite(gust) || !std::isfinite(gustSpeed) || !std::isfinite(knotsToMph(gust))) {
        return;
    }
    writeEntry(walk.draft, "WINDSHEAR_GL", formatWindSpeed(gust), gustSpeed);
    // A direction variation of twice the gust in knots, at most 90 degrees.
    float variation = 2.0f * gust;
    if (variation >= 90.0f) {
        variation = 90.0f;
    }
    writeEntry(walk.draft, "WINDSHEARDIRECTION_GL", formatWindDirection(variation), variation);
}

// The first layer slot whose cover text is blank, or -1.
int freeCloudSlot(WeatherDraft& draft) {
    for (int slot = 0; slot < 3; ++slot) {
        if (isBlank(readEntry(draft, cloudCoverageKeys[slot]).text)) {
            return slot;
        }
    }
    return -1;
}

void writeSkyConditions(FieldWalk& walk, const pugi::xml_node& metar) {
    for (pugi::xml_node sky = firstChildNamed(metar, "sky_condition", walk.stop); sky;
         sky = nextSiblingNamed(sky, "sky_condition", walk.stop)) {
        const std::string cover = textOf(sky.attribute("sky_cover"));
        if (isBlank(cover)) {
            continue;
        }
        const int slot = freeCloudSlot(walk.draft);
        if (slot < 0) {
            break;
        }
        writeEntry(walk.draft, cloudCoverageKeys[slot], cover, metarCodeToCoverage(cover));
        const float ground = readEntry(walk.draft, "GROUNDALTITUDE").value;
        // A base missing, or beyond what the texts can show, stands on the ground.
        float baseFeet = numberOf(textOf(sky.attribute("cloud_base_ft_agl"))).value_or(0.0f);
        if (!fitsWholeFeet(baseFeet) || !fitsWholeFeet(baseFeet + metersToFeet(ground))) {
            baseFeet = 0.0f;
        }
        writeEntry(walk.draft, cloudBaseKeys[slot], formatBaseAglMsl(baseFeet, ground),
                   feetToMeters(baseFeet) + ground);
    }
}

void writeWeather(FieldWalk& walk, std::string_view text) {
    const std::string phenomenon = metarPhenomenonText(text);
    const float amount = precipitationAmountFromText(phenomenon);
    writeEntry(walk.draft, "WXCONDITION", phenomenon, numberOrZero(text));
    writeEntry(walk.draft, "PRECIPITATION", metarPrecipitationText(text), amount);
    const float temperature = readEntry(walk.draft, "TEMPERATURE_GL").value;
    writeEntry(walk.draft, "RUNWAYFRICTION", runwayConditionName(temperature, amount),
               runwayConditionCode(temperature, amount));
    if (LiveDecodeFlags* flags = walk.thunderstormRule) {
        flags->thunderstormReported = isThunderstormText(phenomenon) ? 1 : 0;
        bool anyConvection = false;
        for (int layer = 0; layer < 3; ++layer) {
            anyConvection = anyConvection || flags->cumulonimbusFlags[layer] != 0 ||
                            flags->toweringCumulusFlags[layer] != 0;
        }
        // A thunderstorm the cloud groups do not show puts its cumulonimbus on layer 01.
        if (flags->thunderstormReported && !anyConvection) {
            flags->cumulonimbusFlags[1] = 1;
        }
    }
}

// Every field of one METAR element, row by row; a repeated element wins with its last occurrence
// and a missing one leaves its entries as they were. A stop request ends it early.
void writeMetarFields(const pugi::xml_node& metar, FieldWalk& walk) {
    for (const MetarField& field : metarFields) {
        if (field.kind == FieldKind::Sky) {
            writeSkyConditions(walk, metar);
            continue;
        }
        for (pugi::xml_node element = firstChildNamed(metar, field.element, walk.stop); element;
             element = nextSiblingNamed(element, field.element, walk.stop)) {
            const std::string text = textOf(element);
            switch (field.kind) {
            case FieldKind::Text:
                writeEntry(walk.draft, field.key, text, numberOrZero(text));
                break;
            case FieldKind::Number:
                writeNumberField(walk, field, text);
                break;
            case FieldKind::Gust:
                writeGust(walk, text);
                break;
            case FieldKind::Weather:
                writeWeather(walk, text);
                break;
            case FieldKind::Sky:
                break;
            }
        }
    }
}

// The first METAR of each data element, in document order; only the first of a data counts.
// Returns false when a stop request ended the walk.
template <typename Visit>
bool forEachReport(const pugi::xml_document& document, DecodeStop& stop, Visit visit) {
    const pugi::xml_node response = firstChildNamed(document, "response", stop);
    for (pugi::xml_node data = firstChildNamed(response, "data", stop); data;
         data = nextSiblingNamed(data, "data", stop)) {
        visit(firstChildNamed(data, "METAR", stop));
    }
    return !stop.seen;
}

// First pass: writes METAR from every raw text; the last raw text decides whether a report is
// present, an empty one clearing it.
bool writeRawText(const pugi::xml_document& document, WeatherDraft& draft, DecodeStop& stop) {
    bool present = false;
    forEachReport(document, stop, [&](const pugi::xml_node& metar) {
        for (pugi::xml_node raw = firstChildNamed(metar, "raw_text", stop); raw;
             raw = nextSiblingNamed(raw, "raw_text", stop)) {
            const std::string text = textOf(raw);
            if (text.empty()) {
                present = false;
                continue;
            }
            writeEntry(draft, "METAR", text, numberOrZero(text));
            present = true;
        }
    });
    return present && !stop.seen;
}

// Whether an element nests deeper than replyDepthLimit, in one walk without recursion; false
// also when a stop request ended the walk (stop.seen).
bool nestsTooDeep(const pugi::xml_document& document, DecodeStop& stop) {
    std::size_t depth = 1; // the root element's
    pugi::xml_node node = document.first_child();
    while (node && !decodeStopped(stop)) {
        if (node.type() == pugi::node_element && depth > replyDepthLimit) {
            return true;
        }
        if (const pugi::xml_node child = node.first_child()) {
            node = child;
            ++depth;
            continue;
        }
        while (!node.next_sibling()) {
            node = node.parent();
            --depth;
            if (node.type() == pugi::node_document) {
                return false;
            }
        }
        node = node.next_sibling();
    }
    return false;
}

enum class MetarReplyRead {
    Read,    // parsed, of a sound depth
    NoReply, // blank, larger than replySizeLimit or nested deeper than replyDepthLimit
    Stopped, // a stop request ended the read
};

// A reply larger than any server sends, or nested deeper than any real reply, is refused like one
// that did not come.
MetarReplyRead readMetarReply(const std::string& reply, ParsedXml& parsed, DecodeStop& stop) {
    if (reply.size() > replySizeLimit || isBlank(reply)) {
        return MetarReplyRead::NoReply;
    }
    if (!parseXmlUnlessStopped(reply, parsed)) {
        return MetarReplyRead::Stopped;
    }
    if (nestsTooDeep(parsed.document, stop)) {
        return MetarReplyRead::NoReply;
    }
    return stop.seen ? MetarReplyRead::Stopped : MetarReplyRead::Read;
}

bool isCoverCode(std::string_view cover) {
    return metarCodeToCoverage(cover) > 0.0f;
}

// The station's cloud layers as lines of "cover base", a cover that is no code standing alone.
void writeTotalCloudCoverage(WeatherDraft& draft) {
    if (!isBlank(readEntry(draft, "TOTALCLOUDSCOVERAGE").text)) {
        return;
    }
    std::string total;
    for (int slot = 0; slot < 3; ++slot) {
        const std::string cover = readEntry(draft, cloudCoverageKeys[slot]).text;
        if (isBlank(cover)) {
            continue;
        }
        if (!isCoverCode(cover)) {
            total += cover;
            continue;
        }
        if (slot > 0 && !isBlank(total)) {
            total += '\n';
        }
        total += cover;
        total += ' ';
        total += readEntry(draft, cloudBaseKeys[slot]).text;
    }
    draftEntry(draft, "TOTALCLOUDSCOVERAGE").text = total;
}

bool parseStationMetar(const std::string& reply, const SettingsValues& settings,
                       WeatherTable& stationTable, WeatherDraft& draft) {
    takeWeatherDraft(stationTable, draft);
    clearWeatherDraft(draft);
    DecodeStop stop;
    ParsedXml parsed;
    const pugi::xml_document& document = parsed.document;
    if (readMetarReply(reply, parsed, stop) != MetarReplyRead::Read ||
        !writeRawText(document, draft, stop)) {
        return false;
    }
    FieldWalk walk{draft, settings.slider_weather_windgust_strength, nullptr, stop};
    if (!forEachReport(document, stop,
                       [&](const pugi::xml_node& metar) { writeMetarFields(metar, walk); })) {
        return false;
    }
    writeTotalCloudCoverage(draft);
    return true;
}

} // namespace

bool decodeLiveMetarStep(const std::string& metarReply, const SettingsValues& settings,
                         WeatherDraft& liveDraft, LiveDecodeFlags& flags) {
    if (!settings.onControlUseNOAAWhenAvailable) {
        return true;
    }
    DecodeStop stop;
    ParsedXml parsed;
    const pugi::xml_document& document = parsed.document;
    switch (readMetarReply(metarReply, parsed, stop)) {
    case MetarReplyRead::NoReply:
        return true;
    case MetarReplyRead::Stopped:
        return false;
    case MetarReplyRead::Read:
        break;
    }
    const bool present = writeRawText(document, liveDraft, stop);
    if (stop.seen) {
        return false;
    }
    flags.metarPresent = present ? 1 : 0;
    if (!flags.metarPresent) {
        return true;
    }
    for (const char* key : absentWhenNotReportedKeys) {
        writeEntry(liveDraft, key, std::string(), 0.0f);
    }
    flags.thunderstormReported = 0;
    scanMetarCloudGroups(readEntry(liveDraft, "METAR").text, flags.cumulonimbusFlags,
                         flags.toweringCumulusFlags);
    FieldWalk walk{liveDraft, settings.slider_weather_windgust_strength, &flags, stop};
    return forEachReport(document, stop,
                         [&](const pugi::xml_node& metar) { writeMetarFields(metar, walk); });
}

bool parseDepartureMetar(const std::string& reply, const SettingsValues& settings,
                         WeatherDraft& draft) {
    CLM_TRACE("CLM0172S");
    const bool present = parseStationMetar(reply, settings, departureStationTable, draft);
    CLM_TRACE("CLM0172E");
    return present;
}

bool parseArrivalMetar(const std::string& reply, const SettingsValues& settings,
                       WeatherDraft& draft) {
    CLM_TRACE("CLM0176S");
    const bool present = parseStationMetar(reply, settings, arrivalStationTable, draft);
    CLM_TRACE("CLM0176E");
    return present;
}

bool parseAlternateMetar(const std::string& reply, const SettingsValues& settings,
                         WeatherDraft& draft) {
    CLM_TRACE("CLM0180S");
    const bool present = parseStationMetar(reply, settings, alternateStationTable, draft);
    CLM_TRACE("CLM0180E");
    return present;
}
