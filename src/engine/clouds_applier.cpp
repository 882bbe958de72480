// The clouds section: cloud forms, cloud shadows, density, brightness and the standard and
// extreme enhancements, each a feature with its own switch.

#include "engine/section_appliers.h"
#include "engine/section_contract.h"
#include "settings/settings.h"
#include "simdata/simdata.h"
#include "weather/store/weather_store.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <iterator>

namespace {

using Id = DatarefId;

// Seeded from the live snapshot at the start of every active frame (all but the fog clip scale,
// which keeps the value last applied, and the render lead time, which follows the baseline).
constexpr std::array<Id, 21> seededIds{
    Id::clouds_cirrus_scale,
    Id::new_clouds_high_freq_amp,
    Id::new_clouds_high_freq_rat,
    Id::new_clouds_low_freq_rat,
    Id::new_clouds_scale,
    Id::cloud_shadow_length,
    Id::cloud_shadow_steps,
    Id::new_clouds_march_seg_mul,
    Id::new_clouds_march_seg_steps,
    Id::new_clouds_march_seg_count,
    Id::new_clouds_march_step_len_start,
    Id::new_clouds_march_samples_max,
    Id::new_clouds_march_samples_max_km,
    Id::new_clouds_march_samples_min,
    Id::new_clouds_shadow_map_width,
    Id::new_clouds_density,
    Id::new_clouds_direct,
    Id::cloud_opacity_floor,
    Id::cloud_hi_threshold,
    Id::cloud_enable_color,
    Id::cloud_sunset_threshold,
};

// Each feature's controls in the order its restore writes them.
constexpr std::array<Id, 5> formsIds{Id::clouds_cirrus_scale, Id::new_clouds_high_freq_amp,
                                     Id::new_clouds_high_freq_rat, Id::new_clouds_low_freq_rat,
                                     Id::new_clouds_scale};
// Four of these march segment controls are written by the shadow feature only while the extreme
// enhancement is off, and the extreme list names them again, so whichever of the two features
// switches off puts them back.
constexpr std::array<Id, 10> shadowRestoreIds{Id::cloud_shadow_length,
                                              Id::cloud_shadow_steps,
                                              Id::new_clouds_march_samples_max,
                                              Id::new_clouds_march_samples_max_km,
                                              Id::new_clouds_march_samples_min,
                                              Id::new_clouds_march_seg_count,
                                              Id::new_clouds_march_seg_mul,
                                              Id::new_clouds_march_seg_steps,
                                              Id::new_clouds_march_step_len_start,
                                              Id::new_clouds_shadow_map_width};
// The density feature owns a single control, so its restore touches nothing shared with the other
// features.
constexpr std::array<Id, 1> densityIds{Id::new_clouds_density};
constexpr std::array<Id, 2> brightnessRestoreIds{Id::cloud_hi_threshold, Id::new_clouds_direct};
// cloud_hi_threshold sits in the brightness, standard and extreme lists alike, so switching off
// any one of those features restores it.
constexpr std::array<Id, 3> standardRestoreIds{Id::cloud_hi_threshold, Id::cloud_enable_color,
                                               Id::cloud_sunset_threshold};
constexpr std::array<Id, 7> extremeIds{Id::cloud_opacity_floor,
                                       Id::new_clouds_march_seg_count,
                                       Id::new_clouds_march_seg_mul,
                                       Id::new_clouds_march_seg_steps,
                                       Id::new_clouds_march_step_len_start,
                                       Id::cloud_hi_threshold,
                                       Id::new_clouds_direct};
// The section's restore, in writing order; the fog clip scale and the opacity floor follow.
constexpr std::array<Id, 20> sectionRestoreIds{Id::cloud_enable_color,
                                               Id::cloud_hi_threshold,
                                               Id::cloud_shadow_length,
                                               Id::cloud_shadow_steps,
                                               Id::cloud_sunset_threshold,
                                               Id::clouds_cirrus_scale,
                                               Id::new_clouds_density,
                                               Id::new_clouds_direct,
                                               Id::new_clouds_high_freq_amp,
                                               Id::new_clouds_high_freq_rat,
                                               Id::new_clouds_low_freq_rat,
                                               Id::new_clouds_march_samples_max,
                                               Id::new_clouds_march_samples_max_km,
                                               Id::new_clouds_march_samples_min,
                                               Id::new_clouds_march_seg_count,
                                               Id::new_clouds_march_seg_mul,
                                               Id::new_clouds_march_seg_steps,
                                               Id::new_clouds_march_step_len_start,
                                               Id::new_clouds_scale,
                                               Id::new_clouds_shadow_map_width};
// The opacity floor is absent from sectionRestoreIds and is restored by the trailing step instead,
// together with the fog clip scale and lead time.
constexpr std::array<Id, 1> opacityFloorIds{Id::cloud_opacity_floor};

// Indexed by selectedCloudsFormation minus one, so settings 1 to 4 pick 1.0 to 2.0. For example, 3
// picks 1.66, which gives a high frequency ratio of 8/1.66/changer and a low frequency ratio of
// 6.64*changer.
constexpr float cloudFormFactors[] = {1.0f, 1.33f, 1.66f, 2.0f};
constexpr int cloudFormCount = static_cast<int>(std::size(cloudFormFactors));

// Cloud shadow quality bands, from the best down; the first whose floor q reaches is taken.
struct ShadowQualityBand {
    // Lowest quality slider value that selects this band; the last band's minus infinity catches
    // every non-NaN value.
    float floor;
    float shadowLength, shadowSteps, segMul, segSteps;
};
// Bands are scanned top down and the first whose floor q reaches wins. For example, q = 0.65 fails
// 0.8 and takes the 0.6 band, giving length 15625, steps 16.25, segMul 1.2 and segSteps 27.5. Any
// q below 0.2, negatives included, lands in the last band.
constexpr ShadowQualityBand shadowQualityBands[] = {
    {0.8f, 20000.0f, 20.0f, 1.1f, 10.0f},    {0.6f, 15625.0f, 16.25f, 1.2f, 27.5f},
    {0.4f, 11250.0f, 12.5f, 1.3f, 45.0f},    {0.2f, 6875.0f, 8.75f, 1.4f, 62.5f},
    {-INFINITY, 2500.0f, 5.0f, 1.5f, 80.0f},
};

// Handle into the live weather store, read by cirrusSource only while live weather is on.
constexpr WeatherHandle liveCirrusHandle = liveWeatherHandle("CIRRUSCLOUDTYPE");

// Target: the value as seeded this frame, so the control is written back unchanged.
void writeUnchanged(Id id) {
    stepAndWriteControl(id, liveControlValue(id));
}

// Written straight through writeDataref rather than stepped, so the fog clip scale jumps to its
// value in one frame.
void writeFogClip() {
    writeDataref(datarefHandle(Id::terrain_fog_clip_scale), engineState.fogClipScaleCurrent);
}

void restoreFogClip() {
    // Clearing fogClipWritten lets the next enabled pass of the standard enhancement write its
    // value of 25 again.
    engineState.fogClipScaleCurrent = baselineSnapshot.terrain_fog_clip_scale;
    engineState.fogClipWritten = 0;
    writeFogClip();
}

void restoreRenderLeadTime() {
    // While live weather is on, the render lead time is left alone and not put back to baseline.
    if (settingsValues.LiveWeatherSwitch == 0) {
        restoreControls(std::array<Id, 1>{Id::new_clouds_render_lead_time});
    }
}

// What follows every restore of cloud controls: the fog clip scale, the opacity floor and the
// render lead time.
void restoreFogClipOpacityAndLeadTime() {
    // This order matches the section restore's, with the fog clip scale first, then the opacity
    // floor, then the lead time.
    restoreFogClip();
    restoreControls(opacityFloorIds);
    restoreRenderLeadTime();
}

constexpr SectionPlan cloudsPlan{sectionRestoreIds, restoreFogClipOpacityAndLeadTime, seededIds};

} // namespace

