/*
 * Composes a METAR line from decoded numbers by formatting each group on its own: zero-padded to a
 * fixed width, capped at its largest form, with a fixed text for values out of range. buildMetar
 * joins the groups in report order. The two token helpers take the day and hour out of the time
 * text.
 */
#include "weather/decode/metar_line.h"

#include "core/core.h"
#include "weather/decode/text_join.h"

namespace {

// Every group's digits come from here, with no decimals.
std::string whole(float value) {
    return formatFloat(value, 0);
}

// Three digits of hundreds of feet above ground.
std::string cloudHeightGroup(float baseFeet) {
    // For example, a base of 2550 ft is 25.5 hundreds and becomes "025".
    const float hundreds = baseFeet / 100.0f;
    if (hundreds < 1.0f) {
        return "000";
    }
    if (hundreds < 10.0f) {
        return "00" + whole(hundreds);
    }
    if (hundreds < 100.0f) {
        return "0" + whole(hundreds);
    }
    if (hundreds < 1000.0f) {
        return whole(hundreds);
    }
    return "999"; // 1000 and above, or not a number
}

std::string visibilityGroup(float statuteMiles) {
    // The unit is chosen by the distance in metres. Above 9999 m it is whole miles, from 5000 m it
    // is metres (4 SM, about 6437 m, gives "6437"), and from 1 SM it is miles again. Below that
    // come quarter fractions, then padded metres (0.1 SM, about 160 m, gives "0160").
    const float metres = milesToMeters(statuteMiles);
    if (metres > 9999.0f) {
        return whole(statuteMiles) + "SM";
    }
    if (metres >= 5000.0f) {
        return whole(metres);
    }
    if (statuteMiles >= 1.0f) {
        return whole(statuteMiles) + "SM";
    }
    if (statuteMiles >= 0.75f) {
        return "3/4SM";
    }
    if (statuteMiles >= 0.5f) {
        return "2/4SM";
    }
    if (statuteMiles >= 0.25f) {
        return "1/4SM";
    }
    if (metres >= 100.0f) {
        return "0" + whole(metres);
    }
    if (metres >= 50.0f) {
        return "00" + whole(metres);
    }
    return "0000"; // below 50 m, or not a number
}

} // namespace

std::string twoCharsBeforeToken(std::string_view text, std::string_view token) {
    CLM_TRACE("CLM0162S");
    std::string_view chars = text;
    const std::size_t at = text.find(token);
    if (at != std::string_view::npos) {
        // A token among the first two characters has fewer characters before it.
        const std::size_t from = at >= 2 ? at - 2 : 0;
        chars = text.substr(from, at - from);
    }
    CLM_TRACE("CLM0162E");
    return std::string(chars);
}

std::string twoCharsAfterToken(std::string_view text, std::string_view token) {
    CLM_TRACE("CLM0163S");
    std::string_view chars = text;
    const std::size_t at = text.find(token);
    if (at != std::string_view::npos) {
        // Fewer than two characters come back when the token sits near the end of the text.
        chars = text.substr(at + token.size(), 2);
    }
    CLM_TRACE("CLM0163E");
    return std::string(chars);
}

std::string metarWindDirection(float degrees) {
    CLM_TRACE("CLM0165S");
    CLM_TRACE("CLM0165E");
    // For example, 5 degrees gives "005" and 270 gives "270".
    if (degrees < 1.0f) {
        return "000";
    }
    if (degrees < 10.0f) {
        return "00" + whole(degrees);
    }
    if (degrees < 100.0f) {
        return "0" + whole(degrees);
    }
    return whole(degrees);
}

std::string metarWindSpeed(float knots) {
    CLM_TRACE("CLM0166S");
    CLM_TRACE("CLM0166E");
    if (knots < 1.0f) {
        return "00";
    }
    if (knots < 10.0f) {
        return "0" + whole(knots);
    }
    if (knots <= 99.0f) {
        return whole(knots);
    }
    return "99"; // above 99, or not a number
}

