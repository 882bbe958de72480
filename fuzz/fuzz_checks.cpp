/*
 * Checks the decoders and the settings reader against fuzz input. Each public check returns an
 * empty string when every rule holds, else a message naming the first broken rule. checkMetarReply
 * runs one reply through the live decode step and the three station parsers, then compares their
 * results and checks that values are finite and that texts are short and free of control
 * characters. checkLiveWeatherReplies splits NUL-separated input into forecast, elevation and
 * METAR replies for buildLiveWeather. The settings checks read, repair, save and reread a text.
 * The drafts are static and are reused from one input to the next.
 */
#include "fuzz_checks.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "settings/settings.h"
#include "settings/settings_compare.h"
#include "settings/settings_table.h"
#include "support/synthetic_area.h"
#include "weather/decode/decode.h"
#include "weather/store/weather_store.h"

namespace {

// A draft of the table as it stands at load: empty texts, values 0, nothing changed. Kept between
// inputs to reuse its buffers.
WeatherDraft& freshDraft(WeatherDraft& draft, WeatherTable& table) {
    // The draft is taken first and cleared after, so it ends empty whatever the table held. The
    // changed marks are then zeroed, so the draft reports no entry changed.
    takeWeatherDraft(table, draft);
    clearWeatherDraft(draft);
    for (std::uint8_t& changed : draft.changed) {
        changed = 0;
    }
    return draft;
}

std::string keyOf(const WeatherDraft& draft, std::size_t index) {
    // Fixed keys are named; later indices get a generic name. For example, index 150 past the
    // fixed keys gives "entry 150".
    return index < draft.table->fixedKeyCount ? std::string(draft.table->fixedKeys[index])
                                              : "entry " + std::to_string(index);
}

// The METAR decoders take a number that does not fit, in the table's unit or in the other units
// its text shows, as missing: no value they write is infinite or not a number.
std::string nonFiniteEntry(const WeatherDraft& draft, const char* what) {
    // Only the first non-finite entry is reported. An empty string means every value is finite.
    for (std::size_t index = 0; index < draft.values.size(); ++index) {
        if (!std::isfinite(draft.values[index].value)) {
            return std::string(what) + ": " + keyOf(draft, index) + " is not finite";
        }
    }
    return {};
}

// Every text taken from a reply is cut to the limit. A station's cloud summary joins up to three
// covers, each within it.
std::string overlongText(const WeatherDraft& draft, const char* what) {
    for (std::size_t index = 0; index < draft.values.size(); ++index) {
        const std::string key = keyOf(draft, index);
        const std::size_t limit =
            key == "TOTALCLOUDSCOVERAGE" ? 3 * (replyTextLimit + 64) : replyTextLimit;
        if (draft.values[index].text.size() > limit) {
            return std::string(what) + ": " + key + " is longer than the limit";
        }
    }
    return {};
}

// A control character, or a UTF-8 character that some reader of lines takes for a line break:
// C0, DEL, the C1 controls, U+2028 and U+2029.
bool holdsControl(std::string_view text, bool lineFeedsAllowed) {
    // next returns 0 past the end, so a multi-byte sequence cut short at the end of the text never
    // matches. For example, C2 85 is a C1 control, and E2 80 A8 is U+2028.
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const auto next = [&](std::size_t n) {
            return at + n < text.size() ? static_cast<unsigned char>(text[at + n]) : 0u;
        };
        // This test comes before the byte test, because a line feed is below 0x20 and would
        // otherwise count as a control. A carriage return is still flagged.
        if (text[at] == '\n' && lineFeedsAllowed) {
            continue;
        }
        if (byte < 0x20u || byte == 0x7Fu ||
            (byte == 0xC2u && next(1) >= 0x80u && next(1) <= 0x9Fu) ||
            (byte == 0xE2u && next(1) == 0x80u && (next(2) == 0xA8u || next(2) == 0xA9u))) {
            return true;
        }
    }
    return false;
}

// No text taken from a reply holds a control character; only the cloud summaries put line feeds
// of their own between their layers.
std::string controlInText(const WeatherDraft& draft, const char* what) {
    for (std::size_t index = 0; index < draft.values.size(); ++index) {
        const std::string key = keyOf(draft, index);
        // Line feeds are allowed only in TOTALCLOUDSCOVERAGE.
        if (holdsControl(draft.values[index].text, key == "TOTALCLOUDSCOVERAGE")) {
            return std::string(what) + ": " + key + " holds a control character";
        }
    }
    return {};
}

