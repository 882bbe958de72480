// Screenshots: the pixels of a drawn frame as PNG files. The scenario action "screenshot" takes a
// file name (the whole screen) or {"file": NAME, "window": TITLE} (that window alone: the part of
// the screen it covers, or its own image when it is popped out or in VR); the file is written at
// the end of the frame in which the action fires, after the drawing.

#include "hooks.h"
#include "host_state.h"
#include "window_state.h"

#include <algorithm>
#include <filesystem>
#include <stb_image_write.h>

namespace fs = std::filesystem;

namespace simhost {

namespace {

struct Request {
    std::string file;
    std::string window; // empty: the whole screen
};

struct ScreenshotState {
    std::string directory; // empty: the simulator root's "screenshots" folder
    std::vector<Request> requests;
    std::vector<std::string> written;
};

ScreenshotState& shots() {
    static ScreenshotState state;
    return state;
}

// Where simhost was started: a relative --screenshots DIR is taken from there, since the host
// works inside the simulator root.
std::string& launchDirectory() {
    static std::string dir;
    return dir;
}

// A plain PNG file name: the directory is the host's to choose.
std::string checkedFileName(const nlohmann::json& value) {
    const std::string name = value.is_string() ? value.get<std::string>() : std::string();
    const bool plain = !name.empty() && name.find('/') == std::string::npos && name != "." &&
                       name != ".." && name.size() > 4 &&
                       name.compare(name.size() - 4, 4, ".png") == 0;
    if (!plain) {
        throw ScenarioError("a screenshot needs a plain file name ending in .png, not \"" + name +
                            "\"");
    }
    return name;
}

ScenarioAction parseScreenshot(const nlohmann::json& value) {
    Request request;
    if (value.is_object()) {
        if (!value.contains("file")) {
            throw ScenarioError("\"screenshot\" needs \"file\"");
        }
        request.file = checkedFileName(value["file"]);
        if (value.contains("window")) {
            if (!value["window"].is_string()) {
                throw ScenarioError("\"window\" must be a window title");
            }
            request.window = value["window"].get<std::string>();
        }
    } else {
        request.file = checkedFileName(value);
    }
    return [request] {
        shots().requests.push_back(request);
        drawPixelsThisFrame();
    };
}

void takeRequestedScreenshots() {
    if (shots().requests.empty()) {
        return;
    }
    const auto requests = std::move(shots().requests);
    shots().requests.clear();
    const fs::path dir = screenshotDirectory();
    std::error_code ec;
    fs::create_directories(dir, ec);
    for (const Request& request : requests) {
        Image image;
        if (request.window.empty()) {
            image = captureScreen();
        } else {
            const WindowInfo window = windowTitled(request.window);
            if (!window.alive) {
                recordError("screenshot " + request.file + ": no window titled \"" +
                            request.window + "\"");
                continue;
            }
            image = captureWindow(window);
        }
        const std::string path = (dir / request.file).string();
        if (writePng(image, path)) {
            shots().written.push_back(path);
        } else {
            recordError("screenshot " + path + " could not be written");
        }
    }
}

} // namespace

std::uint32_t Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 0;
    }
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return (static_cast<std::uint32_t>(rgb[i]) << 16) |
           (static_cast<std::uint32_t>(rgb[i + 1]) << 8) | rgb[i + 2];
}

Image captureScreen() {
    Image image;
    if (!ensureGlContext()) {
        return image;
    }
    if (!screenPixelsDrawn()) {
        return image; // the last frame made no pixels
    }
    finishDrawing();
    const auto& pixels = screenPixels();
    image.width = windowSystem().screenWidth;
    image.height = windowSystem().screenHeight;
    if (pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        return Image(); // not drawn at this size yet
    }
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    for (std::size_t i = 0, n = static_cast<std::size_t>(image.width) * image.height; i < n; ++i) {
        image.rgb[i * 3] = pixels[i * 4];
        image.rgb[i * 3 + 1] = pixels[i * 4 + 1];
        image.rgb[i * 3 + 2] = pixels[i * 4 + 2];
    }
    return image;
}

Image captureWindow(const WindowInfo& window) {
    // A popped-out or VR window is not on the screen: its own image is the picture of it.
    if (const Image* own = imageDrawnElsewhere(window.serial)) {
        return *own;
    }
    if (window.poppedOut || window.inVr) {
        return Image(); // not drawn in the last frame
    }
    const Image screen = captureScreen();
    if (screen.width == 0) {
        return screen;
    }
    // Boxels to pixels; pixel row 0 is the top of the screen.
    const float scale = interfaceScale();
    auto px = [&](int boxels) { return static_cast<int>(static_cast<float>(boxels) * scale); };
    const int x0 = std::clamp(px(window.left), 0, screen.width);
    const int x1 = std::clamp(px(window.right), 0, screen.width);
    const int y0 = std::clamp(screen.height - px(window.top), 0, screen.height);
    const int y1 = std::clamp(screen.height - px(window.bottom), 0, screen.height);
    Image out;
    out.width = std::max(0, x1 - x0);
    out.height = std::max(0, y1 - y0);
    out.rgb.reserve(static_cast<std::size_t>(out.width) * out.height * 3);
    for (int y = y0; y < y0 + out.height; ++y) {
        const auto row =
            screen.rgb.begin() + (static_cast<std::ptrdiff_t>(y) * screen.width + x0) * 3;
        out.rgb.insert(out.rgb.end(), row, row + out.width * 3);
    }
    return out;
}

bool writePng(const Image& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0) {
        hostLog("screenshot " + path + ": nothing drawn to take");
        return false;
    }
    const bool ok = stbi_write_png(path.c_str(), image.width, image.height, 3, image.rgb.data(),
                                   image.width * 3) != 0;
    if (!ok) {
        hostLog("screenshot " + path + " could not be written");
    }
    return ok;
}

void setScreenshotDirectory(const std::string& dir) {
    shots().directory = dir;
}

std::string screenshotDirectory() {
    if (!shots().directory.empty()) {
        return shots().directory;
    }
    return (fs::path(world().systemPath.empty() ? fs::current_path().string()
                                                : world().systemPath) /
            "screenshots")
        .string();
}

std::vector<std::string> screenshotsWritten() {
    return shots().written;
}

void installScreenshots() {
    std::error_code ec;
    launchDirectory() = fs::current_path(ec).string();
    registerScenarioAction("screenshot", parseScreenshot);
    addFrameHook(FramePhase::End, takeRequestedScreenshots);
    addResetHook([] { shots() = ScreenshotState(); });
    registerReportSection("screenshots", [] { return nlohmann::json(shots().written); });
    registerCommandLineOption(
        {"screenshots", true, "folder for the PNG files of \"screenshot\" actions",
         [](const std::string& value) {
             if (value.empty()) {
                 throw std::runtime_error("--screenshots needs a folder");
             }
             fs::path dir(value);
             if (dir.is_relative()) {
                 dir = fs::path(launchDirectory()) / dir;
             }
             std::error_code error;
             fs::create_directories(dir, error);
             if (error) {
                 throw std::runtime_error("cannot make the screenshot folder " + dir.string() +
                                          ": " + error.message());
             }
             setScreenshotDirectory(dir.lexically_normal().string());
         }});
}

} // namespace simhost
