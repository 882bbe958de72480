#pragma once
// A reply folder for the simulated weather services: LSZH's METAR (any other station gets the
// server's empty reply), the synthetic forecast with every quantity the plug-in asks for, and a
// ground elevation of 400 m. Removed with the object.

#include "support/temp_sim_root.h"
#include "support/test_paths.h"

#include <filesystem>
#include <system_error>

class ReplyFolder {
public:
    ReplyFolder() : path_(makeTempFolder("cirelumo-replies")) {
        namespace fs = std::filesystem;
        fs::create_directories(path_ / "metar");
        fs::copy_file(testpaths::fixture("weather-service/zurich/metar/LSZH.xml"),
                      path_ / "metar" / "LSZH.xml");
        fs::copy_file(testpaths::fixture("forecast-json/synthetic_13_levels_93x24.json"),
                      path_ / "forecast.json");
        fs::copy_file(testpaths::fixture("forecast-json/synthetic_elevation_400m.json"),
                      path_ / "elevation.json");
    }
    ~ReplyFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ReplyFolder(const ReplyFolder&) = delete;
    ReplyFolder& operator=(const ReplyFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
