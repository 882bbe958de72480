#include "engine/lights_texture_installer.h"

#include "XPLMDataAccess.h"
#include "XPLMUtilities.h"
#include "core/core.h"
#include "settings/settings.h"
#include "simdata/simdata.h"

#include <filesystem>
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

// Moves the simulator's texture aside (unless its backup is already there) and puts the plug-in's
// texture in its place. Returns an empty text on success, else what failed. Every failure leaves
// the simulator's texture where it was before the call.
std::string placeTexture(const fs::path& pluginTexture, const fs::path& lightsFolder,
                         const std::string& extension) {
    const fs::path simulatorTexture = lightsFolder / (std::string(lightsTextureStem) + extension);
    const fs::path backup =
        lightsFolder / (std::string(lightsTextureBackupStem) + pluginVersionTag + extension);
    const fs::path destination = lightsFolder / pluginTexture.filename();
    const fs::path incoming = lightsFolder / (pluginTexture.filename().string() + ".clmNew");

    std::error_code error;
    // A backup from an earlier install holds the simulator's original: keep it. What now stands
    // in the texture's place is the plug-in's texture or the simulator's again; only the
    // original's copy is irreplaceable.
    const bool keepBackup = fs::exists(backup, error);
    if (error) {
        return describe("exists", backup, error);
    }
    fs::create_directories(lightsFolder, error);
    if (error) {
        return describe("create_directories", lightsFolder, error);
    }
    // Copied under a name of its own first, so that no failure leaves a torn texture in place.
    fs::copy_file(pluginTexture, incoming, fs::copy_options::overwrite_existing, error);
    if (error) {
        std::string failure = describe("copy_file", pluginTexture, incoming, error);
        fs::remove(incoming, error);
        return failure;
    }
    if (!keepBackup) {
        fs::rename(simulatorTexture, backup, error);
        if (error) {
            std::string failure = describe("rename", simulatorTexture, backup, error);
            fs::remove(incoming, error);
            return failure;
        }
    }
    fs::rename(incoming, destination, error);
    if (!error) {
        return {};
    }
    std::string failure = describe("rename", incoming, destination, error);
    if (!keepBackup) {
        fs::rename(backup, simulatorTexture, error);
        if (error) {
            failure += "; " + describe("rename", backup, simulatorTexture, error);
        }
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

    // The PNG is preferred; when both are there only the PNG is moved.
    std::string extension;
    for (const char* candidate : {".png", ".dds"}) {
        const fs::path texture = lightsFolder / (std::string(lightsTextureStem) + candidate);
        const bool present = fs::exists(texture, error);
        if (error) {
            traceFailure(fileOperationFailed, describe("exists", texture, error));
            lightsFileInstalled = 0;
            return;
        }
        if (present) {
            extension = candidate;
            break;
        }
    }
    if (extension.empty()) {
        traceFailure(simulatorTextureMissing, "X-Plane Lights file is not in lites folder");
        lightsFileInstalled = 0;
        return;
    }

    const std::string failure = placeTexture(pluginTexture, lightsFolder, extension);
    if (!failure.empty()) {
        traceFailure(fileOperationFailed, failure);
        lightsFileInstalled = 0;
        return;
    }
    settingsValues.store_sim_version_xplane_internal_version = simulatorVersion();
    lightsFileInstalled = 1;
}
