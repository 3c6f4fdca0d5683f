// The DOS file world on the host. RAYDECK and its scripts speak DOS: upper-case 8.3 names,
// "\" between folder and file, names matched without regard to case. The host has long,
// case-sensitive names. This module maps the one world onto the other and is the only place
// that does: the directory search, the program's own files and the launcher all use it, so a
// name the file picker shows always leads back to its file.
//
// How the two worlds meet (the choices this module makes):
//
// - What DOS sees of a folder: its regular files and sub-folders (symbolic links count as what
//   they point to). Hidden entries (names starting with ".") and everything else (fifos,
//   sockets, devices, dangling links) are not seen.
//
// - DOS names. A host name that is already a valid 8.3 name made only of letters, digits, "_"
//   and "-" (a base of 1 to 8 of them, optionally "." and an extension of 1 to 3) is reported
//   upper-cased. Any other name, and a valid one whose upper-case form an earlier entry already
//   holds, gets an alias in the style of long-name file systems: up to six characters of the
//   name before its last ".", "~", a number, and the first three characters of its last
//   extension ("benchmark.pov" is "BENCHM~1.POV", "Sea partly cloudy.pov" "SEAPAR~1.POV").
//   Only letters, digits, "_" and "-" are taken from a host name (letters upper-cased, every
//   other byte dropped; a name with none gets "_"), so every DOS name is made of letters,
//   digits, "_", "-", "~" and the one ".": a name such as "a;b.pov" or "$(rm -r x).pov" never
//   reaches a command line as it is written on the host.
//
// - Aliases are deterministic and unique within their folder. The folder's entries are taken
//   in byte order of their host names; valid 8.3 names first claim their upper-case names (of
//   names that differ only in case the first in byte order keeps the plain name, and a spelling
//   all in upper case always sorts first); then the other entries, in the same order, take the
//   lowest free number for their six characters and extension. The number grows as needed, the
//   characters before "~" shrink to keep the name within eight ("BENCH~10.POV"). A plain name
//   never holds "~" and an alias always does, so the two never collide. The cost is one sort
//   and hash look-ups: linear in the folder apart from the sort.
//
// - Paths. "\" and "/" both separate. Each component is looked up in its folder: first an entry
//   whose DOS name is the component as written, then an entry whose host name is exactly the
//   component, then an entry whose DOS name is the component upper-cased, then the first entry
//   in byte order whose host name equals the component without regard to case. So every name a
//   folder reports leads back to its own entry, a host path written as on the host still works,
//   and a long name typed in upper case finds its file. "." and ".." keep their meaning.
//
// - Drive letters. The host has one tree, so every drive letter names it: "C:\SCENES" is the
//   host's "/SCENES" (looked up as above), and a drive with no "\" after it ("C:SCENES") means
//   the current folder, as DOS's current folder of that drive. A path starting with "\" or "/"
//   starts at the host's root; any other path starts at the caller's current folder (never the
//   process's working folder).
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

// The entries of a host folder that DOS shows, in byte order of their host names, each with
// its DOS name. Empty when the folder cannot be read.
std::vector<DosEntry> listFolder(const std::filesystem::path& hostFolder);

// The DOS name of one host name within its folder; nullopt when DOS does not see that entry.
std::optional<std::string> dosNameOf(const std::filesystem::path& hostFolder, std::string_view hostName);

enum class PathUse {
  Existing,   // every component must exist
  MayCreate,  // the last component may be missing: it becomes a new name in lower case
};

// Maps a DOS path ("\" or "/" separated, any letter case, aliases allowed) onto the host.
// Relative paths start at `currentFolder`. nullopt when it cannot be mapped: a component is
// missing (with MayCreate, one before the last), or the path holds a zero byte. An empty path
// is the current folder.
std::optional<std::filesystem::path> resolveDosPath(std::string_view dosPath,
                                                    const std::filesystem::path& currentFolder, PathUse use);

// A host name that DOS reports as it is, upper-cased: a valid 8.3 name of letters, digits,
// "_" and "-".
bool isPlainDosName(std::string_view name);

// ASCII letter case, as DOS folds names.
std::string upperCase(std::string_view text);
std::string lowerCase(std::string_view text);

}  // namespace raydeck::dosworld
