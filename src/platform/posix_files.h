// RAYDECK's files on a POSIX host: the bare DOS names of the program's folder, found whatever
// their letter case or by their alias, with new files created in lower case, and replaced
// atomically; and the DOS directory search over the host's folders. Names are mapped by
// dos_world.h, the search is dos_search.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "platform/dos_search.h"
#include "platform/platform.h"

namespace raydeck {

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

  void searchFirst(std::string_view pattern, SearchBuffer& buffer, std::int16_t& status);
  void searchNext(SearchBuffer& buffer, std::int16_t& status);

 private:
  std::filesystem::path folder_;
  dossearch::SearchTable searches_;
};

}  // namespace raydeck
