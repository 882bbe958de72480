// The row widgets laid out from a table of rows in a window of the simulated simulator, and
// worked with its mouse and keys: percentages and default buttons, ranges, the manual-pending
// bytes, auto and manual rows, section switches, mode lists and texts.

#include "rows_window.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Judging by the cases below, the five numbers are the two range ends, the default, and the low
// and high ends of the band in which a value counts as recommended.
const Row sunAuto =
    percentSlider("Sun_Lighting_Strength_A", &SettingsValues::slider_sun_lighting_strength,
                  {0.25f, 4.0f, 2.0f, 1.9f, 2.1f}, "Sun hover");
// Runs backwards: 1 at the left end, 0.1 at the right.
const Row inCockpit = percentSlider("In_Cockpit_Ambient", &SettingsValues::slider_incockpit_ambient,
                                    {1.0f, 0.1f, 0.75f, 0.65f, 0.85f}, "Cockpit hover");
// The raising row sets the manual-pending scattering byte whenever it changes the value.
const Row ozoneManual = percentSlider("Ozone_Red_M", &SettingsValues::slider_ozone_r,
                                      {0.0f, 100.0f, 0.0f, -0.1f, 0.1f}, "Ozone hover")
                            .raising(&ManualPendingFlags::scattering);

int red(std::uint32_t rgb) {
    // Bits 16 to 23 of a 0xRRGGBB face colour: 0x80FF40 gives 0x80.
    return static_cast<int>((rgb >> 16) & 0xFF);
}

} // namespace

TEST_F(RowWidgets, SliderRowsShowTheirShareOfTheRangeAndWhetherTheValueIsRecommended) {
    struct Case {
        const Row* row;
        float value;
        const char* percent;
        bool green;
    };
    // Each percent is the value's share of the range, truncated. Sun at 2.1 gives (2.1 - 0.25) /
    // 3.75 = 0.493, shown as 49. At 1.89 it gives 0.437, shown as 43. At 5.0 it gives 1.266, shown
    // as 126.
    const Case cases[] = {
        {&sunAuto, 2.1f, "49", true},      // a band end is inside
        {&sunAuto, 1.89f, "43", false},    // just outside
        {&sunAuto, 0.25f, "1", false},     // the minimum shows 1, not 0
        {&sunAuto, 5.0f, "126", false},    // a stored value above the maximum shows as it is
        {&inCockpit, 1.5f, "1", false},    // beyond the left end of a backward row
        {&ozoneManual, -0.05f, "1", true}, // below the range, inside the band
        // Below the range: the slider stands at 0, inside the band, but the value is not.
        {&ozoneManual, -0.5f, "1", false},
        {&inCockpit, 0.75f, "27", true},  // (1 - 0.75) / 0.9
        {&ozoneManual, 1.0f, "1", false}, // the manual ozone rows are green only near 0
        {&ozoneManual, 0.0f, "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row->label) + " at " + std::to_string(c.value));
        // The value is written straight through the row's member pointer, bypassing the slider's
        // own limits.
        window().settings.*c.row->real = c.value;
        show({*c.row});
        const std::string slider = std::string("##") + c.row->label;
        EXPECT_EQ(percentAfter(slider), c.percent);
        // Stored as it is until edited.
        EXPECT_EQ(window().settings.*c.row->real, c.value);
        const std::uint32_t face = faceOf(std::string("##Default_") + c.row->label);
        // A red channel above 0x60 marks the default button as not green. A green face must keep
        // its red channel at or below that.
        EXPECT_EQ(red(face) > 0x60, !c.green) << std::hex << face;
    }
}

TEST_F(RowWidgets, SlidersGiveBackOnlyValuesOfTheirRange) {
    struct Case {
        const Row* row;
        const char* how;
        std::function<void(RowWidgets&, const std::string&)> edit;
        float expected;
    };
    const auto dragRight = [](RowWidgets&, const std::string& s) { drag(s, 300); };
    const auto dragLeft = [](RowWidgets&, const std::string& s) { drag(s, -150); };
    const auto typeHigh = [](RowWidgets& t, const std::string& s) { t.typeInto(s, "99"); };
    const auto typeLow = [](RowWidgets& t, const std::string& s) { t.typeInto(s, "-5"); };
    // A backward row's left end is its larger value, so typing 99 gives 1.0 and typing -5 gives
    // 0.1. The ozone row's range reaches 100, so 99 stays as typed.
    const Case cases[] = {
        {&sunAuto, "dragged past the right end", dragRight, 4.0f},
        {&sunAuto, "dragged past the left end", dragLeft, 0.25f},
        {&sunAuto, "typed above", typeHigh, 4.0f},
        {&sunAuto, "typed below", typeLow, 0.25f},
        {&inCockpit, "dragged past the right end", dragRight, 0.1f},
        {&inCockpit, "dragged past the left end", dragLeft, 1.0f},
        {&inCockpit, "typed above", typeHigh, 1.0f},
        {&inCockpit, "typed below", typeLow, 0.1f},
        {&ozoneManual, "typed above", typeHigh, 99.0f},
        {&ozoneManual, "typed below", typeLow, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row->label) + " " + c.how);
        // Every case starts from the row's default, so a clamp in one case cannot carry into the
        // next.
        window().settings.*c.row->real = c.row->range.defaultValue;
        show({*c.row});
        c.edit(*this, std::string("##") + c.row->label);
        EXPECT_FLOAT_EQ(window().settings.*c.row->real, c.expected);
    }
}

