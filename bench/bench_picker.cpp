// Opening a file picker on a big folder: both passes of the directory search over the host
// folder, the sort and the first page drawn (then ACCEPT, which puts the screen back), beside
// what a plain program pays for the same folder (readdir, stat of every entry, sort). And the
// DOS path of the picker's folder resolved on host folders spelt in mixed case beside the same
// path on folders spelt in upper case. The run ends with both figures side by side.
// Targets: the picker under 1.5 times the plain listing on 10,000 scenes; the mixed-case path
// no dearer than the upper-case one.
//
// The folders are made before the run, which then waits until they have stood unchanged for
// the time the directory search needs to trust an unchanged folder (as a user's scene folder
// has when the picker opens).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "browser/dir_scan.h"
#include "browser/file_picker.h"
#include "platform/dos_search.h"
#include "platform/dos_world.h"
#include "platform/headless.h"
#include "program/program.h"
#include "support/workspace.h"

namespace raydeck {
namespace {

namespace fs = std::filesystem;

constexpr int kSizes[] = {1000, 10000, 30000};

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
      // 8.3 names are only upper-cased; long ones get aliases such as "SCE~K2QF.POV".
      std::snprintf(name, sizeof name, longNames ? "scene_number_%05d.pov" : "s%05d.pov", (i * 7919) % n);
      std::ofstream(dir / name) << "// scene\n";
    }
    slot->dosFolder = dir.string();
  }
  return *slot;
}

// Two trees of three folders, each holding 10,000 entries: the root, "Work" (or "WORK") in it,
// "Scenes" (or "SCENES") in that, and "X.POV" in the last.
struct PathTrees {
  testing::Workspace mixed{false}, upper{false};
  PathTrees() {
    for (auto [ws, work, scenes] : {std::tuple{&mixed, "Work", "Scenes"}, std::tuple{&upper, "WORK", "SCENES"}}) {
      const fs::path levels[] = {ws->path(), ws->path() / work, ws->path() / work / scenes};
      fs::create_directories(levels[2]);
      std::ofstream(levels[2] / "X.POV") << "// x\n";
      for (const fs::path& level : levels)
        for (int i = 0; i < 9999; ++i) std::ofstream(level / ("entry_" + std::to_string(i) + ".txt"));
    }
    // A user's folders were made before, not in the last seconds: the spelling memo keeps only
    // folders that have stood unchanged for three seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(3100));
  }
};

PathTrees& pathTrees() {
  static PathTrees trees;
  return trees;
}

// One opening of the picker as a user meets it: RAYDECK has just started, so the platform has
// searched nothing yet (each opening gets a new one, made and dropped outside the timing).
class PickerOpening {
 public:
  PickerOpening(int n, bool longNames) : folder_(sceneFolder(n, longNames)) {
    std::ifstream fontFile(folder_.ws / "RAYDECK.fnt", std::ios::binary);
    fontBytes_.assign(std::istreambuf_iterator<char>(fontFile), {});
  }

  void prepare() {
    platform_ = std::make_unique<HeadlessPlatform>(folder_.ws.path(), out_);
    program_ = std::make_unique<Program>(*platform_);
    program_->font = decodeFont(fontBytes_);
    program_->state.settings.path(kPovFiles) = folder_.dosFolder;
    program_->state.acceptCaption = "ACCEPT";
    program_->state.cancelCaption = "CANCEL";
    program_->display.enterGraphicsMode();
    program_->display.pointerShow();
    platform_->pushPoll(1, 35, 222);  // ACCEPT at the first poll
  }
  void open() { runFilePicker(*program_, 1); }
  // The number of names listed; drops the program.
  int finish() {
    const int listed = program_->state.fileCount;
    program_.reset();
    platform_.reset();
    out_.str("");
    return listed;
  }

 private:
  SceneFolder& folder_;
  std::vector<std::uint8_t> fontBytes_;
  std::ostringstream out_;
  std::unique_ptr<HeadlessPlatform> platform_;
  std::unique_ptr<Program> program_;
};

