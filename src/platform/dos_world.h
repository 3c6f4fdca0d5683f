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
//   upper-cased. Of names that differ only in case, the usual spellings win the plain name: all
//   upper case, then capitalised ("Work", "Scene.pov"), then all lower case, the first of them
//   in byte order that the folder holds; only when it holds none of these does the first in
//   byte order win. That lets a path find its folders by trying these three spellings instead
//   of reading each folder whole. Any other name, and a valid one whose plain name another
//   entry wins, gets an alias.
//
// - Aliases depend on the host name alone, so adding or removing other files never moves one
//   (as file servers for DOS clients do it): up to three characters of the name before its
//   last ".", "~", four characters of a hash of that same part of the name, and the first three
//   characters of its last extension ("benchmark.pov" is "BEN~ELTF.POV", "Sea partly
//   cloudy.pov" "SEA~FXES.POV"). Only the last extension is left out of the hash, so a scene and
//   its image ("benchmark-a.pov", "benchmark-a.tga") share the base of their aliases and a line
//   such as "%POVFILE%.TGA" finds the image of a scene. Four hash characters of 36 give 1.7
//   million aliases per three characters and extension: a collision is rare even among
//   thousands of names that start alike. Only letters, digits, "_" and "-" are taken from a
//   host name (letters upper-cased, every other byte dropped; a name with none gets "_"), so
//   every DOS name is made of letters, digits, "_", "-", "~" and the one ".": a name such as
//   "a;b.pov" or "$(rm -r x).pov" never reaches a command line as it is written on the host.
//
// - Collisions. The folder's entries are taken in byte order of their host names: plain names
//   first, then every other entry takes the first of its candidate aliases that no entry before
//   it took. The first candidate is the hash above; the next ones hash again, and after every 64
//   candidates one character moves from the name to the hash, which can reach "~" and seven
//   hash characters: the cost per entry is bounded, so the whole folder costs one sort and
//   linear time. So an alias moves only when a newcomer collides with it and sorts before its
//   entry (and moves back when the newcomer goes). A plain name never holds "~" and an alias
//   always does, so the two never collide.
//
// - Paths. "\" and "/" both separate. Each component is looked up in its folder: first an entry
//   whose DOS name is the component as written, then an entry whose host name is exactly the
//   component, then an entry whose DOS name is the component upper-cased, then the first entry
//   in byte order whose host name equals the component without regard to case. So every name a
//   folder reports leads back to its own entry, a host path written as on the host still works,
//   and a long name typed in upper case finds its file. A valid 8.3 component is found by
//   trying its three usual spellings on the host, and only when none of them is there is the
//   folder read: "WORK\SCENES" on host folders "Work/Scenes" costs one failed look-up per
//   folder more than on "WORK/SCENES", however many entries they hold. A component that names
//   nothing becomes, where it may, a new name in lower case. "." and ".." keep their meaning.
//
// - A spelling memo (SpellingMemo, kept by its caller: RAYDECK's file world keeps one) saves
//   even those look-ups: it remembers which host spelling a valid 8.3 component was found
//   under, for as long as the folder's modification time stays what it was (adding, removing
//   or renaming an entry changes it), so a path through "Work/Scenes" costs what one through
//   "WORK/SCENES" does. A folder changed less than three seconds before is not remembered:
//   file systems keep times in steps of up to two seconds (FAT), and a change within the same
//   step would not show. The memo never changes what a path finds, only what finding it costs.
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
#include <unordered_map>
#include <vector>

namespace raydeck::dosworld {

// One entry of a host folder as DOS sees it.
struct DosEntry {
  std::string hostName;  // the name on the host
  std::string dosName;   // its upper-case 8.3 name or alias, e.g. "BEN~ELTF.POV"
  bool isDirectory = false;
};

// The entries of a host folder that DOS shows, in byte order of their host names, each with
// its DOS name. Empty when the folder cannot be read.
std::vector<DosEntry> listFolder(const std::filesystem::path& hostFolder);

// Gives every entry of one folder its DOS name by the rules above. `entries` are the folder's
// visible entries in byte order of their host names. An entry left without a name (when every
// candidate alias is taken, which no real folder reaches) is removed.
void nameEntries(std::vector<DosEntry>& entries);

// The DOS name of one host name within its folder; nullopt when DOS does not see that entry.
std::optional<std::string> dosNameOf(const std::filesystem::path& hostFolder, std::string_view hostName);

enum class PathUse {
  Existing,   // every component must exist
  MayCreate,  // the last component may be missing: it becomes a new name in lower case
};

// The host spellings valid 8.3 components were found under, each with the state of its folder
// then (see the header's top). Bounded: past 4096 it starts again. Not thread-safe.
class SpellingMemo {
 public:
  struct FolderState {
    std::uint64_t device = 0, inode = 0;
    std::int64_t changedNs = 0;  // modification time
    bool operator==(const FolderState&) const = default;
  };
  static constexpr std::size_t kMostEntries = 4096;

  // The spelling of `upper` found in `folder` while it was in `state`, or nullptr.
  const std::string* find(const std::filesystem::path& folder, std::string_view upper, const FolderState& state) const;
  void remember(const std::filesystem::path& folder, std::string_view upper, const FolderState& state,
                std::string hostName, std::int64_t nowNs);

 private:
  struct Found {
    FolderState state;
    std::string hostName;
  };
  std::unordered_map<std::string, Found> found_;  // key: folder, NUL, component
};

// Maps a DOS path ("\" or "/" separated, any letter case, aliases allowed) onto the host.
// Relative paths start at `currentFolder`. nullopt when it cannot be mapped: a component is
// missing (with MayCreate, one before the last), or the path holds a zero byte. An empty path
// is the current folder. With a memo, spellings found before are looked up in it first.
std::optional<std::filesystem::path> resolveDosPath(std::string_view dosPath,
                                                    const std::filesystem::path& currentFolder, PathUse use,
                                                    SpellingMemo* memo = nullptr);

// A host name that DOS reports as it is, upper-cased: a valid 8.3 name of letters, digits,
// "_" and "-".
bool isPlainDosName(std::string_view name);

// ASCII letter case, as DOS folds names.
std::string upperCase(std::string_view text);
std::string lowerCase(std::string_view text);

}  // namespace raydeck::dosworld
