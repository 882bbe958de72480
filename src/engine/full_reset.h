#pragma once
// The full reset: back to the state right after start-up, without unloading anything.

void resetAll();
