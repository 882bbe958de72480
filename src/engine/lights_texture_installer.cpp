#include "engine/lights_texture_installer.h"

#include "XPLMDataAccess.h"
#include "XPLMUtilities.h"
#include "core/core.h"
#include "settings/settings.h"
#include "simdata/simdata.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// One failure kind's trace: its text and its end code, each written once until the next reset.
struct FailureTrace {
    const char* code;
    TracePoint start;
    TracePoint end;
};

FailureTrace pluginTextureMissing{"CLM0214", {}, {}};
FailureTrace simulatorTextureMissing{"CLM0215", {}, {}};
FailureTrace fileOperationFailed{"CLM0213", {}, {}};

void traceFailure(FailureTrace& failure, std::string_view description) {
    if (!traceControl.traceEnabled.load(std::memory_order_relaxed)) {
        return;
    }
    std::string text = failure.code;
    text += "S can't install lights file ";
    text += description;
    traceAt(failure.start, text);
    traceAt(failure.end, std::string(failure.code) + "E");
}

std::string describe(const char* operation, const fs::path& first, const fs::path& second,
                     std::error_code error) {
    return fs::filesystem_error(operation, first, second, error).what();
}

std::string describe(const char* operation, const fs::path& path, std::error_code error) {
    return fs::filesystem_error(operation, path, error).what();
}

std::string simulatorSystemPath() {
    // The simulator fills at most 512 bytes; the rest stays zero.
    char buffer[1024] = {};
    XPLMGetSystemPath(buffer);
    return buffer;
}

// What the start-up version check compares: an unreadable version counts as 1 there, so it is
// recorded as 1 here and an install is not repeated on every start.
float simulatorVersion() {
    float version = 1.0f;
    readDataref(XPLMFindDataRef("sim/version/xplane_internal_version"), version);
    return version;
}

// Whether both files hold the same bytes; false when either cannot be read.
bool sameContent(const fs::path& first, const fs::path& second) {
    std::ifstream a(first, std::ios::binary);
    std::ifstream b(second, std::ios::binary);
    if (!a || !b) {
        return false;
    }
    char bufferA[65536];
    char bufferB[65536];
    while (true) {
        a.read(bufferA, sizeof bufferA);
        b.read(bufferB, sizeof bufferB);
        if (a.gcount() != b.gcount() ||
            std::memcmp(bufferA, bufferB, static_cast<std::size_t>(a.gcount())) != 0) {
            return false;
        }
        if (!a || !b) {
            return !a && !b;
        }
    }
}

// Copies source into destination made as a new file (whatever stood at its name removed first,
// never written through a link), with the source's permissions; on failure no destination is left.
std::error_code copyIntoNewFile(const fs::path& source, const fs::path& destination) {
    std::error_code error;
    const fs::perms permissions = fs::status(source, error).permissions();
    if (error) {
        return error;
    }
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        return std::make_error_code(std::errc::io_error);
    }
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return writeNewFile(destination.string(), content, static_cast<mode_t>(permissions),
                        FlushToDisk::No);
}

// Moves the simulator's texture (lights folder + stem + extension) over its backup, replacing
// an older backup, and puts the plug-in's texture in the PNG's place. Returns an empty text on
// success, else what failed. The new texture is copied under a temporary name first and renamed
// into place; a failure after the simulator's texture was moved aside moves it back.
std::string placeTexture(const fs::path& pluginTexture, const fs::path& lightsFolder,
                         const std::string& extension) {
    const fs::path simulatorTexture = lightsFolder / (std::string(lightsTextureStem) + extension);
    const fs::path backup =
        lightsFolder / (std::string(lightsTextureBackupStem) + pluginVersionTag + extension);
    const fs::path destination = lightsFolder / pluginTexture.filename();
    const fs::path incoming = lightsFolder / (pluginTexture.filename().string() + ".clmNew");

    std::error_code error;
    fs::create_directories(lightsFolder, error);
    if (error) {
        return describe("create_directories", lightsFolder, error);
    }
    error = copyIntoNewFile(pluginTexture, incoming);
    if (error) {
        return describe("copy_file", pluginTexture, incoming, error);
    }
    fs::rename(simulatorTexture, backup, error);
    if (error) {
        std::string failure = describe("rename", simulatorTexture, backup, error);
        fs::remove(incoming, error);
        return failure;
    }
    fs::rename(incoming, destination, error);
    if (!error) {
        return {};
    }
    std::string failure = describe("rename", incoming, destination, error);
    fs::rename(backup, simulatorTexture, error);
    if (error) {
        failure += "; " + describe("rename", backup, simulatorTexture, error);
    }
    fs::remove(incoming, error);
    return failure;
}

} // namespace

void installLightsFile(std::uint8_t& lightsFileInstalled) {
    if (lightsFileInstalled == 1) {
        return;
    }
    const std::string systemPath = simulatorSystemPath();
    const fs::path pluginTexture = systemPath + pluginLightsTextureInSimulator;
    const fs::path lightsFolder = systemPath + lightsFolderInSimulator;

    std::error_code error;
    const bool pluginTexturePresent = fs::exists(pluginTexture, error);
    if (error) {
        traceFailure(fileOperationFailed, describe("exists", pluginTexture, error));
        lightsFileInstalled = 0;
        return;
    }
    if (!pluginTexturePresent) {
        traceFailure(pluginTextureMissing, "our Lights file is not in Cirelumo folder");
        lightsFileInstalled = 0;
        return;
    }

    // The simulator's own texture: its PNG, preferred, unless that is the plug-in's texture left
    // by an earlier install (a simulator update did not touch it); else its DDS. A DDS beside
    // the plug-in's PNG is one an update brought back.
    bool present[2] = {};
    const char* const extensions[2] = {".png", ".dds"};
    for (int i = 0; i < 2; ++i) {
        const fs::path texture = lightsFolder / (std::string(lightsTextureStem) + extensions[i]);
        present[i] = fs::exists(texture, error);
        if (error) {
            traceFailure(fileOperationFailed, describe("exists", texture, error));
            lightsFileInstalled = 0;
            return;
        }
    }
    if (!present[0] && !present[1]) {
        traceFailure(simulatorTextureMissing, "X-Plane Lights file is not in lites folder");
        lightsFileInstalled = 0;
        return;
    }
    const bool pluginTextureInPlace =
        present[0] &&
        sameContent(lightsFolder / (std::string(lightsTextureStem) + ".png"), pluginTexture);
    std::string extension;
    if (present[0] && !pluginTextureInPlace) {
        extension = ".png";
    } else if (present[1]) {
        extension = ".dds";
    }

    // With the plug-in's texture in place and no texture of the simulator's beside it, nothing is
    // moved: the backup keeps the simulator's texture.
    const std::string failure =
        extension.empty() ? std::string() : placeTexture(pluginTexture, lightsFolder, extension);
    if (!failure.empty()) {
        traceFailure(fileOperationFailed, failure);
        lightsFileInstalled = 0;
        return;
    }
    settingsValues.store_sim_version_xplane_internal_version = simulatorVersion();
    lightsFileInstalled = 1;
}
