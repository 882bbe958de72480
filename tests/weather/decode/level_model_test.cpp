// The level model: the level at the ground, the shear profile and its directions, and turbulence
// from the sorted level winds.

#include <gtest/gtest.h>

#include <string>

#include "live_decode_run.h"
#include "weather/decode/level_model.h"

namespace {

// Builds a table key with a two-digit level number, so level("WINDSPEED", 3) is "WINDSPEED03" and
// level("TURBULENCE", 12) is "TURBULENCE12".
std::string level(const char* stem, int n) {
    return stem + std::string(n < 10 ? "0" : "") + std::to_string(n);
}

// With levels 500 m apart, a ground at a midpoint still belongs to the lower level: 250 gives
// level 0 and 251 gives level 1. Any ground above the last midpoint, 5750, gives level 12.
TEST(LevelModel, GroundLevelByTheMidpointsBetweenLevels) {
    float stepped[13];
    for (int n = 0; n < 13; ++n) {
        stepped[n] = 500.0f * static_cast<float>(n); // midpoints 250, 750 ... 5750
    }
    const float flat[13] = {};
    const struct {
        const float (*heights)[13];
        float ground;
        int level;
    } cases[] = {
        {&stepped, -100.0f, 0},
        {&stepped, 250.0f, 0},
        {&stepped, 251.0f, 1},
        {&stepped, 750.0f, 1},
        {&stepped, 5750.0f, 11},
        {&stepped, 5751.0f, 12},
        // No forecast decoded yet: every height 0.
        {&flat, 0.0f, 0},
        {&flat, 1.0f, 12},
    };
    // The flat case shows the same rule. All heights are 0, so every midpoint is 0. A ground at 0
    // stays at level 0, and a ground at 1 passes every midpoint and lands at level 12.
    for (const auto& c : cases) {
        EXPECT_EQ(groundLevelOf(*c.heights, c.ground), c.level) << c.ground;
    }
}

// A live draft with 13 levels at 0, 500 … 6000 m. Level winds and temperatures are marked "level's
// own", and the ground values carry texts starting with "ground", so a test can see which entries
// the level model replaced.
struct Levels {
    LiveRun run;

    Levels(float ground, float gust, const float (&windSpeeds)[13]) {
        // Starting from a fresh draft keeps values that earlier tests published into the live
        // table out of these cases.
        takeFreshDraft(liveWeatherTable, run.draft);
        for (int n = 0; n < 13; ++n) {
            draftEntry(run.draft, level("ATMOSPHEREALT", n)).value = 500.0f * n;
            draftEntry(run.draft, level("WINDSPEED", n)) = {"level's own", windSpeeds[n]};
            draftEntry(run.draft, level("TEMPERATURE", n)) = {"level's own", -1.0f};
        }
        draftEntry(run.draft, "GROUNDALTITUDE").value = ground;
        draftEntry(run.draft, "WINDSHEAR_GL").value = gust;
        draftEntry(run.draft, "TEMPERATURE_GL") = {"ground temperature", 12.0f};
        draftEntry(run.draft, "DEWPOINT_GL") = {"ground dew point", 8.0f};
        draftEntry(run.draft, "WINDDIRECTION_GL") = {"ground direction", 240.0f};
        draftEntry(run.draft, "WINDSPEED_GL") = {"ground wind", windSpeeds[0]};
    }

