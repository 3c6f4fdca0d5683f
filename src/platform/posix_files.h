// RAYDECK's files on a POSIX host: the bare DOS names of the program's folder, found whatever
// their letter case, with new files created in lower case, and replaced atomically.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace raydeck {

class PosixFileWorld {
 public:
  // `folder` is the program's folder, where bare names live (the current folder by default).
  explicit PosixFileWorld(std::filesystem::path folder = ".");

  const std::filesystem::path& folder() const { return folder_; }

  // The host path a bare name stands for: an existing entry whatever its letter case (the
  // exact spelling first, else the first match in byte order), else the name in lower case.
  std::filesystem::path hostPathOf(std::string_view name) const;

  std::vector<std::uint8_t> readFile(std::string_view name, FileOpen how, std::uint64_t offset, std::size_t length);
  void replaceFile(std::string_view name, std::span<const std::uint8_t> bytes);

  void searchFirst(std::string_view pattern, SearchBuffer& buffer, std::int16_t& status);
  void searchNext(SearchBuffer& buffer, std::int16_t& status);

 private:
  std::filesystem::path folder_;
};

}  // namespace raydeck
