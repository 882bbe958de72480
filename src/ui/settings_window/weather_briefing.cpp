// The Weather Briefing's writer: the local weather table from the simulator's weather and the
// nearest airport, entry by entry in a fixed order (later entries read earlier ones: a cloud base
// its layer's cover, the flight category the visibility, the cloud types their layer, the station
// distance the airport's position).
//
// The entries are made into the writer's own record first, each text made again only when what it
// shows has changed, and only the entries that differ from the table are written to it: an open
// briefing with steady weather costs comparisons, not allocations and locks.

#include "ui/settings_window/weather_briefing.h"

#include "core/core.h"
#include "weather/clouds/cloud_model.h"
#include "weather/decode/decode.h"
#include "weather/live/live_weather.h"
#include "weather/store/weather_store.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t localKeyCount = std::size(localWeatherKeys);

// What the entries are made from.
struct Sources {
    const SimulatorWeather& weather;
    const NearestAirportInfo& airport;
};
using Source = const float* (*)(const Sources&);

// How an entry's text (and, for a few, its value) is made.
enum class Rule : std::uint8_t {
    TemperatureCF,
    WindDirection,
    WindSpeed,
    FeetMetres,
    Degrees,
    VisibilitySM,
    PressurePascals, // shown in hPa and inHg, held in pascals
    Identifier,      // the airport's identifier, value 1
    CoverCode,
    CloudBase,      // empty while the layer's cover text is blank
    HeightAglMsl,   // above the reference ground and above the sea
    FlightCategory, // from the VISIBILITY value
    Intensity,
    RunwayCondition,
    Turbulence,
    ConvectiveFlags, // no entry: the cloud flags, before the cloud types
    AircraftCloudType,
    AreaCloudType,
    StationDistance,
    StationHeading,
    WaveSpeed, // shown in knots, held in metres per second
};

// A key, or a family of keys numbered from 00, its source numbers and its rule.
struct Family {
    std::string_view key;
    int count;
    Source source;
    Rule rule;
};

