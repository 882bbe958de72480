// The debug files are written in place but never through what stands at their name: a link
// (symbolic or hard) or a pipe planted there is removed and its target left as it was, a folder
// stays.

#include "core/core.h"
#include "support/temp_sim_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

struct Writer {
    const char* name;
    const char* file;
    void (*write)();
    const char* text; // what the file holds afterwards; nullptr: nothing stands at the name
};

const std::atomic<float> noon{43200.0f};

const Writer writers[] = {
    {"the start's emptying of the trace", "clmDebugPP.txt", [] { emptyTraceFile(); }, nullptr},
    {"a trace line", "clmDebugPP.txt", [] { writeTraceLine(noon, "CLM0001S"); },
     "T: 12:00:00 | P -> CLM0001S\n"},
    {"the state dump", "clmDebugSV.txt", [] { writeStateDump("#clm#0001 : 1.000000\n"); },
     "#clm#0001 : 1.000000\n"},
};

struct Planted {
    const char* name;
    void (*plant)(const fs::path& at, const fs::path& elsewhere);
    bool elsewhereExists; // holding "victim", which must stay
    bool folderStays;     // a folder holding "inside.txt", left as it is
};

const Planted planted[] = {
    {"a symbolic link to a file",
     [](const fs::path& at, const fs::path& elsewhere) {
         writeTextFile(elsewhere, "victim");
         fs::create_symlink(elsewhere, at);
     },
     true, false},
    {"a hard link to a file",
     [](const fs::path& at, const fs::path& elsewhere) {
         writeTextFile(elsewhere, "victim");
         fs::create_hard_link(elsewhere, at);
     },
     true, false},
    // Following it would create a file wherever it points.
    {"a symbolic link to nothing",
     [](const fs::path& at, const fs::path& elsewhere) { fs::create_symlink(elsewhere, at); },
     false, false},
    // Opening it to write would wait for a reader for ever, holding the frame.
    {"a named pipe",
     [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, false,
     false},
    {"a folder",
     [](const fs::path& at, const fs::path&) {
         fs::create_directory(at);
         writeTextFile(at / "inside.txt", "kept");
     },
     false, true},
};

TEST(DebugFiles, WhatStandsAtTheNameIsNeverWrittenThrough) {
    for (const Writer& writer : writers) {
        for (const Planted& what : planted) {
            SCOPED_TRACE(std::string(writer.name) + " over " + what.name);
            TempSimRoot root;
            const fs::path at = root.pluginFile(writer.file);
            const fs::path elsewhere = root.root() / "elsewhere.txt";
            what.plant(at, elsewhere);

            writer.write();

            EXPECT_EQ(fs::exists(elsewhere), what.elsewhereExists);
            if (what.elsewhereExists) {
                EXPECT_EQ(readTextFile(elsewhere), "victim");
            }
            const fs::file_status status = fs::symlink_status(at);
            if (what.folderStays) {
                EXPECT_EQ(readTextFile(at / "inside.txt"), "kept");
            } else if (writer.text == nullptr) {
                EXPECT_FALSE(fs::exists(status));
            } else {
                ASSERT_TRUE(fs::is_regular_file(status));
                EXPECT_EQ(fs::hard_link_count(at), 1u);
                EXPECT_EQ(readTextFile(at), writer.text);
            }
        }
    }
}

} // namespace