bool sameEntry(const WeatherValue& a, const WeatherValue& b) {
    // The float is compared by its bits. A NaN therefore equals a NaN with the same bits, while
    // 0.0 and -0.0 differ.
    return a.text == b.text && std::memcmp(&a.value, &b.value, sizeof a.value) == 0;
}

std::string differingEntry(const WeatherDraft& a, const WeatherDraft& b) {
    // Only the shared indices are compared. If they all match but the counts differ, the count is
    // reported.
    for (std::size_t index = 0; index < a.values.size() && index < b.values.size(); ++index) {
        if (!sameEntry(a.values[index], b.values[index]) || a.changed[index] != b.changed[index]) {
            return keyOf(a, index);
        }
    }
    return a.values.size() == b.values.size() ? std::string() : "the entry count";
}

bool isFlag(std::uint8_t flag) {
    // The flag is unsigned, so only 0 and 1 pass.
    return flag <= 1;
}

std::string brokenFlags(const LiveDecodeFlags& flags) {
    bool flagsAreFlags = isFlag(flags.metarPresent) && isFlag(flags.thunderstormReported);
    // For each of the three layers, the cumulonimbus and towering cumulus flags are checked.
    for (int layer = 0; layer < 3; ++layer) {
        flagsAreFlags = flagsAreFlags && isFlag(flags.cumulonimbusFlags[layer]) &&
                        isFlag(flags.toweringCumulusFlags[layer]);
    }
    return flagsAreFlags ? std::string() : "a decode flag is neither 0 nor 1";
}

SettingsValues metarSourceOn() {
    SettingsValues settings;
    settings.onControlUseNOAAWhenAvailable = 1;
    return settings;
}

std::string_view nextReply(std::string_view& replies) {
    // The text is split at the first NUL. With no NUL, the whole rest is returned and replies
    // becomes empty, so later calls return empty. For example, "a\0b" yields "a", then "b", then
    // "".
    const std::size_t end = replies.find('\0');
    const std::string_view reply = replies.substr(0, end);
    replies = end == std::string_view::npos ? std::string_view() : replies.substr(end + 1);
    return reply;
}

std::string firstBroken(std::initializer_list<std::string> rules) {
    // Every rule was already evaluated when the list was built. The first non-empty message in
    // list order wins.
    for (const std::string& rule : rules) {
        if (!rule.empty()) {
            return rule;
        }
    }
    return {};
}

// A record that differs from the given one in every field.
SettingsValues changedInEveryField(const SettingsValues& values) {
    SettingsValues changed = values;
    // Only fields listed in settingDescriptors change. An Int has its low bit flipped (4 becomes
    // 5, 5 becomes 4), a Flag toggles, and a Real becomes 0.5, or 0.25 if it already was 0.5.
    for (const SettingDescriptor& setting : settingDescriptors) {
        switch (setting.kind) {
        case SettingKind::Int:
            intSetting(changed, setting) = intSetting(values, setting) ^ 1;
            break;
        case SettingKind::Flag:
            flagSetting(changed, setting) = flagSetting(values, setting) != 0 ? 0 : 1;
            break;
        case SettingKind::Real:
            realSetting(changed, setting) = realSetting(values, setting) == 0.5f ? 0.25f : 0.5f;
            break;
        }
    }
    return changed;
}

const char* kindName(SettingsTextKind kind) {
    switch (kind) {
    case SettingsTextKind::Settings:
        return "settings";
    case SettingsTextKind::Blank:
        return "blank";
    case SettingsTextKind::Bad:
        break;
    }
    // Bad, and any value outside the enumerators, both give "bad".
    return "bad";
}

