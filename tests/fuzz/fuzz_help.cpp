// raydeck.hlp: any bytes as the help file. In a whole run of the program a right press on each
// help region opens the viewer (its window drawn over the main screen) and CANCEL closes it;
// the screen after closing is exactly the screen before, every time.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz_folder.h"
#include "replay.h"

namespace fs = std::filesystem;
using namespace raydeck;

namespace {

constexpr char kTag[] = "help";
const fs::path& folder() { return fuzzing::scratchFolder<kTag, true>(); }

// A point in each region with its own page (RENDER, SET PATHS, file bars, batch buttons, trace
// options, EDIT BATCH) and one that gets the general page (QUIT).
constexpr int kPressPoints[][2] = {{550, 400}, {520, 440}, {50, 10}, {100, 57}, {550, 100}, {590, 440}, {600, 462}};
constexpr int kCancelX = 250, kCancelY = 302;

bool sameScreen(const ScreenImage& a, const ScreenImage& b) {
  return a.graphicsMode == b.graphicsMode && a.pixels == b.pixels && a.registers == b.registers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream help(folder() / "raydeck.hlp", std::ios::binary | std::ios::trunc);
    help.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::ostringstream out, err;
  HeadlessPlatform host(folder(), out);
  // The screen before each press, kept in one place: the shots are compared as they come.
  static ScreenImage before;
  std::size_t compared = 0;
  host.onShot = [&compared](const TimelineShot& shot, const ScreenImage& screen) {
    if (shot.file == "before") {
      before = screen;
    } else if (shot.file == "open") {
      if (sameScreen(before, screen)) std::abort();  // the window was shown
    } else {
      if (!sameScreen(before, screen)) std::abort();  // and the screen put back exactly
      ++compared;
    }
  };
  for (const auto& [x, y] : kPressPoints) {
    host.push(TimelineShot{"before"});
    host.pushPoll(2, x, y);
    host.pushPoll(0, x, y);
    host.push(TimelineShot{"open"});
    host.pushPoll(1, kCancelX, kCancelY);
    host.pushPoll(0, kCancelX, kCancelY);
    host.push(TimelineShot{"after"});
  }
  host.pushPoll(0, 0, 0);
  // The timeline runs out on the main screen: nothing is saved.
  if (runReplay(host, out, err) != ReplayOutcome::Stopped) std::abort();
  if (compared != std::size(kPressPoints)) std::abort();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder(), ec))
    if (entry.path().filename() != "RAYDECK.fnt") fs::remove_all(entry.path(), ec);
  return 0;
}