    // Runs the level model once over the draft. Only the turbulence strength slider differs from
    // the default settings.
    void apply(float turbulenceStrength = 1.0f) {
        SettingsValues settings;
        settings.slider_weather_turbulence_strength = turbulenceStrength;
        applyLevelModel(settings, run.draft);
    }
};

const float calm[13] = {};

// The ground at 1600 m lies between the midpoints 1250 and 1750, so only level 3 takes the ground
// values. Levels 2 and 4 keep their own.
TEST(LevelModel, GroundValuesReplaceTheGroundLevelOnly) {
    Levels levels(1600.0f, 10.0f, calm); // level 3 (midpoints 1250 and 1750)
    levels.apply();
    LiveRun& run = levels.run;
    for (const char* stem : {"TEMPERATURE", "DEWPOINT", "WINDDIRECTION", "WINDSPEED"}) {
        EXPECT_EQ(run[level(stem, 3)].text.rfind("ground", 0), 0u) << stem;
    }
    for (const char* stem : {"TEMPERATURE", "WINDSPEED"}) {
        EXPECT_EQ(run[level(stem, 2)].text, "level's own") << stem;
        EXPECT_EQ(run[level(stem, 4)].text, "level's own") << stem;
    }
    EXPECT_EQ(run["TEMPERATURE03"].value, 12.0f);
}

// The expected shear is the 10 m/s gust at levels 0 and 1, then the gust divided by n at level n.
// A ground at 5100 m (level 10) doubles the whole profile, while 1600 m (level 3) does not.
TEST(LevelModel, ShearProfileFromTheGustDoubledOverHighGround) {
    const struct {
        float ground;
        float shear[13];
    } cases[] = {
        {1600.0f,
         {10.0f, 10.0f, 5.0f, 10.0f / 3.0f, 2.5f, 2.0f, 10.0f / 6.0f, 10.0f / 7.0f, 1.25f,
          10.0f / 9.0f, 1.0f, 10.0f / 11.0f, 10.0f / 12.0f}},
        {5100.0f, // level 10
         {20.0f, 20.0f, 10.0f, 20.0f / 3.0f, 5.0f, 4.0f, 20.0f / 6.0f, 20.0f / 7.0f, 2.5f,
          20.0f / 9.0f, 2.0f, 20.0f / 11.0f, 20.0f / 12.0f}},
    };
    for (const auto& c : cases) {
        Levels levels(c.ground, 10.0f, calm);
        levels.apply();
        for (int n = 0; n < 13; ++n) {
            EXPECT_NEAR(levels.run[level("WINDSHEAR", n)].value, c.shear[n], 1e-5f)
                << c.ground << " " << n;
        }
    }
    // The text is in knots.
    Levels levels(1600.0f, 10.0f, calm);
    levels.apply();
    // The 10 m/s gust reads as 19.4 kts and 22.4 mph.
    EXPECT_EQ(levels.run["WINDSHEAR00"].text, "19.4 kts | 22.4 mph");
}

TEST(LevelModel, ShearDirectionIsTwiceTheShearInKnotsUpTo90) {
    const struct {
        float gust;
        const char* text;
        float value;
    } cases[] = {
        {10.0f, "38 degrees", 38.88024f},
        {23.0f, "89 degrees", 89.42455f},
        {30.0f, "90 degrees", 90.0f},
        {0.2f, "Variable direction", 0.7776048f},
    };
    for (const auto& c : cases) {
        Levels levels(0.0f, c.gust, calm);
        levels.apply();
        EXPECT_EQ(levels.run["WINDSHEARDIRECTION00"].text, c.text) << c.gust;
        EXPECT_NEAR(levels.run["WINDSHEARDIRECTION00"].value, c.value, 1e-4f) << c.gust;
    }
}

// TURBULENCEnn is the nth strongest level wind, in m/s, divided by 131.172 (255 kt) and scaled by
// the strength. Calm counts as 1 m/s. In the stormy case, 300 m/s is held at 131.172, so at
// strength 0.5 it gives 0.5.
TEST(LevelModel, TurbulenceRanksTheLevelWindsStrongestFirst) {
    const float rising[13] = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65};
    const float stormy[13] = {300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const float mixed[13] = {4, 60, 2, 30, 5, 50, 1, 40, 3, 20, 6, 10, 8};
    const struct {
        const char* what;
        const float (*speeds)[13];
        float strength;
        float first;      // TURBULENCE00
        float last;       // TURBULENCE12
        const char* name; // of TURBULENCE00
    } cases[] = {
        {"calm counts as 1 m/s", &calm, 1.0f, 1.0f / 131.172f, 1.0f / 131.172f, "None turbulence"},
        {"calm at strength 2", &calm, 2.0f, 2.0f / 131.172f, 2.0f / 131.172f, "Mild turbulence"},
        {"rising winds", &rising, 1.0f, 65.0f / 131.172f, 5.0f / 131.172f, "Moderate turbulence"},
        {"255 kt is the top", &stormy, 0.5f, 0.5f, 0.5f / 131.172f, "Moderate turbulence"},
    };
    for (const auto& c : cases) {
        Levels levels(0.0f, 0.0f, *c.speeds);
        levels.apply(c.strength);
        EXPECT_NEAR(levels.run["TURBULENCE00"].value, c.first, 1e-6f) << c.what;
        EXPECT_NEAR(levels.run["TURBULENCE12"].value, c.last, 1e-6f) << c.what;
        EXPECT_EQ(levels.run["TURBULENCE00"].text, c.name) << c.what;
    }

    // Ground level 4: TURBULENCE_GL is TURBULENCE04, the fifth strongest wind (20 m/s), not the
    // wind of level 4 (which the ground's 4 m/s replaced).
    Levels levels(2100.0f, 0.0f, mixed);
    // 2100 m is level 4. The ground's 4 m/s replaces that level's 5, and the sorted winds run 60,
    // 50, 40, 30, 20.
    levels.apply();
    EXPECT_EQ(levels.run["WINDSPEED04"].value, 4.0f);
    EXPECT_NEAR(levels.run["TURBULENCE04"].value, 20.0f / 131.172f, 1e-6f);
    EXPECT_EQ(levels.run["TURBULENCE_GL"].text, levels.run["TURBULENCE04"].text);
    EXPECT_EQ(levels.run["TURBULENCE_GL"].value, levels.run["TURBULENCE04"].value);
}

} // namespace