TEST_F(RowWidgets, ManualRowsRaiseTheirPendingByteAndAutoRowsNone) {
    window().settings.slider_ozone_r = 50.0f;
    show({sunAuto, ozoneManual});
    // Held for a while: raised, and still raised once released (only the applier lowers it).
    drag("##Ozone_Red_M", 20);
    EXPECT_EQ(window().pending.scattering, 1);
    EXPECT_GT(window().settings.slider_ozone_r, 50.0f);

    window().pending.scattering = 0;
    // The default button counts as an edit too. It sets 0 and raises the byte again after the byte
    // was cleared by hand.
    ASSERT_TRUE(click("##Default_Ozone_Red_M"));
    EXPECT_EQ(window().settings.slider_ozone_r, 0.0f);
    EXPECT_EQ(window().pending.scattering, 1);

    window().pending = ManualPendingFlags{};
    window().pending.waterFoam = window().pending.waterDeep = 0;
    window().pending.waterGloss = window().pending.waterWaves = 0;
    drag("##Sun_Lighting_Strength_A", 20);
    ASSERT_TRUE(click("##Default_Sun_Lighting_Strength_A"));
    EXPECT_EQ(window().settings.slider_sun_lighting_strength, 2.0f);
    const ManualPendingFlags none{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // memcmp compares the whole struct at once, so any byte raised by the auto row's drag or
    // default button fails the check.
    EXPECT_EQ(std::memcmp(&window().pending, &none, sizeof none), 0);
}

TEST_F(RowWidgets, AnAutoControlCheckBoxSwapsTheAutoAndManualRows) {
    const std::vector<Row> rows = {
        headerCheckBox("Ozone Colors", &SettingsValues::onOzoneColors, "Ozone colours hover"),
        modeList("     Oc %d", &SettingsValues::selectedOzoneColor, 1, 8, "Mode hover")
            .shownWhile(&SettingsValues::onOzoneColors)
            .raising(&ManualPendingFlags::ozoneColors),
        subCheckBox("Auto Control Scattering", &SettingsValues::onControlScattering, "Auto hover"),
        sunAuto.shownWhile(&SettingsValues::onControlScattering),
        percentSlider("Sun_Lighting_Strength_M", &SettingsValues::slider_sun_lighting_strength,
                      {0.5f, 2.0f, 1.0f, 0.9f, 1.1f}, "Sun hover")
            .shownUnless(&SettingsValues::onControlScattering)
            .raising(&ManualPendingFlags::scattering),
    };
    // A value of 3.0 lies above the top of both rows' ranges. The manual row therefore shows it
    // above 100 percent.
    window().settings.slider_sun_lighting_strength = 3.0f;
    show(rows);
    EXPECT_TRUE(drawn::shown("##Sun_Lighting_Strength_A"));
    EXPECT_FALSE(drawn::shown("##Sun_Lighting_Strength_M"));
    // The mode list holds exactly one entry labelled 1, and 8 is its end bound, not an entry: it
    // runs from Oc 1 to Oc 7.
    EXPECT_EQ(drawn::labelled("     Oc 1").size(), 1u);
    EXPECT_TRUE(drawn::shown("     Oc 7"));
    EXPECT_FALSE(drawn::shown("     Oc 8"));

    ASSERT_TRUE(click("##Auto Control Scattering"));
    EXPECT_EQ(window().settings.onControlScattering, 0);
    simhost::runFrame();
    EXPECT_FALSE(drawn::shown("##Sun_Lighting_Strength_A"));
    ASSERT_TRUE(drawn::shown("##Sun_Lighting_Strength_M"));
    // The same setting, kept; the manual row shows it as a share of its own range, (3 - 0.5) / 1.5.
    EXPECT_EQ(window().settings.slider_sun_lighting_strength, 3.0f);
    EXPECT_EQ(percentAfter("##Sun_Lighting_Strength_M"), "166");

    ASSERT_TRUE(click("     Oc 3"));
    EXPECT_EQ(window().settings.selectedOzoneColor, 3);
    EXPECT_EQ(window().pending.ozoneColors, 1);
    // Switching the ozone colours off hides the mode list but keeps the chosen mode.
    ASSERT_TRUE(click("##Ozone Colors"));
    simhost::runFrame();
    EXPECT_FALSE(drawn::shown("     Oc 3"));
    EXPECT_EQ(window().settings.selectedOzoneColor, 3);
}

TEST_F(RowWidgets, ASectionSwitchedOffHidesEverythingBelowIt) {
    const std::vector<Row> rows = {
        sectionHead("Atmosphere", &SettingsValues::AtmosphereSwitch, "##Atmosphere",
                    "Switch hover"),
        columnSet("Atmosphere"),
        columnHeader("Sky Scattering"),
        column(1),
        sunAuto,
        endColumns(),
    };
    struct Case {
        std::int32_t stored;
        int dragBy;
        std::int32_t expected;
    };
    // Only a switch value of 1 shows the section; 0 and 2 hide it. A drag of 60 takes 0 up to 1. A
    // drag of -60 takes either 1 or 2 down to 0.
    for (const Case c : {Case{1, 0, 1}, Case{0, 0, 0}, Case{2, 0, 2}, Case{0, 60, 1},
                         Case{1, -60, 0}, Case{2, -60, 0}}) {
        SCOPED_TRACE(std::to_string(c.stored) + " dragged by " + std::to_string(c.dragBy));
        window().settings.AtmosphereSwitch = c.stored;
        show(rows);
        if (c.dragBy != 0) {
            drag("##Atmosphere", c.dragBy);
            simhost::runFrame();
        }
        EXPECT_EQ(window().settings.AtmosphereSwitch, c.expected);
        const DrawnControl* head = drawn::find("##Atmosphere");
        ASSERT_NE(head, nullptr);
        // The section head's drawn value is the stored number itself, so 2 shows as "2", not as on
        // or off.
        EXPECT_EQ(head->value, std::to_string(c.expected));
        EXPECT_EQ(drawn::shown("Sky Scattering"), c.expected == 1);
        EXPECT_EQ(drawn::shown("##Sun_Lighting_Strength_A"), c.expected == 1);
    }
}

TEST_F(RowWidgets, TextsAreDrawnAsTheyStand) {
    // A text from outside, such as a METAR or a station name, may hold conversions.
    for (const char* text : {"100 %", "%s%s%s%s%n", "50 %d %% left"}) {
        SCOPED_TRACE(text);
        show({textRow(text)});
        const DrawnControl* item = drawn::find(text);
        ASSERT_NE(item, nullptr);
        ImGui::SetCurrentContext(window().context());
        // A width equal to the raw text's size shows that no conversion was expanded. A "%n" that
        // was formatted would also have written through a pointer.
        EXPECT_FLOAT_EQ(item->right - item->left, ImGui::CalcTextSize(text).x);
    }
}

TEST_F(RowWidgets, SectionsAndBlocksHoldTheirRowsUpToTheirEnd) {
    using S = SettingsValues;
    const std::vector<Row> rows = {
        sectionHead("Lights", &S::LightsSwitch, "##Lights", "Lights hover"),
        beginBlock().shownWhile(&S::lightsFileInstalled),
        textRow("columns"),
        beginBlock().shownWhileEquals(&S::LiveWeatherSwitch, 0),
        textRow("inner"),
        endBlock(),
        textRow("after inner"),
        endBlock(),
        endSection(),
        beginBlock().shownUnless(&S::lightsFileInstalled),
        textRow("notice"),
        flagButton("Installed", &S::lightsFileInstalled),
        endBlock(),
        textRow("between"),
        sectionHead("Scenery Shadows", &S::ShadowSwitch, "##Scenery Shadows", "Shadows hover"),
        textRow("shadow row"),
        endSection(),
        textRow("tail"),
    };
    struct Case {
        std::int32_t lights;
        std::uint8_t installed;
        std::int32_t liveWeather;
        std::int32_t shadows;
        std::vector<std::string> shown;
    };
    // In these rows, a lights switch of 0 hides every row up to endSection, nested blocks
    // included. A live weather switch of 1 or 2 hides only the inner block. An installed flag of 0
    // shows the notice block, and a shadows switch other than 1 hides the shadow row.
    const Case cases[] = {
        {1, 1, 0, 1, {"columns", "inner", "after inner", "between", "shadow row", "tail"}},
        {1, 1, 1, 1, {"columns", "after inner", "between", "shadow row", "tail"}},
        {1, 1, 2, 0, {"columns", "after inner", "between", "tail"}},
        {0, 1, 0, 1, {"between", "shadow row", "tail"}},
        {1, 0, 0, 1, {"notice", "between", "shadow row", "tail"}},
        {0, 0, 0, 2, {"notice", "between", "tail"}},
    };
    const std::vector<std::string> texts = {"columns", "inner",      "after inner", "notice",
                                            "between", "shadow row", "tail"};
    for (const Case& c : cases) {
        SCOPED_TRACE("lights " + std::to_string(c.lights) + ", installed " +
                     std::to_string(c.installed) + ", live weather " +
                     std::to_string(c.liveWeather) + ", shadows " + std::to_string(c.shadows));
        window().settings.LightsSwitch = c.lights;
        window().settings.lightsFileInstalled = c.installed;
        window().settings.LiveWeatherSwitch = c.liveWeather;
        window().settings.ShadowSwitch = c.shadows;
        show(rows);
        EXPECT_TRUE(drawn::shown("##Lights"));
        EXPECT_TRUE(drawn::shown("##Scenery Shadows"));
        for (const std::string& text : texts) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), text) != c.shown.end();
            EXPECT_EQ(drawn::shown(text), expected) << text;
        }
    }
    // The button sets its flag: the notice gives way to the block it held back.
    window().settings.LightsSwitch = 1;
    window().settings.lightsFileInstalled = 0;
    show(rows);
    // The flag button sets lightsFileInstalled. After one frame the notice block gives way to the
    // block it held back.
    ASSERT_TRUE(click("Installed"));
    EXPECT_EQ(window().settings.lightsFileInstalled, 1);
    simhost::runFrame();
    EXPECT_FALSE(drawn::shown("notice"));
    EXPECT_TRUE(drawn::shown("columns"));
}

