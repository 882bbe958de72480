// The scenery shadows section: the cascaded shadow map distances scaled by one slider.

#include "engine/section_appliers.h"
#include "engine/section_contract.h"
#include "settings/settings.h"
#include "simdata/simdata.h"

#include <array>

namespace {

using Id = DatarefId;

// One shadow control: its target from the exterior visibility slider SV, whether the view is
// external, and the simulator's own value.
struct ShadowControl {
    Id id;
    float (*target)(float SV, bool outside, float baseline);
};

// In writing order.
constexpr ShadowControl shadowControls[] = {
    {Id::shadow_cockpit_near_adjust,
     [](float SV, bool outside, float baseline) { return outside ? baseline / SV : baseline; }},
    {Id::shadow_csm_far_limit_exterior,
     [](float SV, bool, float baseline) { return baseline * SV; }},
    {Id::shadow_csm_far_limit_interior,
     [](float SV, bool, float baseline) { return baseline * 0.5f * SV; }},
    {Id::shadow_csm_near_limit_exterior,
     [](float SV, bool, float baseline) { return baseline / SV; }},
    {Id::shadow_csm_near_limit_interior,
     [](float SV, bool, float baseline) { return baseline / (0.5f * SV); }},
};

// The same ids as shadowControls, in the same order, used both to restore the section and to seed
// it.
constexpr std::array<Id, 5> shadowIds{
    Id::shadow_cockpit_near_adjust, Id::shadow_csm_far_limit_exterior,
    Id::shadow_csm_far_limit_interior, Id::shadow_csm_near_limit_exterior,
    Id::shadow_csm_near_limit_interior};
// The section writes nothing beyond its controls when it restores.
constexpr SectionPlan shadowsPlan{shadowIds, nullptr, shadowIds};

} // namespace

void applyShadows(std::int32_t& shadowSwitch, std::uint8_t& restored) {
    if (!sectionRuns(shadowSwitch, restored, shadowsPlan)) {
        return;
    }
    // SV divides several targets. At SV = 0 those become infinite and stepControl holds them.
    // Example with baseline 100 and SV 2: far exterior 200, far interior 100, near exterior 50,
    // near interior 100.
    const float SV = settingsValues.slider_shadow_visibility_exterior;
    // The cockpit near adjust is scaled only in external view. Inside the cockpit its target is
    // the baseline.
    const bool outside = liveSnapshot.view_is_external == 1.0f;
    for (const ShadowControl& control : shadowControls) {
        ControlWorkingValues& values = workingValues(control.id);
        // Only autoTarget is filled. This section has no manual path.
        values.autoTarget = control.target(SV, outside, baselineControlValue(control.id));
        stepAndWriteControl(control.id, values.autoTarget);
    }
}
