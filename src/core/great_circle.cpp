/*
 * Computes the great-circle initial bearing and the haversine distance from inputs in degrees.
 * Both functions convert each angle to radians through the one local helper and share the
 * constants below.
 */
#include "core/great_circle.h"

#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;
// Twice the mean radius of 6,371,000 m. The haversine arc is 2R·asin(√h), so multiplying by the
// diameter gives the distance directly.
constexpr double earthDiameterMeters = 12742000.0;

double radians(double degrees) {
    return degrees * pi / 180.0;
}

} // namespace

double initialBearing(double latitude1, double longitude1, double latitude2, double longitude2) {
    const double phi1 = radians(latitude1);
    const double phi2 = radians(latitude2);
    // Only the difference of longitudes is converted, so two longitudes that differ by 360 degrees
    // give the same sines and cosines.
    const double deltaLambda = radians(longitude2 - longitude1);
    const double y = std::sin(deltaLambda) * std::cos(phi2);
    const double x =
        std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(deltaLambda);
    // atan2 gives -180 to 180 degrees. For example, -90 becomes 270 (west) in the step below, and
    // 45 stays 45.
    double bearing = std::atan2(y, x) * 180.0 / pi;
    if (bearing < 0.0) {
        bearing += 360.0;
    }
    // -0 and a rounding up to 360 both name north.
    return bearing >= 360.0 || bearing == 0.0 ? 0.0 : bearing;
}

double distanceMeters(double latitude1, double longitude1, double latitude2, double longitude2) {
    const double phi1 = radians(latitude1);
    const double phi2 = radians(latitude2);
    const double halfDeltaPhi = (phi2 - phi1) / 2.0;
    const double halfDeltaLambda = radians(longitude2 - longitude1) / 2.0;
    // h is the haversine of the central angle. It is 0 for identical points and 1 for antipodes,
    // which gives half the circumference.
    const double h =
        std::sin(halfDeltaPhi) * std::sin(halfDeltaPhi) +
        std::cos(phi1) * std::cos(phi2) * std::sin(halfDeltaLambda) * std::sin(halfDeltaLambda);
    // Rounding can push h a hair past 1 for antipodes.
    return earthDiameterMeters * std::asin(std::sqrt(h < 1.0 ? h : 1.0));
}
