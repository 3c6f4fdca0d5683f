// The replay driver: runs the whole program, exactly as raydeck starts it, on the headless
// display with its input read from a script.
//
// Script: one command a line; empty lines and lines starting with # are ignored.
//   poll MASK X Y [N]  the next N mouse readings report button bits MASK at (X, Y)
//   click X Y          poll 1 X Y, then poll 0 X Y
//   rclick X Y         poll 2 X Y, then poll 0 X Y
//   type TEXT          every character after "type " queued as its code for the keyboard
//   key K ...          key codes: decimal numbers, or ENTER, ESC, BACKSPACE
//   shot FILE          the screen as an indexed PNG (text mode: the 80x25 rows as text)
#pragma once

#include <filesystem>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless.h"

namespace raydeck {

class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& message)
      : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// The timeline of a script. Throws ScriptError naming the first bad line.
std::vector<TimelineEvent> parseReplayScript(std::string_view script);

enum class ReplayOutcome { Ended, Stopped, Failed };

// Runs RAYDECK in `folder` on `platform`'s timeline; writes "ended" or "stopped" as the last
// line of `out`, or the program's error report to `err`.
ReplayOutcome runReplay(HeadlessPlatform& platform, std::ostream& out, std::ostream& err);

// The whole driver: exit status 0 (ended or stopped), 1 (the program's error), 2 (bad script).
int replayMain(std::string_view script, const std::filesystem::path& folder, std::ostream& out, std::ostream& err);

}  // namespace raydeck
