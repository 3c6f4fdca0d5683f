// render.log in the workspace: the last render's command line, its whole output, its exit
// status and its duration, so an error that scrolled past can still be read.
//
// Choices:
// - One render only: each render replaces the file, written whole or not at all (a temporary in
//   the workspace, fsync, rename), so a crash never leaves half a log.
// - Plain text: a header of "NAME: value" lines, a blank line, then the output as POV-Ray wrote
//   it (its progress line's carriage returns kept, so TYPE shows it as the terminal did).
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace raydeck::launcher {

struct RenderRecord {
  std::string commandLine;
  std::string output;
  int status = 0;  // 128+N when stopped by signal N
  std::chrono::milliseconds duration{0};
};

constexpr const char* kRenderLogName = "render.log";

// The file's text (see above).
std::string formatRenderLog(const RenderRecord& record);
// Replaces workspace/render.log. Throws FileError (platform/platform.h) naming the file when it
// cannot be written; the old log then stays as it was.
void writeRenderLog(const std::filesystem::path& workspace, const RenderRecord& record);

}  // namespace raydeck::launcher
