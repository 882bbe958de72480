/*
 * Defines the one FrameClock instance that the header declares extern.
 */
#include "core/frame_clock.h"

FrameClock frameClock;
