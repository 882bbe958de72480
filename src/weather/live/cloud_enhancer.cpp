#include "weather/live/cloud_enhancer.h"

#include "core/core.h"
#include "simdata/simdata.h"

float enhancerCirrusTarget = 1.0f;
std::uint8_t enhancerRestored = 1;

void updateCloudLayers(std::uint8_t& onControlEnhanceWeather) {
    if (onControlEnhanceWeather) {
        CLM_TRACE("CLM0194S");
        enhancerRestored = 0;
        enhancerCirrusTarget = liveSnapshot.clouds_cirrus_scale;
        CLM_TRACE("CLM0194E");
        return;
    }
    if (enhancerRestored) {
        return;
    }
    CLM_TRACE("CLM0195S");
    writeDatarefArray(datarefHandle(DatarefId::region_cloud_base_msl_m),
                      baselineSnapshot.region_cloud_base_msl_m);
    writeDatarefArray(datarefHandle(DatarefId::region_cloud_coverage_percent),
                      baselineSnapshot.region_cloud_coverage_percent);
    writeDatarefArray(datarefHandle(DatarefId::region_cloud_tops_msl_m),
                      baselineSnapshot.region_cloud_tops_msl_m);
    writeDatarefArray(datarefHandle(DatarefId::region_cloud_type),
                      baselineSnapshot.region_cloud_type);
    if (!timeNudgeRequest) {
        weatherRegenRequest = 1;
    }
    enhancerRestored = 1;
    CLM_TRACE("CLM0195E");
}

float cloudWatchFlightLoop(float, float, int, void*) {
    if (flightTimeSeconds() <= 14.0f) {
        return -1.0f;
    }
    return 20.0f;
}

void resetCloudEnhancerToLoad() {
    enhancerCirrusTarget = 1.0f;
    enhancerRestored = 1;
}
