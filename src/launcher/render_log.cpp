/*
 * Turns one render's record into plain text, a short header, a blank line and then the captured
 * output, and replaces the workspace's log with it.
 */
#include "launcher/render_log.h"

#include <cstdio>
#include <span>

#include "platform/posix_files.h"

namespace raydeck::launcher {

std::string formatRenderLog(const RenderRecord& record) {
  std::string text = "Command: " + record.commandLine + "\n";
  text += "Exit status: " + std::to_string(record.status);
  // Statuses 129 to 192 follow the shell's 128 + signal convention: 137 reads as signal 9, while
  // 128 and 193 count as plain failures.
  if (record.status == 0) text += " (done)";
  else if (record.status == 2) text += " (stopped by the user)";
  else if (record.status == 127) text += " (POV-Ray not found or not started)";
  else if (record.status > 128 && record.status < 128 + 65) text += " (stopped by signal " + std::to_string(record.status - 128) + ")";
  else text += " (failed)";
  char seconds[32];
  // A count of 1234 prints as "1.234".
  std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(record.duration.count()) / 1000.0);
  text += "\nDuration: " + std::string(seconds) + " s\n\n";
  text += record.output;
  if (!record.output.empty() && record.output.back() != '\n') text += "\n";
  return text;
}

void writeRenderLog(const std::filesystem::path& workspace, const RenderRecord& record) {
  const std::string text = formatRenderLog(record);
  // The program's own atomic replacement: temporary, fsync, rename; a write-protected log
  // stays protected.
  PosixFileWorld files(workspace);
  // The span only views the bytes of `text`, which must outlive this call.
  files.replaceFile(kRenderLogName, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace raydeck::launcher
