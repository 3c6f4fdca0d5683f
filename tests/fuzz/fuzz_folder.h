// The scratch folder of a fuzz target: made once, on a memory file system where there is one
// (the runs create and remove files thousands of times a second), and removed with whatever
// the runs left in it when the process ends.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace raydeck::fuzzing {

// `Tag` tells the targets' folders apart; with `withFont` the folder holds the built RAYDECK.fnt.
template <const char* Tag, bool withFont>
const std::filesystem::path& scratchFolder() {
  namespace fs = std::filesystem;
  static const fs::path* const path = [] {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string templ = (base / (std::string("raydeck-fuzz-") + Tag + "-XXXXXX")).string();
    if (!::mkdtemp(templ.data())) std::abort();
    if (withFont) fs::copy_file(fs::path(RAYDECK_DATA_DIR) / "RAYDECK.fnt", fs::path(templ) / "RAYDECK.fnt");
    auto* made = new fs::path(templ);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(scratchFolder<Tag, withFont>(), ec);
    });
    return made;
  }();
  return *path;
}

}  // namespace raydeck::fuzzing
