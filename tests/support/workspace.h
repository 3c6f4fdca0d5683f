// Test fixture: a fresh RAYDECK folder with the built data files, and ways to run the whole
// program in it through replay scripts, in this process or as the raydeck-replay program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless.h"
#include "platform/screen_image.h"
#include "replay.h"

namespace raydeck::testing {

struct ReplayRun {
  ReplayOutcome outcome = ReplayOutcome::Failed;
  int exitStatus = -1;          // the driver's exit status
  std::string out;              // stdout: "shell" lines, then "ended" or "stopped"
  std::string err;              // the error report
  std::vector<ScreenImage> shots;  // every shot of the script, in order
  std::uint64_t ticks = 0;      // the virtual clock when the program stopped

  const ScreenImage& shot(std::size_t i = 0) const { return shots.at(i); }
};

class Workspace {
 public:
  // A new temporary folder holding RAYDECK.fnt and raydeck.hlp when the build made them.
  explicit Workspace(bool withDataFiles = true);
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  void write(std::string_view name, std::string_view bytes) const;
  void write(std::string_view name, const std::vector<std::uint8_t>& bytes) const;
  std::string read(std::string_view name) const;  // throws when missing
  bool exists(std::string_view name) const;
  void remove(std::string_view name) const;

  // Runs the program in this process on the script's timeline. Every shot is kept in memory
  // and also written as the file the script names, relative to this folder.
  ReplayRun replay(std::string_view script) const;
  // Runs the raydeck-replay program in this folder with the script.
  ReplayRun replayProcess(std::string_view script) const;

 private:
  std::filesystem::path path_;
};

// Paths of the build.
std::filesystem::path dataDir();
std::filesystem::path sourceDir();
std::filesystem::path binaryDir();

// The settings record of a fresh file with some fields set: bytes of raydeck.cfg.
std::vector<std::uint8_t> bytesOf(std::string_view text);
std::string stringOf(const std::vector<std::uint8_t>& bytes);

// Compares a screen with a golden indexed PNG; on a difference writes NAME-actual.png beside
// it and returns a description of the first differing pixels (empty when equal).
std::string compareWithGolden(const ScreenImage& screen, const std::filesystem::path& golden);

// Count of pixels of `colour` in the inclusive rectangle.
int countPixels(const ScreenImage& screen, int x1, int y1, int x2, int y2, int colour);

}  // namespace raydeck::testing