std::string metarGust(float knots) {
    CLM_TRACE("CLM0167S");
    CLM_TRACE("CLM0167E");
    if (knots < 5.0f) {
        return "";
    }
    if (knots < 10.0f) {
        return "G0" + whole(knots);
    }
    if (knots <= 99.0f) {
        return "G" + whole(knots);
    }
    return "G99"; // above 99, or not a number
}

std::string metarTemperature(float celsius) {
    if (celsius < 0.0f) {
        // For example, -3.5 gives "M03" and -12 gives "M12".
        return (celsius > -10.0f ? "M0" : "M") + whole(-celsius);
    }
    // + 0 turns a negative zero into 0, which would otherwise print as "0-0".
    const float value = celsius + 0.0f;
    if (value < 10.0f) {
        return "0" + whole(value);
    }
    return whole(value);
}

std::string metarAltimeterGroup(float inHg, std::string_view icao) {
    // A station starting with K gets the altimeter in hundredths of an inch, so 30.00 gives
    // "A3000". Others get hPa padded to four digits, so 995 gives "Q0995".
    if (!icao.empty() && icao.front() == 'K') {
        return "A" + whole(inHg * 100.0f);
    }
    const float hPa = inHgToHPa(inHg);
    if (hPa >= 1000.0f) {
        return "Q" + whole(hPa);
    }
    if (hPa < 1000.0f) {
        return "Q0" + whole(hPa);
    }
    return "Q0000"; // not a number
}

namespace {

std::string visibilityWeatherAndSky(const MetarCloudLayer (&layers)[3], float statuteMiles,
                                    std::string_view weatherGroup) {
    bool anyCover = false;
    bool anyConvection = false;
    for (const MetarCloudLayer& layer : layers) {
        anyCover = anyCover || !isBlank(layer.cover);
        anyConvection = anyConvection || layer.cumulonimbus != 0 || layer.toweringCumulus != 0;
    }
    // CAVOK needs all three conditions: at least 10 km of visibility, no cover on any layer, and
    // no convection flag.
    if (milesToKilometers(statuteMiles) >= 10.0f && !anyConvection && !anyCover) {
        return "CAVOK";
    }
    std::string part = visibilityGroup(statuteMiles);
    if (!isBlank(weatherGroup)) {
        part += ' ';
        part += weatherGroup;
    }
    if (!anyCover) {
        part += " NSC";
    }
    for (const MetarCloudLayer& layer : layers) {
        if (isBlank(layer.cover)) {
            continue;
        }
        part += ' ';
        part += layer.cover;
        part += cloudHeightGroup(layer.baseFeetAgl);
        // A layer with both flags shows only CB.
        if (layer.cumulonimbus) {
            part += "CB";
        } else if (layer.toweringCumulus) {
            part += "TCU";
        }
    }
    return part;
}

} // namespace

std::string buildMetarVisibilityGroup(const MetarCloudLayer (&layers)[3], float statuteMiles,
                                      std::string_view weatherGroup) {
    CLM_TRACE("CLM0168S");
    std::string part = visibilityWeatherAndSky(layers, statuteMiles, weatherGroup);
    CLM_TRACE("CLM0168E");
    return part;
}

std::string buildMetar(const MetarLineInputs& line) {
    // For a time of "2024-05-05T13:15", the day "05" and the hour "13" give "051300Z". The minutes
    // are always written as 00. A time without a T puts its whole text there twice.
    return joinText({line.icao, " ", twoCharsBeforeToken(line.time, "T"),
                     twoCharsAfterToken(line.time, "T"), "00Z AUTO ",
                     metarWindDirection(line.windDirection), metarWindSpeed(line.windSpeed),
                     metarGust(line.gust), "KT ",
                     buildMetarVisibilityGroup(line.layers, line.visibility, line.weatherGroup),
                     " ", metarTemperature(line.temperature), "/", metarTemperature(line.dewPoint),
                     " ", metarAltimeterGroup(line.altimeter, line.icao)});
}
