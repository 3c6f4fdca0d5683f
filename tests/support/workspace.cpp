/*
 * Gives each test a private temporary folder and runs the program in it from a replay script. The
 * constructor creates the folder and copies in the data files, a test adds its own with write, and
 * the destructor deletes the lot. A script runs either on a headless platform inside the test
 * process or through the shell as a separate program, and both ways fill the same ReplayRun. The
 * remaining helpers convert bytes and judge screens, by comparison with a stored picture or by
 * counting pixels.
 */
#include "support/workspace.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/png_image.h"

namespace raydeck::testing {

namespace fs = std::filesystem;

fs::path dataDir() { return RAYDECK_DATA_DIR; }
fs::path sourceDir() {
#ifdef RAYDECK_SOURCE_DIR
  return RAYDECK_SOURCE_DIR;
#else
  return ".";
#endif
}
fs::path binaryDir() {
#ifdef RAYDECK_BINARY_DIR
  return RAYDECK_BINARY_DIR;
#else
  return ".";
#endif
}

Workspace::Workspace(bool withDataFiles) {
  std::string templ = (fs::temp_directory_path() / "raydeck-test-XXXXXX").string();
  // mkdtemp replaces the X's inside templ's own buffer, so path_ can only be taken from it
  // afterwards.
  if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
  if (withDataFiles) {
    for (const char* name : {"RAYDECK.fnt", "raydeck.hlp"}) {
      std::error_code ec;
      // A data file that is absent, or whose copy fails, is skipped without an error.
      if (fs::exists(dataDir() / name)) fs::copy_file(dataDir() / name, path_ / name, ec);
    }
  }
}

Workspace::~Workspace() {
  std::error_code ec;
  // Setting the variable, even to an empty value, keeps the folder for inspection. The error code
  // stops a failed removal from throwing out of the destructor.
  if (!std::getenv("RAYDECK_KEEP_WORKSPACES")) fs::remove_all(path_, ec);
}

void Workspace::write(std::string_view name, std::string_view bytes) const {
  fs::create_directories((path_ / name).parent_path());
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open is caught here too, since the stream stays in its failed state through the
  // write.
  if (!out) throw std::runtime_error("cannot write " + std::string(name));
}

void Workspace::write(std::string_view name, const std::vector<std::uint8_t>& bytes) const {
  write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string Workspace::read(std::string_view name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  if (!in) throw std::runtime_error("missing file " + std::string(name));
  std::stringstream s;
  // An empty file sets the fail state of s, but str() still returns an empty string.
  s << in.rdbuf();
  return s.str();
}

bool Workspace::exists(std::string_view name) const { return fs::exists(path_ / name); }
void Workspace::remove(std::string_view name) const { fs::remove(path_ / name); }

ReplayRun Workspace::replay(std::string_view script) const {
  ReplayRun run;
  std::ostringstream out, err;
  std::vector<TimelineEvent> events;
  try {
    events = parseReplayScript(script);
  } catch (const ScriptError& error) {
    // A script that does not parse ends here with status 2, before a platform exists; outcome
    // keeps its default, Failed.
    run.exitStatus = 2;
    run.err = error.what();
    return run;
  }
  HeadlessPlatform platform(path_, out);
  // The platform's own handler is saved before it is replaced, so the new one can keep the screen
  // and still have the file written.
  auto writeFile = platform.onShot;
  platform.onShot = [&run, writeFile](const TimelineShot& shot, const ScreenImage& screen) {
    run.shots.push_back(screen);
    writeFile(shot, screen);
  };
  for (auto& event : events) platform.push(std::move(event));
  run.outcome = runReplay(platform, out, err);
  run.exitStatus = run.outcome == ReplayOutcome::Failed ? 1 : 0;
  run.out = out.str();
  run.err = err.str();
  run.ticks = platform.ticks();
  return run;
}

ReplayRun Workspace::replayProcess(std::string_view script) const {
#ifndef RAYDECK_REPLAY_EXE
  throw std::runtime_error("replayProcess needs the replay program");
#else
  write(".script", script);
  ReplayRun run;
  // The macro must be a string literal, because it is joined to its neighbours at compile time.
  const std::string command = "cd '" + path_.string() + "' && '" RAYDECK_REPLAY_EXE "' .script >.out 2>.err";
  const int status = std::system(command.c_str());
  // system returns a wait status, not an exit code; an end by signal becomes -1.
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = read(".out");
  run.err = read(".err");
  remove(".script");
  remove(".out");
  remove(".err");
  // Status 1 means Failed whatever was printed. Otherwise the last line decides, and output with
  // neither ending leaves the default, Failed.
  if (run.exitStatus == 1) run.outcome = ReplayOutcome::Failed;
  else if (run.out.ends_with("ended\n")) run.outcome = ReplayOutcome::Ended;
  else if (run.out.ends_with("stopped\n")) run.outcome = ReplayOutcome::Stopped;
  return run;
#endif
}

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }
std::string stringOf(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::string compareWithGolden(const ScreenImage& screen, const fs::path& golden) {
  const fs::path actual = golden.parent_path() / (golden.stem().string() + "-actual.png");
  std::string problem;
  try {
    const IndexedImage expected = readIndexedPng(golden);
    if (expected.width != kScreenWidth || expected.height != kScreenHeight) {
      problem = "golden image has another size";
    } else {
      int differences = 0;
      std::ostringstream first;
      for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
          const auto want = expected.pixels[static_cast<std::size_t>(y) * kScreenWidth + x];
          // The counter rises only on a mismatch: with 7 wrong pixels the text says 7 but lists
          // the first 5.
          if (want != screen.pixel(x, y) && differences++ < 5)
            first << " (" << x << "," << y << "): " << int(screen.pixel(x, y)) << " not " << int(want) << ";";
        }
      if (differences) problem = std::to_string(differences) + " pixels differ:" + first.str();
    }
  } catch (const FileError& error) {
    // An unreadable golden counts as a problem, so the actual picture is still written below.
    problem = error.what();
  }
  // A match deletes the picture an earlier failure left behind.
  if (!problem.empty()) writeShotFile(actual, screen);
  else fs::remove(actual);
  return problem;
}

int countPixels(const ScreenImage& screen, int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (screen.pixel(x, y) == colour) ++n;
  return n;
}

}  // namespace raydeck::testing