// Read over start, repair with what was read, save it, and read the saved text again over a
// record that differs in every field.
std::string checkSettingsRoundTrip(std::string_view text, const SettingsValues& start) {
    SettingsValues read = start;
    const SettingsTextKind kind = readSettingsText(text, read);
    if (kind != SettingsTextKind::Settings) {
        // A blank or bad text must leave the record exactly as it started.
        const std::string changed = differingSettings(read, start);
        return changed.empty() ? std::string()
                               : "a " + std::string(kindName(kind)) + " text changed " + changed;
    }

    std::string repaired;
    // A text that was read as settings must also be accepted by the repair.
    if (repairSettingsText(text, read, repaired) != SettingsTextKind::Settings) {
        return "the repair does not take the text that was read";
    }
    SettingsValues readRepaired = start;
    // The repaired text is read over start, like the original, so any difference comes from the
    // repair alone.
    if (readSettingsText(repaired, readRepaired) != SettingsTextKind::Settings) {
        return "the repaired text is not settings";
    }
    std::string differing = differingSettings(readRepaired, read);
    if (!differing.empty()) {
        return "the repaired text reads " + differing + " differently";
    }
    const std::string saved = settingsTextOf(read);
    // The saved text is read over a record that differs in every field. A field the saved text
    // fails to carry keeps its changed value and so shows up as a difference.
    SettingsValues readSaved = changedInEveryField(read);
    if (readSettingsText(saved, readSaved) != SettingsTextKind::Settings) {
        return "the saved text is not settings";
    }
    differing = differingSettings(readSaved, read);
    return differing.empty() ? std::string()
                             : "the saved text reads " + differing + " back differently";
}

} // namespace

std::string checkMetarReply(std::string_view replyView) {
    static WeatherDraft live;
    static WeatherDraft stations[3];
    // The view is copied once into a std::string shared by all four decoders.
    const std::string reply(replyView);
    const SettingsValues settings = metarSourceOn();

    LiveDecodeFlags flags;
    // Only the live draft goes through freshDraft; the station drafts go to their parsers as they
    // were left by the last input.
    decodeLiveMetarStep(reply, settings, freshDraft(live, liveWeatherTable), flags);
    const bool present[3] = {parseDepartureMetar(reply, settings, stations[0]),
                             parseArrivalMetar(reply, settings, stations[1]),
                             parseAlternateMetar(reply, settings, stations[2])};

    for (int station = 0; station < 3; ++station) {
        // Each of the three parsers must agree with the live step on whether a report was found.
        if (present[station] != (flags.metarPresent != 0)) {
            return "a station parser and the live step disagree on whether a report came";
        }
    }
    for (int station = 1; station < 3; ++station) {
        // The same reply must give identical departure, arrival and alternate tables, changed
        // marks included.
        const std::string differing = differingEntry(stations[0], stations[station]);
        if (!differing.empty()) {
            return "the station tables differ in " + differing;
        }
    }
    // The flag rules are reported first, then non-finite values, then overlong texts, then control
    // characters. Within each rule, the live table comes before the station table.
    return firstBroken(
        {brokenFlags(flags), nonFiniteEntry(live, "live table"),
         nonFiniteEntry(stations[0], "station table"), overlongText(live, "live table"),
         overlongText(stations[0], "station table"), controlInText(live, "live table"),
         controlInText(stations[0], "station table")});
}

std::string checkLiveWeatherReplies(std::string_view replies) {
    static WeatherDraft draft;
    // The input is laid out as forecast, NUL, elevation, NUL, METAR. Any missing part is empty.
    const std::string forecast(nextReply(replies));
    const std::string elevation(nextReply(replies));
    const std::string metar(nextReply(replies));
    // The decode starts from a synthetic forecast area rather than an empty state.
    LiveDecodeState state = syntheticForecastArea();
    buildLiveWeather(metar, forecast, elevation, metarSourceOn(),
                     freshDraft(draft, liveWeatherTable), state);
    // For the table, only control characters are checked here; the flags and forecast fields are
    // checked too.
    return firstBroken({
        brokenFlags(state.flags),
        isFlag(state.forecastPresent) ? "" : "forecastPresent is neither 0 nor 1",
        std::isfinite(state.forecastPointElevation) ? "" : "the point elevation is not finite",
        controlInText(draft, "live table"),
    });
}

std::string checkSettingsFile(std::string_view text) {
    // A settings file is read over the factory defaults.
    static const SettingsValues factoryDefaults{};
    return checkSettingsRoundTrip(text, factoryDefaults);
}

std::string checkPresetFile(std::string_view text) {
    // A preset is read over a record that differs from the defaults in each listed field, so a
    // blank or bad preset must leave every one of those values unchanged.
    static const SettingsValues userRecord = changedInEveryField(SettingsValues{});
    return checkSettingsRoundTrip(text, userRecord);
}
