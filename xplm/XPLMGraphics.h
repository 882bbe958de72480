#pragma once
// Graphics helpers: conversion between the simulator's local OpenGL coordinates and the world,
// the graphics state and textures.

#include "XPLMDefs.h"

// Local coordinates are metres around a reference point: +x east, +y up, +z south.
// Altitudes are metres above mean sea level.
XPLM_API void XPLMWorldToLocal(double inLatitude, double inLongitude, double inAltitude,
                               double* outX, double* outY, double* outZ);
XPLM_API void XPLMLocalToWorld(double inX, double inY, double inZ, double* outLatitude,
                               double* outLongitude, double* outAltitude);

// The fixed-function state for the next drawing: each argument 1 turns the feature on, 0 off;
// numberTexUnits enables 2D texturing on that many units. Blending uses source alpha.
XPLM_API void XPLMSetGraphicsState(int inEnableFog, int inNumberTexUnits, int inEnableLighting,
                                   int inEnableAlphaTesting, int inEnableAlphaBlending,
                                   int inEnableDepthTesting, int inEnableDepthWriting);
// Binds a texture to a unit through the simulator's binding cache; never bind with GL directly.
XPLM_API void XPLMBindTexture2d(int inTextureNum, int inTextureUnit);
// Reserves texture numbers that no other plug-in or the simulator will use.
XPLM_API void XPLMGenerateTextureNumbers(int* outTextureIDs, int inCount);
