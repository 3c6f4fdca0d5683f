// The directory search over big folders: a third of the entries have long names that need
// aliases (all starting alike, so their aliases differ only in the hash and collide most
// often), the rest are plain 8.3 names. One search runs from the first entry to the last, as the file picker's counting
// pass does; the aliasing alone is measured too, to show that it grows linearly.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/dos_world.h"
#include "platform/posix_files.h"

namespace {

namespace fs = std::filesystem;

// The benchmark folders, made once per size and removed when the program ends.
class Folders {
 public:
  ~Folders() {
    std::error_code ec;
    for (const auto& [size, path] : folders_) fs::remove_all(path, ec);
  }

  const fs::path& of(int entries) {
    auto found = folders_.find(entries);
    if (found != folders_.end()) return found->second;
    std::string path = (fs::temp_directory_path() / "raydeck-bench-XXXXXX").string();
    if (!::mkdtemp(path.data())) throw std::runtime_error("mkdtemp failed");
    for (int i = 0; i < entries; ++i) {
      char name[64];
      if (i % 3 == 0)
        std::snprintf(name, sizeof name, "Long scene number %d.pov", i);
      else
        std::snprintf(name, sizeof name, "s%06d.pov", i);
      const int fd = ::open((fs::path(path) / name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) throw std::runtime_error("cannot create a benchmark file");
      ::close(fd);
    }
    return folders_.emplace(entries, path).first->second;
  }

 private:
  std::map<int, fs::path> folders_;
};

Folders& folders() {
  static Folders made;
  return made;
}

void BM_SearchFirstToLast(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const fs::path& folder = folders().of(entries);
  raydeck::PosixFileWorld files(folder);
  std::int64_t found = 0;
  for (auto _ : state) {
    raydeck::SearchBuffer buffer;
    std::int16_t status = 0;
    found = 0;
    for (files.searchFirst("*.POV", buffer, status); status == 0; files.searchNext(buffer, status)) ++found;
    benchmark::DoNotOptimize(buffer.data());
  }
  if (found != entries) state.SkipWithError("the search missed entries");
  state.SetComplexityN(entries);
  state.counters["entries"] = static_cast<double>(found);
  state.counters["time_per_entry"] = benchmark::Counter(static_cast<double>(entries) * state.iterations(),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SearchFirstToLast)
    ->Arg(2000)
    ->Arg(20000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_AliasFolder(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const fs::path& folder = folders().of(entries);
  for (auto _ : state) {
    auto listed = raydeck::dosworld::listFolder(folder);
    benchmark::DoNotOptimize(listed.data());
  }
  state.SetComplexityN(entries);
}
BENCHMARK(BM_AliasFolder)
    ->Arg(2000)
    ->Arg(20000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
