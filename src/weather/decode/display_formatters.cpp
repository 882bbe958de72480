/*
 * Turns weather values into display texts that show each value in two units, as "value unit |
 * value unit". Each public formatter converts the value with the unit helpers, rounds it through
 * formatFloat and joins the parts with joinText; the small helpers only fix the number of
 * decimals. Thresholds pick other wording: calm winds below 1 kt, a variable direction below 1
 * degree, and feet and metres instead of miles for short distances and visibilities.
 */
#include "weather/decode/display_formatters.h"

#include "core/core.h"
#include "weather/decode/text_join.h"

namespace {

std::string whole(float value) {
    return formatFloat(value, 0);
}
std::string withDecimals(float value, int decimals) {
    return formatFloat(value, decimals);
}
// Heights in feet are rounded by roundToHundred before being printed without decimals.
std::string wholeHundreds(float feet) {
    return formatFloat(static_cast<float>(roundToHundred(feet)), 0);
}
// A height above the ground reads 0 when it lies below the ground (a cloud base under a dew point
// above the temperature, a pressure level under high ground).
std::string aboveGroundHundreds(float feet) {
    return wholeHundreds(feet < 0.0f ? 0.0f : feet);
}

} // namespace

std::string formatTemperatureCF(float celsius) {
    return joinText(
        {withDecimals(celsius, 2), " C | ", withDecimals(celsiusToFahrenheit(celsius), 2), " F"});
}

std::string formatWindSpeed(float knots) {
    // Below 1 kt, including 0 and negative values, no speed is printed.
    if (knots < 1.0f) {
        return "Calm winds";
    }
    return joinText(
        {withDecimals(knots, 1), " kts | ", withDecimals(knotsToMph(knots), 1), " mph"});
}

std::string formatWindDirection(float degrees) {
    // A direction of 0 reads as variable, while 360 prints as 360 degrees.
    if (degrees < 1.0f) {
        return "Variable direction";
    }
    return joinText({whole(degrees), " degrees"});
}

// Unlike formatWindDirection, a heading of 0 prints as a number.
std::string formatHeadingDegrees(float degrees) {
    return joinText({whole(degrees), " degrees"});
}

std::string formatDegrees(float degrees) {
    return joinText({withDecimals(degrees, 2), " degrees"});
}

std::string formatFeetMetres(float metres) {
    return joinText({whole(metersToFeet(metres)), " ft | ", whole(metres), " m"});
}

// Both parts are feet converted from metres. For example, 1000 m MSL over 1200 m ground gives a
// negative AGL that reads 0, while the MSL part still shows.
std::string formatHeightAglMsl(float metresMsl, float groundMetres) {
    const float aboveGround = metersToFeet(metresMsl - groundMetres);
    const float aboveSea = aboveGround + metersToFeet(groundMetres);
    return joinText({"at ", aboveGroundHundreds(aboveGround), " ft AGL | ", wholeHundreds(aboveSea),
                     " ft MSL"});
}

std::string formatBaseAglMsl(float feetAgl, float groundMetres) {
    const float aboveSea = feetAgl + metersToFeet(groundMetres);
    return joinText(
        {"at ", aboveGroundHundreds(feetAgl), " ft AGL | ", wholeHundreds(aboveSea), " ft MSL"});
}

std::string formatPressureFromHpa(float hPa) {
    return joinText({whole(hPa), " hPa | ", withDecimals(hPaToInHg(hPa), 2), " inHg"});
}

std::string formatPressureFromInHg(float inHg) {
    return joinText({whole(inHgToHPa(inHg)), " hPa | ", withDecimals(inHg, 2), " inHg"});
}

std::string formatDistanceNmKm(float nauticalMiles) {
    return joinText({withDecimals(nauticalMiles, 2), " NM | ",
                     withDecimals(nauticalMilesToKilometers(nauticalMiles), 2), " KM"});
}

std::string formatDistanceFtM(float metres) {
    // The mile limit is compared in double, so 1609.34 m itself still shows in feet.
    if (static_cast<double>(metres) <= 1609.34) {
        return joinText({whole(metersToFeet(metres)), " ft | ", whole(metres), " m"});
    }
    return joinText({withDecimals(metersToStatuteMiles(metres), 2), " SM | ",
                     withDecimals(metersToKilometers(metres), 2), " KM"});
}

std::string formatVisibilitySM(float statuteMiles) {
    // Up to 1 SM, such as 0.5 SM, the visibility reads in feet and metres; above 1 SM it reads in
    // SM and km.
    if (statuteMiles <= 1.0f) {
        return joinText(
            {whole(milesToFeet(statuteMiles)), " ft | ", whole(milesToMeters(statuteMiles)), " m"});
    }
    return joinText({withDecimals(statuteMiles, 2), " SM | ",
                     withDecimals(milesToKilometers(statuteMiles), 2), " KM"});
}
