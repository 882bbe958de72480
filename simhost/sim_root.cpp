// The simulator's root folder: the files it ships, its log, its path.

#include "sim_root.h"
#include "host_state.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stb_image_write.h>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace simhost {

namespace {

// The system copy of the GUI font; it is copied into the root only when the root has no font yet
// and this file exists, so on a machine without it the root simply stays without the font and no
// error is raised.
const char* const systemFont =
    "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";

// An existing folder is not an error, because create_directories reports none then; any other
// failure throws with the folder and the reason.
void makeDirectories(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        throw std::runtime_error("cannot create " + dir.string() + ": " + ec.message());
    }
}

// A small stand-in for the simulator's close-range lights texture: warm dots on black.
void writeLightsTexture(const fs::path& file) {
    const int size = 16;
    std::vector<unsigned char> pixels(size * size * 4, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            unsigned char* p = &pixels[(y * size + x) * 4];
            // Within each 4-pixel cell, columns 1 and 2 and rows 1 and 2 are lit, making 2x2 dots:
            // x=5 gives 5%4=1, lit; x=7 gives 3, dark; 16 pixels across hold four dots per row.
            const bool lit = (x % 4 == 1 || x % 4 == 2) && (y % 4 == 1 || y % 4 == 2);
            p[0] = lit ? 255 : 0;
            p[1] = lit ? 214 : 0;
            p[2] = lit ? 170 : 0;
            p[3] = 255;
        }
    }
    // Four components per pixel, so each row is size*4 bytes long.
    if (!stbi_write_png(file.c_str(), size, size, 4, pixels.data(), size * 4)) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

} // namespace

void prepareSimulatorRoot(const std::string& root) {
    const fs::path base(root);
    makeDirectories(base / "Resources/plugins");
    makeDirectories(base / "Resources/fonts");
    makeDirectories(base / "Resources/bitmaps/world/lites");
    const fs::path font = base / "Resources/fonts/Roboto-Regular.ttf";
    std::error_code ec;
    // An error while checking existence counts as not there, so a font that cannot be checked is
    // not copied over.
    if (!fs::exists(font, ec) && fs::exists(systemFont, ec)) {
        fs::copy_file(systemFont, font, ec);
        if (ec) {
            throw std::runtime_error("cannot copy the GUI font into " + font.string() + ": " +
                                     ec.message());
        }
    }
    const fs::path lites = base / "Resources/bitmaps/world/lites";
    // Either format counts as present, so an existing .dds keeps the PNG from being written.
    if (!fs::exists(lites / "1000_lights_close.png", ec) &&
        !fs::exists(lites / "1000_lights_close.dds", ec)) {
        writeLightsTexture(lites / "1000_lights_close.png");
    }
}

// Opening with trunc empties an existing log or creates a new one; the stream closes at the end of
// the scope, leaving an empty file.
void truncateLog(const std::string& path) {
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        throw std::runtime_error("cannot write the log " + path);
    }
}

// Each call opens, appends and closes, so text is in the file at once; an empty path or a file
// that cannot be opened drops the text without an error.
void appendLog(const std::string& path, const std::string& text) {
    if (path.empty()) {
        return;
    }
    if (FILE* f = std::fopen(path.c_str(), "ab")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

// A set world path is returned as stored; otherwise the working directory gets a trailing "/",
// e.g. "/tmp/sim" becomes "/tmp/sim/".
std::string systemPath() {
    if (!world().systemPath.empty()) {
        return world().systemPath;
    }
    std::string path = fs::current_path().string();
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path;
}

} // namespace simhost
