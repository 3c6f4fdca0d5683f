// Replay scripts: any text either parses or names a bad line; a parsed script drives the
// whole program on the headless display to its end without a crash.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "fuzz_folder.h"
#include "replay.h"

namespace fs = std::filesystem;
using namespace raydeck;

namespace {

constexpr char kTag[] = "replay";
const fs::path& folder() { return fuzzing::scratchFolder<kTag, true>(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  std::vector<TimelineEvent> events;
  try {
    events = parseReplayScript(script);
  } catch (const ScriptError& error) {
    if (error.line() < 1) std::abort();
    return 0;
  }
  if (events.size() > 20000) return 0;  // long holds add time, not new paths
  std::ostringstream out, err;
  HeadlessPlatform host(folder(), out);
  host.onShot = nullptr;  // shots would write files named by the input
  for (auto& event : events) host.push(std::move(event));
  runReplay(host, out, err);
  // Whatever the run wrote, the next one starts from a fresh folder state.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder(), ec))
    if (entry.path().filename() != "RAYDECK.fnt") fs::remove_all(entry.path(), ec);
  return 0;
}
