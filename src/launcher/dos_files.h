// What the internal commands share of the DOS file world: their arguments split as COMMAND.COM
// splits them, a DOS path taken apart into its folder and its name or mask, the files a mask
// finds, the name a mask makes of another (REN, COPY), and the DOS path of a host folder.
//
// Choices:
// - Arguments end at blanks, ",", ";" and "="; "/" and one character make a switch, alone or
//   right after a word ("DIR/W", "*.POV/P"), as DOS's switch character. Any other "/" is part
//   of a path ("/HOME/ANNA"), which the DOS world reads as it reads "\".
// - A mask is matched against the DOS names of dos_world.h (aliases included, any letter case)
//   in the order the DOS world lists the folder. A name without "*" or "?" is looked up as
//   dos_world.h looks up paths, so a long host name written as on the host still counts.
// - A new file or folder gets its DOS name in lower case on the host. Where the new name is a
//   long-named source's own alias (copying into a folder), the source's host name is kept, so a
//   long name survives a copy.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace raydeck::launcher {

struct DosArguments {
  std::vector<std::string> words;
  std::vector<std::string> switches;  // upper-cased, without the "/"
  bool hasSwitch(std::string_view name) const;
};
DosArguments splitArguments(std::string_view text);

// A DOS path taken apart: its folder found on the host, the name or mask after it.
struct DosPathParts {
  std::filesystem::path folder;  // the host folder the name lives in
  std::string shownFolder;       // the folder part as written ("SCENES\\", "C:"), for messages
  std::string name;              // the last component, possibly a mask; empty for "X\\"
  bool isMask = false;
};
// nullopt when the folder part names no folder.
std::optional<DosPathParts> splitDosPath(std::string_view dosPath, const std::filesystem::path& currentFolder);

struct FoundEntry {
  std::filesystem::path host;
  std::string hostName;
  std::string dosName;
  bool isDirectory = false;
};

// The entries of `parts.folder` that its name stands for: every DOS name a mask matches, or the
// one entry a plain name finds. Folders only when `withFolders`.
std::vector<FoundEntry> findEntries(const DosPathParts& parts, bool withFolders);

// A DOS path onto the host for writing: an existing entry, or a new name in an existing folder
// (in lower case, cut to 8.3 as DOS cut a longer one). nullopt when the folder is missing or the
// new name is no DOS name (it holds "*", "?" or other bytes no DOS name has).
std::optional<std::filesystem::path> resolveForWriting(std::string_view dosPath, const std::filesystem::path& currentFolder);

// IF EXIST: a file or a mask's files; "FOLDER\\NUL" (or plain "NUL") is true for a folder.
bool dosExists(std::string_view dosPath, const std::filesystem::path& currentFolder);

// A mask whose every field is "?": "*.*", "????????.???".
bool isAllFilesMask(std::string_view mask);

// The name `pattern` makes of `dosName` as DOS fills it: "?" takes the old character at its
// place, "*" the rest of the old field, anything else stays ("*.BAK" of "A.POV" is "A.BAK").
std::string fillName(std::string_view pattern, std::string_view dosName);

// The DOS path of a host folder: "C:\\" and the DOS names of its components.
std::string dosPathOf(const std::filesystem::path& hostFolder);

// A file's bytes, nullopt when it cannot be read.
std::optional<std::string> readFileBytes(const std::filesystem::path& file);
// Writes (or with `append`, adds) the bytes; false when it cannot.
bool writeFileBytes(const std::filesystem::path& file, std::string_view bytes, bool append);

}  // namespace raydeck::launcher
