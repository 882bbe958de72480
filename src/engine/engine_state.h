#pragma once
// The enhancement engine's state between frames, in one record: what each section and feature has
// restored, the manual groups' pending work, the values being smoothed, and the few values the
// appliers carry from frame to frame. Main thread only.

#include "simdata/simdata.h"

#include <array>
#include <cstdint>

// 1 once the section's baseline has been written back since its switch went off.
struct SectionRestoredFlags {
    std::uint8_t atmosphere = 0;
    std::uint8_t clouds = 0;
    std::uint8_t water = 0;
    std::uint8_t lights = 0;
    std::uint8_t shadows = 0;
};

// 1 once a feature's (or a group's) baseline has been written back after it was switched off or
// put under manual control. The full reset leaves these as they are.
struct FeatureRestoredFlags {
    std::uint8_t ozoneColors = 0;
    std::uint8_t scattering = 0;
    std::uint8_t visibility = 0;
    std::uint8_t aerosol = 0;
    std::uint8_t cloudForms = 0;
    std::uint8_t cloudShadow = 0;
    std::uint8_t cloudDensity = 0;
    std::uint8_t cloudBrightness = 0;
    std::uint8_t standardClouds = 0;
    std::uint8_t extremeClouds = 0;
    std::uint8_t waterMode = 0;
    std::uint8_t waterFoam = 0;
    std::uint8_t waterDeep = 0;
    std::uint8_t waterGloss = 0;
    std::uint8_t waterWaves = 0;
    std::uint8_t lightsMods = 0;
    std::uint8_t lightsFog = 0;
    std::uint8_t fogSpotlights = 0;
    std::uint8_t spotsOnGround = 0;
};

// Work the settings window asks of a manual group or a mode list: set by the window when a
// slider of the group moves or its default button is clicked (a mode list's byte toggles on a
// click), cleared only by the applier. The water groups start pending, so that a group under
// manual control reaches its manual targets once after start.
struct ManualPendingFlags {
    std::uint8_t scattering = 0;
    std::uint8_t visibility = 0;
    std::uint8_t aerosol = 0;
    std::uint8_t waterFoam = 1;
    std::uint8_t waterDeep = 1;
    std::uint8_t waterGloss = 1;
    std::uint8_t waterWaves = 1;
    std::uint8_t lightsFog = 0;
    std::uint8_t spotsOnGround = 0;
    std::uint8_t ozoneColors = 0; // mode list
    std::uint8_t waterMode = 0;   // mode list
};

// The value being smoothed and written, and the two targets, of one control. Targets persist
// between frames; current is reseeded from the live snapshot each frame by its applier.
struct ControlWorkingValues {
    float current = 1.0f;
    float autoTarget = 1.0f;
    float manualTarget = 1.0f;
};

// One entry per catalogue dataref (only the controls the appliers write are used), so that the
// exposure pair shared by the atmosphere and the lights has one current and one target.
struct ApplyWorkingSet {
    std::array<ControlWorkingValues, managedDatarefCount> controls{};
};

// The ozone colour the scattering formulas use: the chosen preset while the ozone colours are on,
// the simulator's own colour once they have glided back.
struct OzoneColor {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
};
struct EngineState {
    SectionRestoredFlags sectionRestored;
    FeatureRestoredFlags featureRestored;
    ManualPendingFlags manualPending;
    ApplyWorkingSet working;
    OzoneColor lastOzoneColor;
    // The factor of the chosen cloud form; 0 after the cloud forms' restore.
    float cloudFormFactor = 1.0f;
    // The clouds' terrain fog clip scale: the value last applied (25 while the standard
    // enhancement is on, the simulator's own after a restore), and whether it has been written
    // since the enhancement's last restore or the last full reset. The pushback-planner handlers
    // read both.
    float fogClipScaleCurrent = 1.0f;
    std::uint8_t fogClipWritten = 0;
    // The smoothed water mode, the factor M of the water formulas.
    float waterModeValue = 1.0f;
    // The enhancer's cirrus target as last handed over (setEnhancerCirrusTarget).
    float enhancerCirrusTarget = 1.0f;
};
extern EngineState engineState;

inline ControlWorkingValues& workingValues(DatarefId id) {
    return engineState.working.controls[datarefIndex(id)];
}

// The engine as at load: every record above back to its first value.
void resetEngineToLoad();

// For the full reset: every baseline value written back at once (arrays whole,
// kill_dynamic_spill as 0) and made the appliers' current values, so that what the appliers do
// not reseed from the simulator continues from there (nothing while no baseline has been read);
// the five section bytes, the two mode-list pending bytes and the fog clip's written byte
// cleared, so that every section is applied anew (a section that is off writes its baseline once
// more). Feature bytes are kept.
void resetEngineForFullReset();