namespace {

// Counts calls to the switched-off action. It is reset at the start of the test, because the
// counter lives for the whole test program.
int switchedOffCalls = 0;
void countSwitchedOff(const RowContext&) {
    ++switchedOffCalls;
}

} // namespace

TEST_F(RowWidgets, ACheckBoxActsWhenItReallySwitchesOffAndAHeldFlagStaysOff) {
    using S = SettingsValues;
    const std::vector<Row> rows = {
        subCheckBox("Enhance", &S::onControlEnhanceWeather, "Enhance hover")
            .whenSwitchedOff(countSwitchedOff),
        subCheckBox("Force", &S::onControlForceCloudsTypesLW0, "Force hover")
            .shownWhile(&S::onControlEnhanceWeather),
        holdFlagOff(&S::onControlForceCloudsTypesLW0).shownUnless(&S::onControlEnhanceWeather),
    };
    switchedOffCalls = 0;
    window().settings.onControlEnhanceWeather = 0;
    window().settings.onControlForceCloudsTypesLW0 = 1;
    show(rows);
    // Held at 0 while the box that would show it is hidden.
    EXPECT_EQ(window().settings.onControlForceCloudsTypesLW0, 0);
    EXPECT_FALSE(drawn::shown("##Force"));

    ASSERT_TRUE(click("##Enhance")); // on
    EXPECT_EQ(window().settings.onControlEnhanceWeather, 1);
    EXPECT_EQ(switchedOffCalls, 0);
    simhost::runFrame();
    ASSERT_TRUE(click("##Force"));
    EXPECT_EQ(window().settings.onControlForceCloudsTypesLW0, 1);

    // A press on the box that is released elsewhere changes nothing.
    const DrawnControl* box = drawn::find("##Enhance");
    ASSERT_NE(box, nullptr);
    // The centre of the box in the rows window, at fractions 0.5 and 0.5 of its width and height.
    const drawn::ScreenPoint at = drawn::pointOf(*box, 0.5f, 0.5f, rowsWindowTitle);
    simhost::movePointer(at.x, at.y);
    simhost::runFrame();
    simhost::mouseDown(at.x, at.y);
    simhost::runFrame();
    // The pointer leaves the box before the release, so ImGui does not count a click and the box
    // keeps its value.
    simhost::mouseDrag(at.x + 200, at.y + 100);
    simhost::runFrame();
    simhost::mouseUp(at.x + 200, at.y + 100);
    simhost::runFrame();
    EXPECT_EQ(window().settings.onControlEnhanceWeather, 1);
    EXPECT_EQ(switchedOffCalls, 0);

    ASSERT_TRUE(click("##Enhance")); // off
    EXPECT_EQ(window().settings.onControlEnhanceWeather, 0);
    // A real change from on to off runs the action exactly once and clears the held Force flag.
    EXPECT_EQ(switchedOffCalls, 1);
    EXPECT_EQ(window().settings.onControlForceCloudsTypesLW0, 0);
    // Three more frames with Enhance off add no further calls, so the action runs on the change
    // only, not on every frame the box is off.
    simhost::runFrames(3);
    EXPECT_EQ(switchedOffCalls, 1);
}