// clang-format off
constexpr Family families[] = {
    {"TEMPERATURE_GL", 1, [](const Sources& s) { return &s.airport.groundLevelTemperature; }, Rule::TemperatureCF},
    {"TEMPERATURE", 13, [](const Sources& s) -> const float* { return s.weather.temperatures; }, Rule::TemperatureCF},
    {"TEMPERATURE_AIRCRAFT", 1, [](const Sources& s) { return &s.weather.temperatureAmbient; }, Rule::TemperatureCF},
    {"DEWPOINT_GL", 1, [](const Sources& s) { return &s.airport.groundLevelDewpoint; }, Rule::TemperatureCF},
    {"DEWPOINT", 13, [](const Sources& s) -> const float* { return s.weather.dewpoints; }, Rule::TemperatureCF},
    {"WINDDIRECTION", 13, [](const Sources& s) -> const float* { return s.weather.windDirections; }, Rule::WindDirection},
    {"WINDSPEED", 13, [](const Sources& s) -> const float* { return s.weather.windSpeeds; }, Rule::WindSpeed},
    {"ATMOSPHEREALT", 13, [](const Sources& s) -> const float* { return s.weather.levelAltitudes; }, Rule::FeetMetres},
    {"ICAO", 1, nullptr, Rule::Identifier},
    {"LATITUDE", 1, [](const Sources& s) { return &s.airport.latitude; }, Rule::Degrees},
    {"LONGITUDE", 1, [](const Sources& s) { return &s.airport.longitude; }, Rule::Degrees},
    {"VISIBILITY", 1, [](const Sources& s) { return &s.weather.visibility; }, Rule::VisibilitySM},
    {"PRESSURE_SL", 1, [](const Sources& s) { return &s.weather.qnh; }, Rule::PressurePascals},
    {"PRESSURE_AIRCRAFT", 1, [](const Sources& s) { return &s.weather.barometer; }, Rule::PressurePascals},
    {"GROUNDALTITUDE", 1, [](const Sources& s) { return &s.airport.elevation; }, Rule::FeetMetres},
    {"CLOUDCOVERAGE", 3, [](const Sources& s) -> const float* { return s.weather.cloudCoverage; }, Rule::CoverCode},
    {"CLOUDALTITUDEBASE", 3, [](const Sources& s) -> const float* { return s.weather.cloudBase; }, Rule::CloudBase},
    {"CLOUDAREACOVERAGE", 3, [](const Sources& s) -> const float* { return s.weather.regionCloudCoverage; }, Rule::CoverCode},
    {"CLOUDAREAALTITUDEBASE", 3, [](const Sources& s) -> const float* { return s.weather.regionCloudBase; }, Rule::CloudBase},
    {"FLIGHTCATEGORY", 1, nullptr, Rule::FlightCategory},
    {"PRECIPITATION", 1, [](const Sources& s) { return &s.weather.precipitation; }, Rule::Intensity},
    {"PRECIPITATIONAREA", 1, [](const Sources& s) { return &s.weather.rain; }, Rule::Intensity},
    {"RUNWAYFRICTION", 1, [](const Sources& s) { return &s.weather.runwayFriction; }, Rule::RunwayCondition},
    {"WINDSHEAR", 13, [](const Sources& s) -> const float* { return s.weather.shearSpeeds; }, Rule::WindSpeed},
    {"WINDSHEARDIRECTION", 13, [](const Sources& s) -> const float* { return s.weather.shearDirections; }, Rule::WindDirection},
    {"TURBULENCE", 13, [](const Sources& s) -> const float* { return s.weather.turbulence; }, Rule::Turbulence},
    {"CLOUDALTITUDETOPS", 3, [](const Sources& s) -> const float* { return s.weather.cloudTops; }, Rule::HeightAglMsl},
    {"", 0, nullptr, Rule::ConvectiveFlags},
    {"CLOUDTYPE", 3, [](const Sources& s) -> const float* { return s.weather.cloudType; }, Rule::AircraftCloudType},
    {"CLOUDAREAALTITUDETOPS", 3, [](const Sources& s) -> const float* { return s.weather.regionCloudTops; }, Rule::HeightAglMsl},
    {"CLOUDAREATYPE", 3, [](const Sources& s) -> const float* { return s.weather.regionCloudType; }, Rule::AreaCloudType},
    {"STATIONDISTANCE", 1, nullptr, Rule::StationDistance},
    {"STATIONHEADING", 1, nullptr, Rule::StationHeading},
    {"WAVESDIRECTION", 1, [](const Sources& s) { return &s.weather.waveDirection; }, Rule::WindDirection},
    {"WAVESSPEED", 1, [](const Sources& s) { return &s.weather.waveSpeed; }, Rule::WaveSpeed},
    {"WAVESLENGTH", 1, [](const Sources& s) { return &s.weather.waveLength; }, Rule::FeetMetres},
    {"WAVESHEIGHT", 1, [](const Sources& s) { return &s.weather.waveAmplitude; }, Rule::FeetMetres},
};
// clang-format on

// The position of a key, or of member n of a numbered family, in the local key set.
constexpr std::uint32_t positionOf(std::string_view key, int count, int member) {
    for (std::size_t i = 0; i < localKeyCount; ++i) {
        const std::string_view k = localWeatherKeys[i];
        if (count == 1 ? k == key
                       : k.size() == key.size() + 2 && k.substr(0, key.size()) == key &&
                             k[key.size()] == static_cast<char>('0' + member / 10) &&
                             k[key.size() + 1] == static_cast<char>('0' + member % 10)) {
            return static_cast<std::uint32_t>(i);
        }
    }
    throw "not a key of the local weather table"; // stops the build
}

constexpr std::size_t writtenEntries() {
    std::size_t n = 0;
    for (const Family& family : families) {
        n += static_cast<std::size_t>(family.count);
    }
    return n;
}
static_assert(writtenEntries() == localKeyCount - 1, "every key but TIME is written");

