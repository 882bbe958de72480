#include "engine/lights_installer.h"

// Nothing is installed yet: the install record stays as the settings hold it.
void installLightsFile(std::uint8_t&) {}
