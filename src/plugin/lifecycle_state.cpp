/*
 * Holds the lifecycle flags and clears the two that full resets re-arm.
 */
#include "plugin/lifecycle_state.h"

LifecycleState lifecycleState;

void resetLifecycleForFullReset() {
    lifecycleState.runtimeAtlasRebuilt = 0;
    lifecycleState.splashWindowCreated = 0;
}
