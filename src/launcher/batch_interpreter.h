// Runs the lines of CTRL.BAT one by one, as a DOS command interpreter does: the statements it
// knows itself here, every other line handed to the host. The host (the real one runs commands
// through /bin/sh; the tests' one records them) is the only way out, so the interpreter itself
// never touches a file or a process.
#pragma once

#include <string>
#include <string_view>

#include "launcher/batch_script.h"

namespace raydeck::launcher {

class BatchHost {
 public:
  virtual ~BatchHost() = default;
  // One line of the interpreter's output (echoed lines, ECHO, SET, CD, messages).
  virtual void print(std::string_view line) = 0;
  // The prompt that stands before an echoed line, as "C:\>" does in DOS.
  virtual std::string prompt() = 0;
  // CD: false when the folder does not exist.
  virtual bool changeFolder(std::string_view dosFolder) = 0;
  // What CD alone prints.
  virtual std::string currentFolderName() = 0;
  // PAUSE: waits until the user presses a key.
  virtual void pause() = 0;
  // A host command with its variables expanded; its exit status is ignored, as in DOS.
  virtual void runCommand(std::string_view line, const BatchEnvironment& environment) = 0;
};

enum class BatchEnd {
  PovLine,      // the script ran the launcher again: start the program anew
  EndOfScript,  // the script ended without it: the cycle ends
};

// Runs the script's bytes. Echo starts on, as in DOS; the environment carries SET over to the
// commands that follow and is left as the script made it. A line longer than kMaxLineBytes once
// expanded is not run: "Line too long" is printed and the script goes on.
BatchEnd runBatch(std::string_view bytes, BatchEnvironment& environment, BatchHost& host);

}  // namespace raydeck::launcher