void openPicker(benchmark::State& state, bool longNames) {
  const int n = static_cast<int>(state.range(0));
  PickerOpening opening(n, longNames);
  int listed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    opening.prepare();
    state.ResumeTiming();
    opening.open();
    state.PauseTiming();
    listed = opening.finish();
    state.ResumeTiming();
  }
  if (listed != n) state.SkipWithError("not every scene was listed");
  state.SetComplexityN(n);
}

void BM_OpenPicker(benchmark::State& state) { openPicker(state, false); }
void BM_OpenPickerLongNames(benchmark::State& state) { openPicker(state, true); }

// The reference: the names of the same folder read, every entry's status read, the names
// sorted. Returns the number of names.
std::size_t readdirStatSort(const fs::path& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  while (const dirent* entry = ::readdir(dir))
    if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
  struct stat info {};
  for (const std::string& name : names) {
    ::fstatat(::dirfd(dir), name.c_str(), &info, 0);
    benchmark::DoNotOptimize(info.st_size);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names.size();
}

void BM_ReaddirStatSort(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const fs::path folder = sceneFolder(n, false).ws / "scenes";
  std::size_t found = 0;
  for (auto _ : state) found = readdirStatSort(folder);
  if (found != static_cast<std::size_t>(n)) state.SkipWithError("the reference missed scenes");
  state.SetComplexityN(n);
}

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The picker and its reference taken in turns, so that a change in the machine's load between
// them cannot tilt the ratio. The time reported is the picker's; "reference" is the plain
// listing's, "ratio" the picker's over it.
void BM_PickerBesideReference(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool longNames = state.range(1) != 0;
  PickerOpening opening(n, longNames);
  const fs::path folder = sceneFolder(n, longNames).ws / "scenes";
  double picker = 0, reference = 0;
  int listed = 0;
  for (auto _ : state) {
    opening.prepare();
    Clock::time_point start = Clock::now();
    opening.open();
    const double once = secondsSince(start);
    listed = opening.finish();
    start = Clock::now();
    if (readdirStatSort(folder) != static_cast<std::size_t>(n)) state.SkipWithError("the reference missed scenes");
    reference += secondsSince(start);
    picker += once;
    state.SetIterationTime(once);
  }
  if (listed != n) state.SkipWithError("not every scene was listed");
  state.counters["reference_ms"] = benchmark::Counter(reference * 1000, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = picker / reference;
}

// One pass of the host's directory search over the same folder, on a platform that has not
// searched it before: the platform's share of the picker's counting pass.
void BM_HostSearchPass(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SceneFolder& folder = sceneFolder(n, false);
  std::ostringstream out;
  const std::string pattern = scanPattern(folder.dosFolder, "*.pov");
  int found = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto platform = std::make_unique<HeadlessPlatform>(folder.ws.path(), out);
    state.ResumeTiming();
    SearchBuffer buffer;
    std::int16_t status = 0;
    found = 0;
    for (platform->searchFirst(pattern, buffer, status); status == 0; platform->searchNext(buffer, status)) ++found;
    state.PauseTiming();
    platform.reset();
    state.ResumeTiming();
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

// Resolves WORK\SCENES\X.POV in `tree` `times` times; false when it leads elsewhere.
bool resolveTimes(const testing::Workspace& tree, const fs::path& expected, int times, dosworld::SpellingMemo* memo) {
  for (int i = 0; i < times; ++i) {
    auto host = dosworld::resolveDosPath("WORK\\SCENES\\X.POV", tree.path(), dosworld::PathUse::Existing, memo);
    if (!host || *host != expected) return false;
    benchmark::DoNotOptimize(host);
  }
  return true;
}

// The path on mixed-case folders and on upper-case ones, in turns of ten look-ups each, with a
// spelling memo for each tree as RAYDECK's file world keeps one (argument 1) or without (0).
// The time reported is the mixed-case path's; "upper_us" the upper-case one's, "ratio" the
// first over the second.
void BM_MixedCasePathBesideUpperCase(benchmark::State& state) {
  PathTrees& trees = pathTrees();
  dosworld::SpellingMemo mixedMemo, upperMemo;
  const bool withMemo = state.range(0) != 0;
  const fs::path mixed = trees.mixed / "Work/Scenes/X.POV", upper = trees.upper / "WORK/SCENES/X.POV";
  constexpr int kTurn = 10;
  double mixedTime = 0, upperTime = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    const bool mixedFound = resolveTimes(trees.mixed, mixed, kTurn, withMemo ? &mixedMemo : nullptr);
    const double once = secondsSince(start);
    start = Clock::now();
    const bool upperFound = resolveTimes(trees.upper, upper, kTurn, withMemo ? &upperMemo : nullptr);
    upperTime += secondsSince(start);
    mixedTime += once;
    if (!mixedFound || !upperFound) {
      state.SkipWithError("the path led elsewhere");
      break;
    }
    state.SetIterationTime(once / kTurn);
  }
  state.counters["upper_us"] = benchmark::Counter(upperTime * 1e6 / kTurn, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = mixedTime / upperTime;
}

// The paired benchmarks of the figures run five times each; the figures take their medians.
BENCHMARK(BM_OpenPicker)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_OpenPickerLongNames)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ReaddirStatSort)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_HostSearchPass)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_SortNames)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_PickerBesideReference)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({30000, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);
BENCHMARK(BM_MixedCasePathBesideUpperCase)->Arg(1)->Arg(0)->UseManualTime()->MinTime(0.03)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// The console report, and then the figures beside their references.
class FiguresReporter : public benchmark::ConsoleReporter {
 public:
  FiguresReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median" || run.error_occurred) continue;
      Figure& figure = figures_[run.run_name.function_name + "/" + run.run_name.args];
      figure.measured = run.GetAdjustedRealTime();
      for (const auto& [name, counter] : run.counters) {
        if (name == "ratio") figure.ratio = counter.value;
        else figure.reference = counter.value;
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    out << "\nFigures (medians of 5, each beside its reference in turns)  measured   reference   ratio  target\n";
    figure(out, "picker, 10,000 scenes", "BM_PickerBesideReference/10000/0", "ms", "< 1.5");
    figure(out, "picker, 10,000 long names", "BM_PickerBesideReference/10000/1", "ms", "< 1.5");
    figure(out, "picker, 30,000 scenes", "BM_PickerBesideReference/30000/0", "ms", "< 1.5");
    figure(out, "WORK\\SCENES\\X.POV on Work/Scenes", "BM_MixedCasePathBesideUpperCase/1", "us", "<= 1");
    figure(out, "the same without a spelling memo", "BM_MixedCasePathBesideUpperCase/0", "us", "");
    out << "(references: readdir + stat + sort of the same folder; the same path on WORK/SCENES)\n";
  }

 private:
  struct Figure {
    double measured = 0, reference = 0, ratio = 0;
  };

  void figure(std::ostream& out, const char* what, const std::string& name, const char* unit, const char* target) {
    const auto found = figures_.find(name);
    if (found == figures_.end()) return;  // filtered out of this run
    const Figure& f = found->second;
    char line[160];
    std::snprintf(line, sizeof line, "  %-56s %8.3f %s %8.3f %s %6.2f  %s\n", what, f.measured, unit, f.reference, unit,
                  f.ratio, target);
    out << line;
  }

  std::map<std::string, Figure> figures_;
};

}  // namespace
}  // namespace raydeck

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  for (int n : raydeck::kSizes)
    for (bool longNames : {false, true}) raydeck::sceneFolder(n, longNames);
  raydeck::pathTrees();
  std::this_thread::sleep_for(raydeck::dossearch::SearchTiming().settle + std::chrono::milliseconds(100));
  raydeck::FiguresReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
