#pragma once
// What the plug-in carries inside its library: the packed icon font.

#include "assets/icon_font.h"
