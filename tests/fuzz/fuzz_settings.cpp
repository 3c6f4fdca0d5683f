// raydeck.cfg as the program meets it: any bytes are loaded, saved, loaded and saved again. The
// saved file is 36150 bytes (or the old file's length when that was longer), every field stays
// at its offset, and the second save is byte-identical to the first.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "record/settings.h"
#include "fuzz_folder.h"
#include "platform/headless.h"

namespace fs = std::filesystem;
using namespace raydeck;

namespace {

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

constexpr char kTag[] = "cfg";
const fs::path& folder() { return fuzzing::scratchFolder<kTag, false>(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path file = folder() / "raydeck.cfg";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::ostringstream sink;
  HeadlessPlatform host(folder(), sink);
  Settings first;
  loadSettings(host, first);
  saveSettings(host, first);
  const std::string saved1 = readAll(file);
  if (saved1.size() != std::max(size, kSettingsFileSize)) std::abort();
  // Bytes past the record are carried over unchanged.
  if (size > kSettingsFileSize &&
      saved1.compare(kSettingsFileSize, std::string::npos, reinterpret_cast<const char*>(data) + kSettingsFileSize,
                     size - kSettingsFileSize) != 0)
    std::abort();
  Settings second;
  loadSettings(host, second);
  // Every field reads back where it was written.
  if (encodeSettings(second) != encodeSettings(first)) std::abort();
  saveSettings(host, second);
  if (readAll(file) != saved1) std::abort();
  return 0;
}
