#pragma once
// Display texts of weather numbers. Each call returns its own text, so the decoding workers and the
// main thread can format at the same time.

#include <string>

std::string formatTemperatureCF(float celsius);
std::string formatWindSpeed(float knots);
std::string formatWindDirection(float degrees);
std::string formatHeadingDegrees(float degrees);
std::string formatDegrees(float degrees);
std::string formatFeetMetres(float metres);
// "at A ft AGL | M ft MSL" in hundreds of feet; a height below the ground reads 0 ft AGL.
std::string formatHeightAglMsl(float metresMsl, float groundMetres);
std::string formatBaseAglMsl(float feetAgl, float groundMetres);
std::string formatPressureFromHpa(float hPa);
std::string formatPressureFromInHg(float inHg);
std::string formatDistanceNmKm(float nauticalMiles);
std::string formatDistanceFtM(float metres);
std::string formatVisibilitySM(float statuteMiles);
