#include "core/plugin_identity.h"