// Every family's member positions, in writing order.
struct Plan {
    std::array<std::uint32_t, writtenEntries()> positions{};
};
constexpr Plan makePlan() {
    Plan plan;
    std::size_t at = 0;
    for (const Family& family : families) {
        for (int member = 0; member < family.count; ++member) {
            plan.positions[at++] = positionOf(family.key, family.count, member);
        }
    }
    return plan;
}
constexpr Plan plan = makePlan();

constexpr std::uint32_t visibilityAt = positionOf("VISIBILITY", 1, 0);
constexpr std::uint32_t latitudeAt = positionOf("LATITUDE", 1, 0);
constexpr std::uint32_t longitudeAt = positionOf("LONGITUDE", 1, 0);
constexpr std::uint32_t precipitationAreaAt = positionOf("PRECIPITATIONAREA", 1, 0);

// A cloud layer's entries, by layer.
struct LayerKeys {
    std::array<std::uint32_t, 3> coverage, base, tops;
};
constexpr LayerKeys layerKeys(std::string_view coverage, std::string_view base,
                              std::string_view tops) {
    LayerKeys keys{};
    for (int i = 0; i < 3; ++i) {
        keys.coverage[i] = positionOf(coverage, 3, i);
        keys.base[i] = positionOf(base, 3, i);
        keys.tops[i] = positionOf(tops, 3, i);
    }
    return keys;
}
constexpr LayerKeys aircraftLayers =
    layerKeys("CLOUDCOVERAGE", "CLOUDALTITUDEBASE", "CLOUDALTITUDETOPS");
constexpr LayerKeys areaLayers =
    layerKeys("CLOUDAREACOVERAGE", "CLOUDAREAALTITUDEBASE", "CLOUDAREAALTITUDETOPS");

// The writer's record of every entry, and what each text was last made from.
struct Made {
    std::uint32_t inputs[2] = {};
    bool made = false;
};
struct WriterRecord {
    std::array<WeatherValue, localKeyCount> entries;
    std::array<Made, localKeyCount> made;
    std::array<Rule, localKeyCount> rules{};
    // The flight category is left as it was for a visibility that is not a number.
    bool flightCategoryWritten = false;
};
WriterRecord record;

std::uint32_t bitsOf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The entry's text made again by make only when a or b changed since it was last made.
template <typename Make> void madeFrom(std::uint32_t at, float a, float b, Make make) {
    Made& made = record.made[at];
    const std::uint32_t inputs[2] = {bitsOf(a), bitsOf(b)};
    if (!made.made || made.inputs[0] != inputs[0] || made.inputs[1] != inputs[1]) {
        record.entries[at].text = make();
        made.inputs[0] = inputs[0];
        made.inputs[1] = inputs[1];
        made.made = true;
    }
}

void setText(std::uint32_t at, const char* text) {
    std::string& entry = record.entries[at].text;
    if (entry != text) {
        entry = text;
    }
    record.made[at].made = false;
}

struct FlightCategory {
    const char* name;
    float value;
};
// Null name: a visibility that is not a number matches none.
FlightCategory flightCategoryOf(float statuteMiles) {
    if (statuteMiles < 1.0f) {
        return {"LIFR", 1.0f};
    }
    if (statuteMiles < 3.0f) {
        return {"IFR", 2.0f};
    }
    if (statuteMiles <= 5.0f) {
        return {"MVFR", 4.0f};
    }
    if (statuteMiles > 5.0f) {
        return {"VFR", 5.0f};
    }
    return {nullptr, 0.0f};
}

// The detection leaves the towering flag as it was when it finds a cumulonimbus. These flags
// outlive the frame, so a layer that grew from towering cumulus into a cumulonimbus would keep
// both, and be named as towering cumulus of the wrong depth.
void clearToweringUnderCumulonimbus(std::uint8_t& toweringCumulus, std::uint8_t cumulonimbus) {
    if (cumulonimbus) {
        toweringCumulus = 0;
    }
}

