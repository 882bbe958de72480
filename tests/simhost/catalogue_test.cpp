/*
 * Checks the built-in dataref catalogue returned by simhost::builtInCatalogue, and the text parser
 * behind it. Names must be unique, and every sim/private/controls/ entry must be a writable float.
 * Selected entries must have the simulator's type bits, writability and array length. Malformed
 * tab-separated lines must be rejected with std::runtime_error.
 */
#include "host_fixture.h"

#include "XPLMDataAccess.h"

#include <set>

namespace {

// Linear search by exact name that returns nullptr when the name is absent, so callers must check
// before dereferencing.
const simhost::CatalogueEntry* entry(const std::string& name) {
    for (const auto& e : simhost::builtInCatalogue()) {
        if (e.name == name) {
            return &e;
        }
    }
    return nullptr;
}

TEST(Catalogue, NamesAreUniqueAndRenderingControlsAreWritableFloats) {
    std::set<std::string> names;
    int controls = 0;
    for (const auto& e : simhost::builtInCatalogue()) {
        // insert returns false in .second for a name seen before, which flags the duplicate by
        // name.
        EXPECT_TRUE(names.insert(e.name).second) << e.name;
        // rfind from position 0 matches only at the start, which makes this a prefix test.
        if (e.name.rfind("sim/private/controls/", 0) == 0) {
            ++controls;
            // An int would truncate every smoothed write.
            EXPECT_EQ(e.types, xplmType_Float) << e.name;
            EXPECT_TRUE(e.writable) << e.name;
        }
    }
    // An exact count of 143 catches controls added to or dropped from the catalogue.
    EXPECT_EQ(controls, 143);
}

TEST(Catalogue, TypesAndLengthsMatchTheSimulator) {
    struct Case {
        const char* name;
        int types;
        bool writable;
        int length;
    };
    // types holds XPLM type bits, so position values carry Float|Double together; length is 0 for
    // scalars and the element count for arrays.
    const Case cases[] = {
        {"sim/flightmodel/position/latitude", xplmType_Float | xplmType_Double, false, 0},
        {"sim/flightmodel/position/local_x", xplmType_Float | xplmType_Double, true, 0},
        {"sim/flightmodel/position/local_vx", xplmType_Float, true, 0},
        {"sim/time/zulu_time_sec", xplmType_Float, true, 0},
        {"sim/time/use_system_time", xplmType_Int, true, 0},
        {"sim/time/framerate_period", xplmType_Float, false, 0},
        {"sim/version/xplane_internal_version", xplmType_Int, false, 0},
        {"sim/graphics/view/window_width", xplmType_Int, false, 0},
        {"sim/graphics/view/viewport", xplmType_IntArray, false, 4},
        {"sim/graphics/view/modelview_matrix", xplmType_FloatArray, false, 16},
        {"sim/weather/region/change_mode", xplmType_Int, true, 0},
        {"sim/weather/region/cloud_type", xplmType_FloatArray, true, 3},
        {"sim/weather/region/wind_speed_msc", xplmType_FloatArray, true, 13},
        {"sim/weather/aircraft/wind_speed_kts", xplmType_FloatArray, false, 13},
        {"sim/weather/aircraft/cloud_base_msl_m", xplmType_FloatArray, false, 3},
    };
    for (const auto& c : cases) {
        const auto* e = entry(c.name);
        // ASSERT stops this test at a missing name before e is dereferenced.
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->types, c.types) << c.name;
        EXPECT_EQ(e->writable, c.writable) << c.name;
        EXPECT_EQ(e->length, c.length) << c.name;
    }
}

TEST(Catalogue, MalformedLinesAreRejected) {
    // As the cases show, the columns are name, type bits, writable flag, length, and defaults
    // separated by commas; type 2 is a float scalar and 8 a float array.
    const char* cases[] = {
        "a/b\t2\t1\t0",      // four columns
        "a/b\t2\t1\t0\tx",   // not a number
        "a/b\t8\t1\t0\t1",   // an array without a length
        "a/b\t2\t1\t3\t1",   // a scalar with a length
        "a/b\t8\t1\t3\t1,2", // two defaults for three elements
        "\t2\t1\t0\t1",      // no name
    };
    for (const char* line : cases) {
        // The leading comment line is accepted, so only the line under test can raise the error.
        EXPECT_THROW(simhost::parseCatalogue(std::string("# header\n") + line + "\n"),
                     std::runtime_error)
            << line;
    }
    // A comment line and a blank line are skipped, and a three-element float array with a single
    // default parses into one entry whose defaults hold just that value.
    const auto ok = simhost::parseCatalogue("# c\n\na/b\t8\t1\t3\t7\n");
    ASSERT_EQ(ok.size(), 1u);
    EXPECT_EQ(ok[0].defaults, std::vector<double>{7});
}

} // namespace
