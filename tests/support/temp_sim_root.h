#pragma once
// A fresh, empty simulator root folder that becomes the working directory for the life of the
// object, so that code opening "./Resources/plugins/Cirelumo/..." works on files of its own.
// The previous working directory comes back and the folder is removed on destruction.

#include <filesystem>
#include <string>

class TempSimRoot {
public:
    enum class PluginFolder { Create, Omit };

    explicit TempSimRoot(PluginFolder folder = PluginFolder::Create);
    ~TempSimRoot();
    TempSimRoot(const TempSimRoot&) = delete;
    TempSimRoot& operator=(const TempSimRoot&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // Absolute path of a file in the plug-in's folder, "Resources/plugins/Cirelumo/<name>".
    std::filesystem::path pluginFile(const std::string& name) const;

private:
    std::filesystem::path previous_;
    std::filesystem::path root_;
};

// A new, empty folder in the system's temporary folder, named "<prefix>-" and six random
// characters. The caller removes it.
std::filesystem::path makeTempFolder(const std::string& prefix);

// Whole-file helpers for tests: readTextFile gives "" for a missing file.
std::string readTextFile(const std::filesystem::path& path);
void writeTextFile(const std::filesystem::path& path, const std::string& text);
