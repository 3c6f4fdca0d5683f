// The workspace `pov` starts RAYDECK in. On first use it receives the font and help files, the
// folders for scenes, includes, DXF and DOC files and images, a few sample scenes, and a
// raydeck.cfg that points at them. Nothing that is already there is ever overwritten.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record/settings.h"

namespace raydeck::launcher {

// What the starter settings take from the host.
struct StarterHost {
  std::filesystem::path workspace;
  std::optional<std::filesystem::path> povrayFolder;  // the folder of the povray on PATH
  std::string editor;                                 // the editor command
  std::vector<std::string> sceneNames;                // base names of the sample scenes, host case
};

// $XDG_DATA_HOME/raydeck, else ~/.local/share/raydeck. `lookup` reads an environment variable.
std::filesystem::path defaultWorkspace(const std::function<std::optional<std::string>(std::string_view)>& lookup);

// Where the font, help and starter files are: share/raydeck beside the bin/ folder that holds
// `executable` (an installed pov, and the build tree's bin/ alike). nullopt when it has no font.
std::optional<std::filesystem::path> findDataFolder(const std::filesystem::path& executable);

// The editor for the starter settings: $VISUAL, else $EDITOR, else `fallback` (Debian's
// "editor" when it is on PATH, else nano). The program upper-cased, as RAYDECK's font and text
// field have no lower case; a command with switches keeps them as they are.
std::string starterEditor(const std::function<std::optional<std::string>(std::string_view)>& lookup,
                          std::string_view fallback);

// The DOS name RAYDECK's settings use for a folder of the workspace: its host path in upper case
// when that fits a path entry, holds only the characters of DOS names and "/" (a blank or a "%"
// would break the command lines built from it) and leads back to it, else `relative` (RAYDECK
// and its scripts run in the workspace).
std::string dosFolderName(const std::filesystem::path& hostFolder, std::string_view relative);

// The settings of a new workspace.
Settings starterSettings(const StarterHost& host);

// Fills `workspace` with what is missing. Every file is written whole or not at all and never
// over an existing one (an empty raydeck.cfg included). raydeck.cfg comes last, only once every
// other starter file is there, so a run that fails (a full disk) leaves no record and the next
// one adds what is missing. Returns the problems met, each a sentence; the folder is usable
// when the font and raydeck.cfg are there.
std::vector<std::string> prepareWorkspace(const std::filesystem::path& workspace, const std::filesystem::path& dataFolder,
                                          const std::function<std::optional<std::string>(std::string_view)>& lookup);

}  // namespace raydeck::launcher
