#include "weather/decode/metar_reply_decoder.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "core/core.h"
#include "settings/settings.h"
#include "weather/decode/cover_codes.h"
#include "weather/decode/display_formatters.h"
#include "weather/decode/metar_cloud_scan.h"
#include "weather/decode/metar_weather_groups.h"
#include "weather/decode/reply_limits.h"
#include "weather/decode/reply_number.h"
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
    for (const pugi::xml_node& sky : metar.children("sky_condition")) {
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
// and a missing one leaves its entries as they were.
void writeMetarFields(const pugi::xml_node& metar, FieldWalk& walk) {
    for (const MetarField& field : metarFields) {
        if (field.kind == FieldKind::Sky) {
            writeSkyConditions(walk, metar);
            continue;
        }
        for (const pugi::xml_node& element : metar.children(field.element)) {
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
template <typename Visit> void forEachReport(const pugi::xml_document& document, Visit visit) {
    for (const pugi::xml_node& data : document.child("response").children("data")) {
        visit(data.child("METAR"));
    }
}

// First pass: writes METAR from every raw text; the last raw text decides whether a report is
// present, an empty one clearing it.
bool writeRawText(const pugi::xml_document& document, WeatherDraft& draft) {
    bool present = false;
    forEachReport(document, [&](const pugi::xml_node& metar) {
        for (const pugi::xml_node& raw : metar.children("raw_text")) {
            const std::string text = textOf(raw);
            if (text.empty()) {
                present = false;
                continue;
            }
            writeEntry(draft, "METAR", text, numberOrZero(text));
            present = true;
        }
    });
    return present;
}

// A reply larger than any server sends is refused like one that did not come.
bool isNoReply(const std::string& reply) {
    return reply.size() > replySizeLimit || isBlank(reply);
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
    if (isNoReply(reply)) {
        return false;
    }
    pugi::xml_document document;
    document.load_string(reply.c_str());
    if (!writeRawText(document, draft)) {
        return false;
    }
    FieldWalk walk{draft, settings.slider_weather_windgust_strength, nullptr};
    forEachReport(document, [&](const pugi::xml_node& metar) { writeMetarFields(metar, walk); });
    writeTotalCloudCoverage(draft);
    return true;
}

} // namespace

void decodeLiveMetarStep(const std::string& metarReply, const SettingsValues& settings,
                         WeatherDraft& liveDraft, LiveDecodeFlags& flags) {
    if (!settings.onControlUseNOAAWhenAvailable || isNoReply(metarReply)) {
        return;
    }
    pugi::xml_document document;
    document.load_string(metarReply.c_str());
    flags.metarPresent = writeRawText(document, liveDraft) ? 1 : 0;
    if (!flags.metarPresent) {
        return;
    }
    for (const char* key : absentWhenNotReportedKeys) {
        writeEntry(liveDraft, key, std::string(), 0.0f);
    }
    flags.thunderstormReported = 0;
    scanMetarCloudGroups(readEntry(liveDraft, "METAR").text, flags.cumulonimbusFlags,
                         flags.toweringCumulusFlags);
    FieldWalk walk{liveDraft, settings.slider_weather_windgust_strength, &flags};
    forEachReport(document, [&](const pugi::xml_node& metar) { writeMetarFields(metar, walk); });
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
