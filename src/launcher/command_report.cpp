/*
 * Collects the commands that failed during a script and words the closing report. Each ended
 * command passes through add, which ignores successes and renders the user stopped, and searches a
 * failed POV-Ray run's transcript for the place to edit. The report lines and the edit target are
 * then read from that stored state until clear empties it for another round.
 */
#include "launcher/command_report.h"

#include <cctype>

namespace raydeck::launcher {

namespace {

// The text without terminal control: escape sequences (CSI, OSC and two-byte ones) are
// dropped, as are other control bytes but tab.
std::string plainText(std::string_view line) {
  std::string text;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if (byte == 0x1B && i + 1 < line.size()) {
      // Stepping onto the byte after ESC consumes it, which is all a two-byte sequence needs.
      const char kind = line[++i];
      if (kind == '[') {  // parameters and intermediates, then a final byte 0x40..0x7E
        while (i + 1 < line.size() && !(line[i + 1] >= 0x40 && line[i + 1] <= 0x7E)) ++i;
        // Moves onto the final byte, and the loop's own step passes it: in ESC "[31mFile" the scan
        // resumes at "F". A sequence cut off by the end of the text takes the rest with it.
        ++i;
      } else if (kind == ']') {  // ended by BEL or ESC backslash
        while (i + 1 < line.size() && line[i + 1] != '\a' && line[i + 1] != 0x1B) ++i;
        ++i;
        // The ending ESC has a backslash behind it, which must be skipped as well or it would show
        // up in the text.
        if (i < line.size() && line[i] == 0x1B) ++i;
      }
      continue;
    }
    // Tested on the unsigned byte, so bytes from 0x80 up, as in UTF-8 file names, are kept.
    if (byte < 0x20 && byte != '\t') continue;
    if (byte == 0x7F) continue;
    text.push_back(static_cast<char>(byte));
  }
  return text;
}

// "File 'NAME' line N:" at the start of a plain line (POV-Ray puts nothing before it).
std::optional<EditTarget> errorOfLine(const std::string& text) {
  constexpr std::string_view kFile = "File '", kLine = "' line ";
  const std::size_t start = text.find(kFile);
  if (start == std::string::npos) return std::nullopt;
  const std::size_t nameStart = start + kFile.size();
  const std::size_t nameEnd = text.find(kLine, nameStart);
  if (nameEnd == std::string::npos || nameEnd == nameStart) return std::nullopt;
  std::size_t at = nameEnd + kLine.size();
  long line = 0;
  const std::size_t digits = at;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && line < 100000000) line = line * 10 + (text[at++] - '0');
  if (at == digits || at >= text.size() || text[at] != ':' || line < 1) return std::nullopt;
  EditTarget target;
  target.file = text.substr(nameStart, nameEnd - nameStart);
  target.line = static_cast<int>(line);
  target.message = text.substr(start);
  return target;
}

bool isExcepted(const CommandEnd& end) {
  // POV-Ray's own status for a render the user stopped, and a Ctrl+C that ended it outright.
  return end.isPovray && (end.status == 2 || end.status == 128 + 2);
}

std::string describe(const CommandEnd& end) {
  if (end.status == 127) return "not found or could not be started (status 127)";
  // Covers 129 to 192, so 139 reads as "stopped by signal 11"; higher values are reported as plain
  // statuses.
  if (end.status > 128 && end.status < 128 + 65)
    return "stopped by signal " + std::to_string(end.status - 128) + " (status " + std::to_string(end.status) + ")";
  return "ended with status " + std::to_string(end.status);
}

}  // namespace

std::optional<EditTarget> findPovrayError(std::string_view transcript) {
  std::optional<EditTarget> last;
  std::size_t start = 0;
  while (start <= transcript.size()) {
    // The split has to come before plainText, which drops CR and LF. A CR LF pair merely yields an
    // empty stretch, which is skipped.
    std::size_t end = transcript.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = transcript.size();
    if (end > start)
      if (auto found = errorOfLine(plainText(transcript.substr(start, end - start)))) last = std::move(found);
    start = end + 1;
  }
  return last;
}

void CommandReport::add(CommandEnd end) {
  if (end.status == 0 || isExcepted(end)) return;
  // A failed run without an error line leaves the target unset, so a later failed run can still
  // supply it.
  if (end.isPovray && !editTarget_) {
    if (auto target = findPovrayError(end.transcript)) {
      target->folder = end.folder;
      editTarget_ = std::move(target);
    }
  }
  // Must follow the search above, which reads the transcript; clearing it keeps long render output
  // from piling up in failures_.
  end.transcript.clear();  // only the error line is kept of it
  failures_.push_back(std::move(end));
}

bool CommandReport::needsAttention() const { return !failures_.empty(); }

std::vector<std::string> CommandReport::lines() const {
  if (failures_.empty()) return {};
  std::vector<std::string> lines;
  lines.push_back(failures_.size() == 1 ? "1 command failed:" : std::to_string(failures_.size()) + " commands failed:");
  for (const CommandEnd& end : failures_) lines.push_back("  " + end.commandLine + ": " + describe(end));
  if (editTarget_) {
    lines.push_back(editTarget_->message);
    lines.push_back("E: edit " + editTarget_->file + " at line " + std::to_string(editTarget_->line) +
                    "; any other key: back to RAYDECK");
  } else {
    lines.push_back("Any key: back to RAYDECK");
  }
  return lines;
}

std::optional<EditTarget> CommandReport::editTarget() const { return editTarget_; }

// Both go together: a target left behind would keep add from looking for the next script's error.
void CommandReport::clear() {
  failures_.clear();
  editTarget_.reset();
}

}  // namespace raydeck::launcher
