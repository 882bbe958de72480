// The real module names the system's libGL, yet in the simulated simulator its gl* calls reach
// the host's offscreen Mesa renderer, which the program provides first: its settings window is
// drawn, in the simulator's screen and in VR alike.

#include "support/flight.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <memory>
#include <set>
#include <string>

using nlohmann::json;

namespace {

constexpr const char* mainTitle = "C I R E L U   M O";

// The number of different colours in a PNG file; 0 when it cannot be read.
std::size_t coloursIn(const std::string& path) {
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(
        stbi_load(path.c_str(), &width, &height, &channels, 3), stbi_image_free);
    if (!pixels) {
        return 0;
    }
    std::set<std::uint32_t> colours;
    const unsigned char* p = pixels.get();
    for (int i = 0; i < width * height; ++i, p += 3) {
        colours.insert((static_cast<std::uint32_t>(p[0]) << 16) |
                       (static_cast<std::uint32_t>(p[1]) << 8) | p[2]);
    }
    return colours.size();
}

TEST(ModuleDrawing, TheSettingsWindowIsDrawnThroughTheHostsRenderer) {
    const json window = {{"window", mainTitle}};
    json docked = window, inVr = window;
    docked["file"] = "docked.png";
    inVr["file"] = "vr.png";
    Flight flight({{"events", json::array({
                                  json{{"at", 4}, {"menu", {"Plugins", "Cirelumo", "Settings"}}},
                                  json{{"at", 5}, {"screenshot", docked}},
                                  json{{"at", 6}, {"message", 109}},
                                  json{{"at", 7}, {"screenshot", inVr}},
                              })}},
                  8);
    ASSERT_EQ(flight.exitCode(), 0);
    EXPECT_TRUE(flight.report()["errors"].empty()) << flight.report()["errors"].dump();
    const json& shots = flight.report()["screenshots"];
    ASSERT_EQ(shots.size(), 2u);
    // An undrawn window would leave one colour: the sky behind it, or the blank VR surface.
    for (const auto& shot : shots) {
        EXPECT_GT(coloursIn(shot.get<std::string>()), 20u) << shot;
    }
}

} // namespace
