#pragma once
// A link planted at the name of a writer's temporary file, pointing at a victim file outside the
// plug-in's folder: a writer that follows it overwrites the victim.

#include "support/temp_sim_root.h"

#include <filesystem>
#include <string>

struct PlantedLink {
    std::filesystem::path victim;
    std::string victimText = "the victim's own content";

    // The victim, beside the simulator root's Resources folder, and the link at temporary.
    PlantedLink(const TempSimRoot& root, const std::filesystem::path& temporary)
        : victim(root.root() / "victim.txt") {
        writeTextFile(victim, victimText);
        std::filesystem::create_symlink(victim, temporary);
    }

    bool victimUntouched() const { return readTextFile(victim) == victimText; }
};
