// CTRL.BAT as a DOS command interpreter reads it: lines, the environment with its
// case-blind names, %NAME% expansion and the statements the launcher carries out itself.
// Pure text work: nothing here runs a command or touches a file, so it can be tested and fuzzed
// on its own.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace raydeck::launcher {

// The blanks between the words of a command line, as COMMAND.COM reads them: space and tab.
inline bool isBlank(char c) { return c == ' ' || c == '\t'; }
// The text without its leading blanks; without its leading and trailing blanks.
std::string_view skipBlanks(std::string_view text);
std::string_view trimBlanks(std::string_view text);

// The lines of a batch file. A line ends at CR LF or at a lone LF; the file ends at its last
// byte or at a Ctrl+Z (DOS's end-of-file mark). A last line without a line end still counts.
// Zero bytes, which no command line can carry, read as blanks.
std::vector<std::string> splitBatchLines(std::string_view bytes);

// The environment the script's commands see. DOS keeps names in upper case, so a name is found
// whatever its letter case and SET stores it in upper case; the host's own variables come in
// with their names as they are.
class BatchEnvironment {
 public:
  BatchEnvironment() = default;
  // From "NAME=VALUE" entries, as the process received them.
  static BatchEnvironment fromEntries(const std::vector<std::string>& entries);

  std::optional<std::string> get(std::string_view name) const;
  // SET NAME=VALUE: an empty value removes the variable.
  void set(std::string_view name, std::string_view value);
  void remove(std::string_view name);
  // "NAME=VALUE" for every variable, in the order of their upper-case names.
  std::vector<std::string> entries() const;

 private:
  // Keyed by the upper-case name: the name as stored, and the value.
  std::map<std::string, std::pair<std::string, std::string>> variables_;
};

// The longest command line, and so the longest value SET can store: DOS's limit was 127, this
// is the one of today's command interpreters. It keeps a script that doubles a variable from
// growing without end.
constexpr std::size_t kMaxLineBytes = 8191;

// %NAME% replaced by the variable's value (nothing when it is not set), %% by one %, %0 to %9
// by the batch file's parameters (nothing past the last one), and a % that starts no pair
// dropped, as DOS does. nullopt when the result would be longer than kMaxLineBytes: expansion
// stops there, whatever the variables and parameters hold.
std::optional<std::string> expandVariables(std::string_view line, const BatchEnvironment& environment,
                                           const std::vector<std::string>& parameters = {});

enum class StatementKind {
  Empty,      // nothing but blanks
  Label,      // ":NAME": a target of GOTO, never run
  Rem,        // a remark
  EchoOff,    // ECHO OFF
  EchoOn,     // ECHO ON
  EchoState,  // ECHO alone: tells whether echo is on
  Echo,       // ECHO text (ECHO. prints an empty line); blanks after the text are kept
  Set,        // SET NAME=VALUE
  SetList,    // SET alone: lists the environment
  SetShow,    // SET NAME without "=": shows the matching variables
  Cd,         // CD DIR or CHDIR DIR
  CdShow,     // CD alone: tells the current folder
  Pause,      // PAUSE: waits for a key
  Pov,        // POV: runs the launcher again, so the script ends here
  View,       // VIEW FILE: shows an image until a key or a click
  Goto,       // GOTO LABEL: text is the label
  If,         // IF ...: text is what follows IF
  For,        // FOR %V IN (SET) DO ...: text is what follows FOR
  Call,       // CALL FILE ARGS: text is what follows CALL
  Shift,      // SHIFT: the parameters move down by one
  Exit,       // EXIT: the script ends, and with it the cycle
  Command,    // everything else: an internal command, a batch file or a host command
};

struct Statement {
  StatementKind kind = StatementKind::Empty;
  bool quiet = false;  // the line began with "@": not echoed
  std::string text;    // Echo: the text; Cd: the folder; Command: the line; Set/SetShow: the name;
                       // Goto, If, For, Call: what follows the command word; View: the file
  std::string value;   // Set: the value
};

// Reads one line after its variables are expanded.
Statement parseStatement(std::string_view line);

}  // namespace raydeck::launcher
