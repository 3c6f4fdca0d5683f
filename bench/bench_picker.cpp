// Opening a file picker on a big folder: both passes of the directory search over the host
// folder, the sort and the first page drawn (then ACCEPT, which puts the screen back).
// Target: under 100 ms for 10,000 matching scenes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <sstream>

#include "browser/dir_scan.h"
#include "browser/file_picker.h"
#include "program/program.h"
#include "platform/headless.h"
#include "support/workspace.h"

namespace raydeck {
namespace {

namespace fs = std::filesystem;

// One workspace per folder size and naming, made once: the folder "scenes" with n scene files.
struct SceneFolder {
  testing::Workspace ws;
  std::string dosFolder;
};

SceneFolder& sceneFolder(int n, bool longNames) {
  static std::map<std::pair<int, bool>, std::unique_ptr<SceneFolder>> folders;
  auto& slot = folders[{n, longNames}];
  if (!slot) {
    slot = std::make_unique<SceneFolder>();
    const fs::path dir = slot->ws / "scenes";
    fs::create_directories(dir);
    for (int i = 0; i < n; ++i) {
      char name[40];
      // 8.3 names are only upper-cased; long ones get aliases such as "SCENE_~1.POV".
      std::snprintf(name, sizeof name, longNames ? "scene_number_%05d.pov" : "s%05d.pov", (i * 7919) % n);
      std::ofstream(dir / name) << "// scene\n";
    }
    slot->dosFolder = dir.string();
  }
  return *slot;
}

void openPicker(benchmark::State& state, bool longNames) {
  const int n = static_cast<int>(state.range(0));
  SceneFolder& folder = sceneFolder(n, longNames);
  std::ostringstream out;
  HeadlessPlatform platform(folder.ws.path(), out);
  Program program(platform);
  std::ifstream fontFile(folder.ws / "RAYDECK.fnt", std::ios::binary);
  const std::vector<std::uint8_t> fontBytes{std::istreambuf_iterator<char>(fontFile), {}};
  program.font = decodeFont(fontBytes);
  program.state.settings.path(kPovFiles) = folder.dosFolder;
  program.state.acceptCaption = "ACCEPT";
  program.state.cancelCaption = "CANCEL";
  program.display.enterGraphicsMode();
  program.display.pointerShow();
  for (auto _ : state) {
    platform.pushPoll(1, 35, 222);  // ACCEPT at the first poll
    runFilePicker(program, 1);
  }
  if (program.state.fileCount != n) state.SkipWithError("not every scene was listed");
  state.SetComplexityN(n);
}

void BM_OpenPicker(benchmark::State& state) { openPicker(state, false); }
void BM_OpenPickerLongNames(benchmark::State& state) { openPicker(state, true); }

// One pass of the host's directory search over the same folder: the platform's share, which
// the picker pays twice.
void BM_HostSearchPass(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SceneFolder& folder = sceneFolder(n, false);
  std::ostringstream out;
  HeadlessPlatform platform(folder.ws.path(), out);
  const std::string pattern = scanPattern(folder.dosFolder, "*.pov");
  int found = 0;
  for (auto _ : state) {
    SearchBuffer buffer;
    std::int16_t status = 0;
    found = 0;
    for (platform.searchFirst(pattern, buffer, status); status == 0; platform.searchNext(buffer, status)) ++found;
  }
  if (found != n) state.SkipWithError("the search missed scenes");
  state.SetComplexityN(n);
}

// The sort alone, on names in random order.
void BM_SortNames(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "S%05d", i);
    names.emplace_back(name);
  }
  std::shuffle(names.begin(), names.end(), std::mt19937(42));
  for (auto _ : state) {
    std::vector<std::string> copy = names;
    sortNames(copy);
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetComplexityN(n);
}

BENCHMARK(BM_OpenPicker)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_OpenPickerLongNames)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_HostSearchPass)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_SortNames)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace raydeck

BENCHMARK_MAIN();
