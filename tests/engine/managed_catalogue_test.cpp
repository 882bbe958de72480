// The managed catalogue against itself and against the simulated simulator's catalogue.

#include "engine_fixture.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

// Holds a catalogue entry's id as its identifier text, next to its dataref name.
struct SpelledEntry {
    const char* id;
    const char* name;
};

// Expands the catalogue's X-macro. #id turns each identifier into a string, and the length,
// section and initial columns are dropped.
constexpr SpelledEntry spelledEntries[] = {
#define CLM_DATAREF(id, name, length, section, initial) {#id, name},
#include "simdata/managed_datarefs.inc"
#undef CLM_DATAREF
};

// The id a name should have: controls by their path under the controls folder, weather by
// region_ or aircraft_ and the last part, everything else by the last part.
std::string expectedId(const std::string& name) {
    // Examples: "sim/private/controls/water/spectrum/wave_height" gives
    // "water_spectrum_wave_height", and "sim/weather/region/wind_speed_msc" gives
    // "region_wind_speed_msc". rfind(prefix, 0) == 0 is a starts-with test. With no '/' in the
    // name, npos + 1 wraps to 0 and the whole name is taken.
    const std::string controls = "sim/private/controls/";
    const std::string last = name.substr(name.rfind('/') + 1);
    if (name.rfind(controls, 0) == 0) {
        std::string id = name.substr(controls.size());
        std::replace(id.begin(), id.end(), '/', '_');
        return id;
    }
    if (name.rfind("sim/weather/region/", 0) == 0) {
        return "region_" + last;
    }
    if (name.rfind("sim/weather/aircraft/", 0) == 0) {
        return "aircraft_" + last;
    }
    return last;
}

TEST(ManagedCatalogue, IdsSpellTheirNamesAndNamesAreUnique) {
    std::set<std::string> names;
    for (const SpelledEntry& entry : spelledEntries) {
        EXPECT_EQ(entry.id, expectedId(entry.name));
        // insert returns false in .second for a name already seen, so each duplicate fails once.
        EXPECT_TRUE(names.insert(entry.name).second) << "twice: " << entry.name;
    }
    EXPECT_STREQ(managedDataref(DatarefId::water_spectrum_wave_height).name,
                 "sim/private/controls/water/spectrum/wave_height");
    EXPECT_STREQ(managedDataref(DatarefId::region_wind_speed_msc).name,
                 "sim/weather/region/wind_speed_msc");
}

// Every managed entry must exist in the built-in catalogue with the same length, and with a type
// mask from the accepted set for a scalar or for an array.
TEST(ManagedCatalogue, TheSimulatedSimulatorPublishesEveryEntryWithAHandledType) {
    // The simulator publishes these read-only: the reset's writes to them are ignored.
    const std::set<std::string> restoredButReadOnly = {"sim/weather/region/wave_length",
                                                       "sim/weather/region/wave_speed"};
    const auto& host = simhost::builtInCatalogue();
    for (const ManagedDataref& entry : managedDatarefs) {
        SCOPED_TRACE(entry.name);
        auto it = std::find_if(host.begin(), host.end(), [&](const simhost::CatalogueEntry& e) {
            return e.name == entry.name;
        });
        ASSERT_NE(it, host.end());
        EXPECT_EQ(it->length, entry.length);
        if (entry.length == 0) {
            EXPECT_TRUE(it->types == 1 || it->types == 2 || it->types == 6) << it->types;
        } else {
            EXPECT_TRUE(it->types == 8 || it->types == 16) << it->types;
        }
        // Writability is checked only for baseline sections. All of them must be writable except
        // the two listed wave datarefs.
        if (inBaseline(entry.section)) {
            EXPECT_EQ(it->writable, restoredButReadOnly.count(entry.name) == 0);
        }
    }
}

TEST(ManagedCatalogue, SnapshotFieldsStartAtOneAndAreReachableById) {
    // Default-built snapshots hold 1.0 in every field except the spill kill, which starts at 0.
    const LiveSnapshot live;
    const BaselineSnapshot baseline;
    EXPECT_EQ(live.lights_kill_dynamic_spill, 0.0f);
    EXPECT_EQ(baseline.lights_kill_dynamic_spill, 0.0f);
    EXPECT_EQ(live.water_gloss, 1.0f);
    EXPECT_EQ(live.aircraft_cloud_type[2], 1.0f);
    EXPECT_EQ(baseline.region_dewpoint_deg_c[12], 1.0f);

    // The accessors return the address of the id's field in the global snapshots, or of an array's
    // first element.
    EXPECT_EQ(liveValues(DatarefId::water_gloss), &liveSnapshot.water_gloss);
    EXPECT_EQ(liveValues(DatarefId::aircraft_wind_speed_kts),
              liveSnapshot.aircraft_wind_speed_kts.data());
    EXPECT_EQ(baselineValues(DatarefId::water_gloss), &baselineSnapshot.water_gloss);
    EXPECT_EQ(baselineValues(DatarefId::region_cloud_type),
              baselineSnapshot.region_cloud_type.data());
    // These two ids have no field in the baseline, so the accessor returns null.
    EXPECT_EQ(baselineValues(DatarefId::latitude), nullptr);
    EXPECT_EQ(baselineValues(DatarefId::aircraft_cloud_type), nullptr);
}

} // namespace