// Stored for cirrusSource, which uses it only when live weather is off and weather enhancing is
// on.
void setEnhancerCirrusTarget(float target) {
    engineState.enhancerCirrusTarget = target;
}

namespace {

// Precedence runs live weather, then the enhancer target, then the baseline. Only a switch value
// of exactly 1 reads live weather; any other value falls through.
float cirrusSource() {
    const SettingsValues& s = settingsValues;
    if (s.LiveWeatherSwitch == 1) {
        return viewWeather(liveCirrusHandle).value;
    }
    if (s.onControlEnhanceWeather) {
        return engineState.enhancerCirrusTarget;
    }
    return baselineSnapshot.clouds_cirrus_scale;
}

void runCloudForms() {
    const SettingsValues& s = settingsValues;
    if (!s.onCloudsForms) {
        // A zero factor marks that a restore has happened, so a later re-enable with no valid form
        // chosen falls back to 1.0 rather than reusing a stale factor.
        if (engineState.featureRestored.cloudForms == 0) {
            engineState.cloudFormFactor = 0.0f;
        }
        restoreFeatureOnce(formsIds, engineState.featureRestored.cloudForms);
        return;
    }
    // Clearing the flag arms restoreFeatureOnce to run again the next time the feature is switched
    // off.
    engineState.featureRestored.cloudForms = 0;
    // Out-of-range selections keep the last factor applied, so switching to an invalid choice does
    // not change the form.
    if (s.selectedCloudsFormation >= 1 && s.selectedCloudsFormation <= cloudFormCount) {
        engineState.cloudFormFactor = cloudFormFactors[s.selectedCloudsFormation - 1];
    } else if (engineState.cloudFormFactor == 0.0f) {
        // Only a restore leaves 0; with no form chosen the plain form stands.
        engineState.cloudFormFactor = 1.0f;
    }
    const float F = engineState.cloudFormFactor;
    const float changer = s.slider_clouds_formation_changer;
    // The cirrus scale follows cirrusSource scaled by its slider. For example, a cloudiness of 0.2
    // gives an amplitude of 0.3, and F = 1.33 with changer 1 gives ratios 6.02 and 5.32.
    stepAndWriteControl(Id::clouds_cirrus_scale, cirrusSource() * s.slider_cirrus_clouds_formation);
    stepAndWriteControl(Id::new_clouds_high_freq_amp, 0.5f - s.slider_clouds_cloudiness);
    stepAndWriteControl(Id::new_clouds_high_freq_rat, 8.0f / F / changer);
    stepAndWriteControl(Id::new_clouds_low_freq_rat, F * 4.0f * changer);
    stepAndWriteControl(Id::new_clouds_scale,
                        s.slider_clouds_scale * baselineSnapshot.new_clouds_scale);
}

void runCloudShadow() {
    const SettingsValues& s = settingsValues;
    if (!s.onControlCloudsShadow) {
        restoreFeatureOnce(shadowRestoreIds, engineState.featureRestored.cloudShadow);
        return;
    }
    engineState.featureRestored.cloudShadow = 0;
    const float q = s.slider_on_clouds_shadow_quality;
    // Falls back to the baseline values only when q is NaN, since the last band's minus infinity
    // floor matches every other value. The floor field is unused here.
    ShadowQualityBand band{
        0.0f, baselineSnapshot.cloud_shadow_length, baselineSnapshot.cloud_shadow_steps,
        baselineSnapshot.new_clouds_march_seg_mul, baselineSnapshot.new_clouds_march_seg_steps};
    if (!std::isnan(q)) {
        for (const ShadowQualityBand& candidate : shadowQualityBands) {
            if (q >= candidate.floor) {
                band = candidate;
                break;
            }
        }
    }
    // With the extreme enhancement on, that feature sets the march segment controls itself later
    // in the frame, so the shadow stands aside.
    if (!s.onControlExtremeCloudsEnhancement) {
        writeUnchanged(Id::new_clouds_march_seg_count);
        stepAndWriteControl(Id::new_clouds_march_seg_mul, band.segMul);
        stepAndWriteControl(Id::new_clouds_march_seg_steps, band.segSteps);
        writeUnchanged(Id::new_clouds_march_step_len_start);
    }
    // The slider scales a base width of 1024, so 2 gives 2048.
    stepAndWriteControl(Id::new_clouds_shadow_map_width,
                        s.slider_Shadow_On_Ground_Quality * 1024.0f);
    stepAndWriteControl(Id::cloud_shadow_length, band.shadowLength);
    stepAndWriteControl(Id::cloud_shadow_steps, band.shadowSteps);
    writeUnchanged(Id::new_clouds_march_samples_max);
    writeUnchanged(Id::new_clouds_march_samples_max_km);
    writeUnchanged(Id::new_clouds_march_samples_min);
}

void runDensity() {
    if (!settingsValues.onControlCloudsDensity) {
        restoreFeatureOnce(densityIds, engineState.featureRestored.cloudDensity);
        return;
    }
    engineState.featureRestored.cloudDensity = 0;
    // The density slider acts inversely, so 2 gives 64 and 0.5 gives 256.
    stepAndWriteControl(Id::new_clouds_density, 128.0f / settingsValues.slider_clouds_density);
}

void runBrightness() {
    const SettingsValues& s = settingsValues;
    if (!s.onControlCloudsBrightness) {
        restoreFeatureOnce(brightnessRestoreIds, engineState.featureRestored.cloudBrightness);
        return;
    }
    engineState.featureRestored.cloudBrightness = 0;
    // Extreme enhancement writes new_clouds_direct and cloud_hi_threshold itself, folding in the
    // brightness slider at half strength.
    if (!s.onControlExtremeCloudsEnhancement) {
        stepAndWriteControl(Id::new_clouds_direct, s.slider_clouds_direct);
        writeUnchanged(Id::cloud_opacity_floor);
        writeUnchanged(Id::cloud_hi_threshold);
    }
}

void runStandardEnhancement() {
    const SettingsValues& s = settingsValues;
    if (!s.onControlStandardCloudsEnhancement) {
        // The flag limits this restore to the first frame after the switch-off. Its restore also
        // resets the fog clip scale, opacity floor and lead time, unlike the per-feature restores.
        if (engineState.featureRestored.standardClouds == 0) {
            restoreControls(standardRestoreIds);
            restoreFogClipOpacityAndLeadTime();
            engineState.featureRestored.standardClouds = 1;
        }
        return;
    }
    engineState.featureRestored.standardClouds = 0;
    // These two are rewritten here only when neither the extreme nor the brightness feature has
    // already written them this frame.
    if (!s.onControlExtremeCloudsEnhancement && !s.onControlCloudsBrightness) {
        writeUnchanged(Id::cloud_opacity_floor);
        writeUnchanged(Id::cloud_hi_threshold);
    }
    // The fog clip target is fixed at 25 but reaches the sim only once per enable, until
    // restoreFogClip clears fogClipWritten.
    engineState.fogClipScaleCurrent = 25.0f;
    if (engineState.fogClipWritten == 0) {
        writeFogClip();
        engineState.fogClipWritten = 1;
    }
    writeUnchanged(Id::cloud_enable_color);
    writeUnchanged(Id::cloud_sunset_threshold);
    // Steps the lead time toward autoTarget, which applyClouds resets to the baseline lead time at
    // the start of each frame while live weather is off.
    if (s.LiveWeatherSwitch == 0) {
        ControlWorkingValues& leadTime = workingValues(Id::new_clouds_render_lead_time);
        stepAndWriteControl(Id::new_clouds_render_lead_time, leadTime.autoTarget);
    }
}

void runExtremeEnhancement() {
    const SettingsValues& s = settingsValues;
    if (!s.onControlExtremeCloudsEnhancement) {
        restoreFeatureOnce(extremeIds, engineState.featureRestored.extremeClouds);
        return;
    }
    engineState.featureRestored.extremeClouds = 0;
    // Fixed targets apart from the step length and direct light. For example, a noise reducer of 3
    // gives a start step length of 5, and a brightness slider of 0.8 gives a direct value of 0.4.
    stepAndWriteControl(Id::cloud_opacity_floor, 0.5f);
    stepAndWriteControl(Id::new_clouds_march_seg_count, 1.0f);
    stepAndWriteControl(Id::new_clouds_march_seg_mul, 10.0f);
    stepAndWriteControl(Id::new_clouds_march_seg_steps, 1.0f);
    stepAndWriteControl(Id::new_clouds_march_step_len_start, 15.0f / s.Slider_clouds_noise_reducer);
    stepAndWriteControl(Id::cloud_hi_threshold, baselineSnapshot.cloud_hi_threshold);
    stepAndWriteControl(Id::new_clouds_direct,
                        s.onControlCloudsBrightness ? 0.5f * s.slider_clouds_direct : 0.5f);
}

} // namespace

void applyClouds(std::int32_t& cloudsSwitch, std::uint8_t& restored) {
    // sectionRuns decides whether the section is active this frame; when it is not, the features
    // below keep their own restore flags untouched.
    if (!sectionRuns(cloudsSwitch, restored, cloudsPlan)) {
        return;
    }
    // Both the current value and the target start at baseline each active frame, so the lead time
    // never carries over a previous frame's value.
    if (settingsValues.LiveWeatherSwitch == 0) {
        ControlWorkingValues& leadTime = workingValues(Id::new_clouds_render_lead_time);
        leadTime.current = baselineSnapshot.new_clouds_render_lead_time;
        leadTime.autoTarget = leadTime.current;
    }
    // Features run in a fixed order. Earlier ones skip controls that the extreme enhancement owns
    // while it is on, and it runs last so its writes are the final ones each frame.
    runCloudForms();
    runCloudShadow();
    runDensity();
    runBrightness();
    runStandardEnhancement();
    runExtremeEnhancement();
}
