// RAYDECK's files on a POSIX host: the bare DOS names of the program's folder, found whatever
// their letter case or by their alias, with new files created in lower case, and replaced
// atomically; and the DOS directory search over the host's folders. Names are mapped by
// dos_world.h, the search is dos_search.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "platform/dos_search.h"
#include "platform/platform.h"

namespace raydeck {

// The steps of replaceFile, in the order it takes them: the hidden file beside the target is
// created (exclusively, after removing whatever stood at its name, so never through a link),
// written, flushed to disk, closed and renamed over the target; then the folder is
// flushed (a failure there is ignored: the file already holds its new content).
enum class ReplaceStep { CreateTemporary, Write, Sync, Close, Rename, SyncFolder };

// A test seam: called before each step of replaceFile (before every write call in Write) with
// the file's DOS name. It returns 0 to go on, or an errno value that the step then fails with
// as if the system had reported it; it may also end the process, standing for a crash there.
using ReplaceFaultHook = std::function<int(std::string_view name, ReplaceStep step)>;

class PosixFileWorld {
 public:
  // `folder` is the program's folder, where bare names live (the current folder by default).
  // It is also DOS's current folder: relative DOS paths start there.
  explicit PosixFileWorld(std::filesystem::path folder = ".");

  const std::filesystem::path& folder() const { return folder_; }

  // The host path a DOS name stands for, relative to the program's folder: an existing entry
  // found by its DOS name whatever its letter case, by its alias or by its exact host name (see
  // dosworld::resolveDosPath), else a new name in lower case. Throws FileError "Path not
  // found" when a folder on the way does not exist.
  std::filesystem::path hostPathOf(std::string_view name) const;

  std::vector<std::uint8_t> readFile(std::string_view name, FileOpen how, std::uint64_t offset, std::size_t length);
  void replaceFile(std::string_view name, std::span<const std::uint8_t> bytes);
  // Unset (the program's case), replaceFile only does what the system does.
  void setReplaceFaultHook(ReplaceFaultHook hook) { faultHook_ = std::move(hook); }

  void searchFirst(std::string_view pattern, SearchBuffer& buffer, std::int16_t& status);
  void searchNext(SearchBuffer& buffer, std::int16_t& status);

 private:
  std::filesystem::path folder_;
  mutable dosworld::SpellingMemo spellings_;  // a cache: finding a name never changes it
  dossearch::SearchTable searches_;
  ReplaceFaultHook faultHook_;
};

}  // namespace raydeck
