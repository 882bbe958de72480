#pragma once
// A folder in which no file can be made, also by root (tests run as root, whom permissions do not
// stop): the immutable attribute where the file system and the process's capabilities allow it,
// else, for a user other than root, a folder without write permission. Undone on destruction.

#include <filesystem>

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::filesystem::path& folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // False when neither way was open: the folder is as it was.
    bool made() const { return how_ != How::None; }

private:
    enum class How { None, Immutable, Permissions };
    std::filesystem::path folder_;
    How how_ = How::None;
};
