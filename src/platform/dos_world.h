// The DOS file world on the host. RAYDECK and its scripts speak DOS: upper-case 8.3 names,
// "\" between folder and file, names matched without regard to case. The host has long,
// case-sensitive names. This module maps the one world onto the other and is the only place
// that does: the directory search, the program's own files and the launcher all use it, so a
// name the file picker shows always leads back to its file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace raydeck::dosworld {

// One entry of a host folder as DOS sees it.
struct DosEntry {
  std::string hostName;  // the name on the host
  std::string dosName;   // its upper-case 8.3 name or alias, e.g. "BENCHM~1.POV"
  bool isDirectory = false;
};

// The entries of a host folder that DOS shows (regular files and folders, no hidden names),
// each with its DOS name: deterministic, unique within the folder, made only of letters,
// digits, "_", "-" and "~" (and the one "."). Empty when the folder cannot be read.
std::vector<DosEntry> listFolder(const std::filesystem::path& hostFolder);

// The DOS name of one host name within its folder.
std::optional<std::string> dosNameOf(const std::filesystem::path& hostFolder, std::string_view hostName);

enum class PathUse {
  Existing,   // every component must exist
  MayCreate,  // the last component may be missing: it becomes a new name in lower case
};

// Maps a DOS path ("\" or "/" separated, any letter case, aliases allowed) onto the host.
// Relative paths start at `currentFolder`. nullopt when it cannot be mapped.
std::optional<std::filesystem::path> resolveDosPath(std::string_view dosPath,
                                                    const std::filesystem::path& currentFolder, PathUse use);

}  // namespace raydeck::dosworld
