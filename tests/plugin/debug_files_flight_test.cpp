// The real plug-in with a link planted at each of its debug files before it starts: whether the
// debugger is off (the start still empties the trace) or on (all three files are written), no
// link is written through, and with the debugger on each file is written anew in its place.

#include "support/flight.h"
#include "support/planted_link.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

const char* const debugFiles[] = {"clmDebugPP.txt", "clmDebugSV.txt", "clmDebugSB.txt"};

std::size_t lineCount(const std::string& text) {
    std::istringstream in(text);
    std::size_t count = 0;
    for (std::string line; std::getline(in, line);) {
        ++count;
    }
    return count;
}

TEST(DebugFilesFlight, ALinkPlantedAtEachDebugFileLeavesItsTargetAlone) {
    const struct {
        const char* name;
        LinkKind kind;
        bool debugger;
    } cases[] = {
        {"symbolic links, debugger off", LinkKind::Symbolic, false},
        {"hard links, debugger off", LinkKind::Hard, false},
        {"symbolic links, debugger on", LinkKind::Symbolic, true},
        {"hard links, debugger on", LinkKind::Hard, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<PlantedLink>> links;
        const auto plant = [&](const fs::path& pluginFolder) {
            // The victims beside the simulator root, out of the plug-in's folder.
            const fs::path victims = pluginFolder.parent_path().parent_path().parent_path();
            for (const char* file : debugFiles) {
                links.push_back(
                    std::make_unique<PlantedLink>(victims, pluginFolder / file, c.kind));
            }
        };
        // Past the dump's first 2 s and the window's creation, which writes the screen bounds.
        const Flight flight(
            json::object(), 6, {},
            c.debugger ? R"({"enableTheDebugger":1})" : R"({"enableTheDebugger":0})", plant);
        EXPECT_EQ(flight.exitCode(), 0);
        ASSERT_EQ(links.size(), 3u);
        for (std::size_t i = 0; i < links.size(); ++i) {
            EXPECT_TRUE(links[i]->victimUntouched()) << debugFiles[i];
        }
        if (c.debugger) {
            EXPECT_EQ(flight.pluginFile("clmDebugPP.txt").rfind("T: 00:00:0", 0), 0u);
            EXPECT_EQ(lineCount(flight.pluginFile("clmDebugSV.txt")), 298u);
            EXPECT_EQ(flight.pluginFile("clmDebugSB.txt").rfind("screenLeft is: ", 0), 0u);
        } else {
            // The start emptied the trace by removing the link: nothing stands there now.
            EXPECT_EQ(flight.pluginFile("clmDebugPP.txt"), "");
        }
    }
}

} // namespace
