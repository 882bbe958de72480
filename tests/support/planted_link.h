#pragma once
// A link planted at the name of a file the plug-in writes, pointing at a victim file outside the
// plug-in's folder: a writer that follows it overwrites the victim.

#include "support/temp_sim_root.h"

#include <filesystem>
#include <string>

enum class LinkKind { Symbolic, Hard };

struct PlantedLink {
    std::filesystem::path victim;
    std::string victimText = "the victim's own content";

    // The victim, in the folder given, and the link at name.
    PlantedLink(const std::filesystem::path& victimFolder, const std::filesystem::path& name,
                LinkKind kind = LinkKind::Symbolic)
        : victim(victimFolder / ("victim-of-" + name.filename().string())) {
        writeTextFile(victim, victimText);
        if (kind == LinkKind::Symbolic) {
            std::filesystem::create_symlink(victim, name);
        } else {
            std::filesystem::create_hard_link(victim, name);
        }
    }
    // The victim beside the simulator root's Resources folder.
    PlantedLink(const TempSimRoot& root, const std::filesystem::path& name,
                LinkKind kind = LinkKind::Symbolic)
        : PlantedLink(root.root(), name, kind) {}

    bool victimUntouched() const { return readTextFile(victim) == victimText; }
};
