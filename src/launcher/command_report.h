// What the launcher keeps of each host command while a script runs, and what the text screen
// says at the script's end, so that a failed command never goes by unseen.
//
// Choices:
// - A command needs attention when it ended with a status other than 0, or could not be found
//   or started (127). POV-Ray's 2 is excepted: the user stopped the render, and so is a
//   POV-Ray ended by Ctrl+C (status 130).
// - POV-Ray's error lines read "File 'NAME' line N: ..." (a parse error, a missing include).
//   The transcript may hold escape sequences and the carriage returns of its progress line:
//   each stretch between line ends or carriage returns is searched on its own, with escape
//   sequences taken out. Warnings ("Possible Parse Error", "Parse Warning") come before the
//   error that stopped the parse, so the last such line of a run is its error; the error of the
//   first failed POV-Ray run is the edit target.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace raydeck::launcher {

struct CommandEnd {
  std::string commandLine;  // as the script wrote it, for the report
  int status = 0;           // 127: not found or not started; 128+N: stopped by signal N
  bool isPovray = false;
  std::string transcript;   // what it printed (POV-Ray's runs), may be empty
  std::filesystem::path folder;  // where it ran: POV-Ray names files relative to it
};

// Where the error is: the file as POV-Ray named it, the line (1-based), POV-Ray's message
// line, and the folder POV-Ray ran in (a relative file name starts there).
struct EditTarget {
  std::string file;
  int line = 0;
  std::string message;  // "File 'NAME' line N: Parse Error: ...", plain text
  std::filesystem::path folder;
  bool operator==(const EditTarget&) const = default;
};

// The error of POV-Ray's output: its last "File 'NAME' line N:" line; nullopt when there is
// none. `folder` is left empty.
std::optional<EditTarget> findPovrayError(std::string_view transcript);

class CommandReport {
 public:
  void add(CommandEnd end);
  // Some command failed: the text screen must wait for a key before RAYDECK comes back.
  bool needsAttention() const;
  // The lines to show: one per failed command with its status, then the waiting line (with
  // "E: edit NAME at line N; any other key: back to RAYDECK" when there is an edit target).
  // Empty when nothing needs attention.
  std::vector<std::string> lines() const;
  std::optional<EditTarget> editTarget() const;
  void clear();

 private:
  std::vector<CommandEnd> failures_;
  std::optional<EditTarget> editTarget_;
};

}  // namespace raydeck::launcher
