// What every display on this host shares: the program's files and the directory search, in
// the POSIX file world of the program's folder. The displays add the screen, input and time.
#pragma once

#include <filesystem>

#include "platform/platform.h"
#include "platform/posix_files.h"

namespace raydeck {

class HostPlatform : public Platform {
 public:
  explicit HostPlatform(std::filesystem::path folder) : files_(std::move(folder)) {}

  PosixFileWorld& files() { return files_; }

  std::vector<std::uint8_t> readFile(std::string_view name, FileOpen how, std::uint64_t offset,
                                     std::size_t length) override {
    return files_.readFile(name, how, offset, length);
  }
  void replaceFile(std::string_view name, std::span<const std::uint8_t> bytes) override {
    files_.replaceFile(name, bytes);
  }
  void searchFirst(std::string_view pattern, SearchBuffer& buffer, std::int16_t& status) override {
    files_.searchFirst(pattern, buffer, status);
  }
  void searchNext(SearchBuffer& buffer, std::int16_t& status) override { files_.searchNext(buffer, status); }

 protected:
  PosixFileWorld files_;
};

}  // namespace raydeck
