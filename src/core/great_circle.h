#pragma once
// Great-circle bearing and distance between two points given in degrees of latitude and
// longitude, on a sphere of diameter 12,742,000 m.

// The initial bearing from the first point to the second, in degrees from 0 (north) up to but not
// including 360 (90 is east).
double initialBearing(double latitude1, double longitude1, double latitude2, double longitude2);

// The haversine distance in metres.
double distanceMeters(double latitude1, double longitude1, double latitude2, double longitude2);