void updateConvectiveFlags(const SimulatorWeather& weather, const BriefingLiveWeather& live,
                           BriefingCloudFlags& flags) {
    if (live.liveWeatherSwitch != 1) {
        for (int i = 0; i < 3; ++i) {
            detectConvectiveFlags(weather.cloudBase[i], weather.cloudTops[i],
                                  weather.cloudCoverage[i], flags.aircraftToweringCumulus[i],
                                  flags.aircraftCumulonimbus[i]);
            clearToweringUnderCumulonimbus(flags.aircraftToweringCumulus[i],
                                           flags.aircraftCumulonimbus[i]);
        }
        for (int i = 0; i < 3; ++i) {
            detectConvectiveFlags(weather.regionCloudBase[i], weather.regionCloudTops[i],
                                  weather.regionCloudCoverage[i], flags.areaToweringCumulus[i],
                                  flags.areaCumulonimbus[i]);
            clearToweringUnderCumulonimbus(flags.areaToweringCumulus[i], flags.areaCumulonimbus[i]);
        }
    } else if ((live.forecastPresent || live.metarPresent) && live.cumulonimbusFlags &&
               live.toweringCumulusFlags) {
        for (int i = 0; i < 3; ++i) {
            flags.aircraftCumulonimbus[i] = live.cumulonimbusFlags[i];
            flags.areaCumulonimbus[i] = live.cumulonimbusFlags[i];
            flags.aircraftToweringCumulus[i] = live.toweringCumulusFlags[i];
            flags.areaToweringCumulus[i] = live.toweringCumulusFlags[i];
        }
    }
}

void writeCloudType(std::uint32_t at, int layer, const LayerKeys& keys, float type,
                    float groundElevation, std::uint8_t towering, std::uint8_t cumulonimbus) {
    const auto& e = record.entries;
    setText(at, cloudTypeName(type, groundElevation, e[keys.base[layer]].value,
                              e[keys.tops[layer]].value, e[keys.coverage[layer]].value,
                              e[precipitationAreaAt].value, towering, cumulonimbus));
}

// Makes one entry into the record.
void makeEntry(Rule rule, std::uint32_t at, int member, const float* source, const Sources& s,
               const BriefingCloudFlags& flags) {
    WeatherValue& entry = record.entries[at];
    const float v = source ? source[member] : 0.0f;
    const float ground = s.airport.referenceGroundElevation;
    entry.value = v;
    switch (rule) {
    case Rule::TemperatureCF:
        madeFrom(at, v, 0.0f, [v] { return formatTemperatureCF(v); });
        break;
    case Rule::WindDirection:
        madeFrom(at, v, 0.0f, [v] { return formatWindDirection(v); });
        break;
    case Rule::WindSpeed:
        madeFrom(at, v, 0.0f, [v] { return formatWindSpeed(v); });
        break;
    case Rule::FeetMetres:
        madeFrom(at, v, 0.0f, [v] { return formatFeetMetres(v); });
        break;
    case Rule::Degrees:
        madeFrom(at, v, 0.0f, [v] { return formatDegrees(v); });
        break;
    case Rule::VisibilitySM:
        madeFrom(at, v, 0.0f, [v] { return formatVisibilitySM(v); });
        break;
    case Rule::PressurePascals:
        madeFrom(at, v, 0.0f, [v] { return formatPressureFromInHg(pascalsToInHg(v)); });
        break;
    case Rule::Identifier: {
        const std::string_view id(s.airport.id, strnlen(s.airport.id, sizeof s.airport.id));
        if (entry.text != id) {
            entry.text.assign(id.data(), id.size());
        }
        entry.value = 1.0f;
        break;
    }
    case Rule::CoverCode:
        setText(at, coverageToMetarCode(v));
        break;
    case Rule::CloudBase: {
        const std::uint32_t coverage =
            (at == aircraftLayers.base[member] ? aircraftLayers : areaLayers).coverage[member];
        if (isBlank(record.entries[coverage].text)) {
            setText(at, "");
        } else {
            madeFrom(at, v, ground, [v, ground] { return formatHeightAglMsl(v, ground); });
        }
        break;
    }
    case Rule::HeightAglMsl:
        madeFrom(at, v, ground, [v, ground] { return formatHeightAglMsl(v, ground); });
        break;
    case Rule::FlightCategory: {
        const FlightCategory category = flightCategoryOf(record.entries[visibilityAt].value);
        record.flightCategoryWritten = category.name != nullptr;
        if (category.name) {
            setText(at, category.name);
            entry.value = category.value;
        }
        break;
    }
    case Rule::Intensity:
        setText(at, intensityName(v));
        break;
    case Rule::RunwayCondition:
        setText(at, runwayConditionCodeName(v));
        break;
    case Rule::Turbulence:
        setText(at, turbulenceName(v));
        break;
    case Rule::ConvectiveFlags:
        break;
    case Rule::AircraftCloudType:
        writeCloudType(at, member, aircraftLayers, v, ground, flags.aircraftToweringCumulus[member],
                       flags.aircraftCumulonimbus[member]);
        break;
    case Rule::AreaCloudType:
        writeCloudType(at, member, areaLayers, v, ground, flags.areaToweringCumulus[member],
                       flags.areaCumulonimbus[member]);
        break;
    case Rule::StationDistance:
    case Rule::StationHeading: {
        const double fromLatitude = s.weather.aircraftLatitude;
        const double fromLongitude = s.weather.aircraftLongitude;
        const double toLatitude = record.entries[latitudeAt].value;
        const double toLongitude = record.entries[longitudeAt].value;
        if (rule == Rule::StationDistance) {
            const float distance = metersToNauticalMiles(static_cast<float>(
                distanceMeters(fromLatitude, fromLongitude, toLatitude, toLongitude)));
            entry.value = distance;
            madeFrom(at, distance, 0.0f, [distance] { return formatDistanceNmKm(distance); });
        } else {
            const float bearing = static_cast<float>(
                initialBearing(fromLatitude, fromLongitude, toLatitude, toLongitude));
            entry.value = bearing;
            madeFrom(at, bearing, 0.0f, [bearing] { return formatHeadingDegrees(bearing); });
        }
        break;
    }
    case Rule::WaveSpeed:
        madeFrom(at, v, 0.0f, [v] { return formatWindSpeed(metersPerSecondToKnots(v)); });
        break;
    }
    record.rules[at] = rule;
}

