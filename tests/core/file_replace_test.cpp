// Whole-file replacement through a temporary file made new: whatever stands at the temporary name
// is removed, never written through, and a failure keeps the old file and leaves no temporary.

#include "core/file_replace.h"
#include "support/temp_sim_root.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class FileReplaceTest : public ::testing::Test {
protected:
    std::string path() const { return root.pluginFile("report.txt").string(); }
    fs::path temporary() const { return root.pluginFile("report.txt.tmp"); }
    fs::path elsewhere() const { return root.root() / "elsewhere.txt"; }

    TempSimRoot root;
};

TEST_F(FileReplaceTest, WhateverStandsAtTheTemporaryNameIsReplacedNotWrittenThrough) {
    const struct {
        const char* name;
        void (*plant)(const fs::path& temporary, const fs::path& elsewhere);
        bool elsewhereExists; // with its own text "victim"
    } cases[] = {
        {"a stale temporary file",
         [](const fs::path& temporary, const fs::path&) {
             writeTextFile(temporary, "half a write from before a crash");
         },
         false},
        {"a link to a file",
         [](const fs::path& temporary, const fs::path& elsewhere) {
             writeTextFile(elsewhere, "victim");
             fs::create_symlink(elsewhere, temporary);
         },
         true},
        // Following it would create a file wherever the link points.
        {"a link to nothing",
         [](const fs::path& temporary, const fs::path& elsewhere) {
             fs::create_symlink(elsewhere, temporary);
         },
         false},
        // Nothing in it to lose: it goes like a stale file.
        {"an empty folder",
         [](const fs::path& temporary, const fs::path&) { fs::create_directory(temporary); },
         false},
        // Opening it for writing would wait for a reader for ever.
        {"a named pipe",
         [](const fs::path& temporary, const fs::path&) {
             ASSERT_EQ(::mkfifo(temporary.c_str(), 0600), 0);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeTextFile(path(), "old");
        c.plant(temporary(), elsewhere());
        // A reader on a pipe, so that a write into it would be seen rather than wait.
        const int pipeReader =
            fs::is_fifo(temporary()) ? ::open(temporary().c_str(), O_RDONLY | O_NONBLOCK) : -1;

        EXPECT_FALSE(replaceFileWhole(path(), "new", FlushToDisk::Yes));

        EXPECT_EQ(readTextFile(path()), "new");
        EXPECT_FALSE(fs::exists(fs::symlink_status(temporary())));
        EXPECT_EQ(fs::exists(elsewhere()), c.elsewhereExists);
        if (c.elsewhereExists) {
            EXPECT_EQ(readTextFile(elsewhere()), "victim");
        }
        if (pipeReader >= 0) {
            char byte = 0;
            EXPECT_LE(::read(pipeReader, &byte, 1), 0);
            ::close(pipeReader);
        }
        fs::remove(elsewhere());
    }
}

TEST_F(FileReplaceTest, AFailedWriteKeepsTheOldFileAndWhatItCouldNotRemove) {
    // A folder holding a file at the temporary name may hold someone's files: it stays, with its
    // content, and the error names it a folder rather than "File exists".
    writeTextFile(path(), "old");
    fs::create_directory(temporary());
    writeTextFile(temporary() / "inside.txt", "kept");
    std::string failedAt;
    EXPECT_EQ(replaceFileWhole(path(), "new", FlushToDisk::No, &failedAt),
              std::errc::is_a_directory);
    EXPECT_EQ(failedAt, temporary().string());
    EXPECT_EQ(readTextFile(path()), "old");
    EXPECT_EQ(readTextFile(temporary() / "inside.txt"), "kept");
    fs::remove_all(temporary());

    // A folder in the file's place: the rename fails and the temporary goes again.
    fs::remove(path());
    fs::create_directory(path());
    EXPECT_TRUE(replaceFileWhole(path(), "new", FlushToDisk::No, &failedAt));
    EXPECT_EQ(failedAt, path());
    EXPECT_TRUE(fs::is_directory(path()));
    EXPECT_FALSE(fs::exists(fs::symlink_status(temporary())));
}

} // namespace
