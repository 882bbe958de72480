/*
 * Gives each test a scratch simulator root. The constructor remembers the working directory, makes
 * a folder with mkdtemp, adds the plug-in's folder if asked, and moves into it. The destructor
 * moves back and deletes the folder.
 */
#include "support/temp_sim_root.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

TempSimRoot::TempSimRoot(PluginFolder folder)
    : previous_(fs::current_path()), root_(makeTempFolder("cirelumo-root")) {
    if (folder == PluginFolder::Create) {
        fs::create_directories(root_ / "Resources/plugins/Cirelumo");
    }
    fs::current_path(root_);
}

TempSimRoot::~TempSimRoot() {
    // The error_code overloads keep the destructor from throwing, and a failure simply leaves the
    // folder behind.
    std::error_code error;
    fs::current_path(previous_, error);
    fs::remove_all(root_, error);
}

fs::path TempSimRoot::pluginFile(const std::string& name) const {
    return root_ / "Resources/plugins/Cirelumo" / name;
}

fs::path makeTempFolder(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the six X in pattern in place, so pattern is then the path to return.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder " + pattern);
    }
    return pattern;
}

std::string readTextFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeTextFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}