// Writes the entries of the record that the table does not hold yet: all compared first against
// one view of the table, then written (a write moves the table on, and the next view would copy
// it again).
void publish(WeatherTable& table) {
    std::array<std::uint32_t, writtenEntries()> changed;
    std::size_t changedCount = 0;
    for (const std::uint32_t at : plan.positions) {
        const WeatherValue& made = record.entries[at];
        const WeatherValue& held = viewWeather(WeatherHandle{&table, at});
        const Rule rule = record.rules[at];
        bool differs = held.text != made.text;
        if (rule == Rule::FlightCategory && !record.flightCategoryWritten) {
            differs = false;
        } else if (rule != Rule::AircraftCloudType && rule != Rule::AreaCloudType) {
            differs = differs || bitsOf(held.value) != bitsOf(made.value);
        }
        if (differs) {
            changed[changedCount++] = at;
        }
    }
    for (std::size_t i = 0; i < changedCount; ++i) {
        const std::uint32_t at = changed[i];
        const WeatherHandle handle{&table, at};
        const Rule rule = record.rules[at];
        if (rule == Rule::AircraftCloudType || rule == Rule::AreaCloudType) {
            // The text alone: the value stays as it was.
            writeWeatherText(handle, record.entries[at].text);
        } else {
            writeWeather(handle, record.entries[at]);
        }
    }
}

} // namespace

void writeLocalBriefing(const SimulatorWeather& weather, const NearestAirportInfo& airport,
                        const BriefingLiveWeather& live, BriefingCloudFlags& flags,
                        WeatherTable& localTable) {
    const Sources sources{weather, airport};
    std::size_t at = 0;
    for (const Family& family : families) {
        if (family.rule == Rule::ConvectiveFlags) {
            updateConvectiveFlags(weather, live, flags);
            continue;
        }
        const float* source = family.source ? family.source(sources) : nullptr;
        for (int member = 0; member < family.count; ++member) {
            makeEntry(family.rule, plan.positions[at++], member, source, sources, flags);
        }
    }
    publish(localTable);
}
