#pragma once
// Graphics helpers: conversion between the simulator's local OpenGL coordinates and the world.

#include "XPLMDefs.h"

// Local coordinates are metres around a reference point: +x east, +y up, +z south.
// Altitudes are metres above mean sea level.
XPLM_API void XPLMWorldToLocal(double inLatitude, double inLongitude, double inAltitude,
                               double* outX, double* outY, double* outZ);
XPLM_API void XPLMLocalToWorld(double inX, double inY, double inZ, double* outLatitude,
                               double* outLongitude, double* outAltitude);
