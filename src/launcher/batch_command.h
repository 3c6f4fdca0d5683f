// A host command of CTRL.BAT turned into a line for /bin/sh: its DOS paths mapped onto the host
// and quoted, bare program names found on PATH whatever their letter case, and POV-Ray 3.7 given
// the switches DOS POV-Ray read from POVRAYOPT, in the forms 3.7 parses the same way.
//
// The rule that keeps a name from changing what a command does: whatever this module puts into
// the line from the host (a mapped path, a program found on PATH) or from POVRAYOPT goes in
// single quotes, so it is one word to the shell whatever characters it holds. A word that names
// an existing file or folder is that path even when its host name holds quotes, "$", brackets or
// other shell characters (a folder called "it's" or "x$(cmd)"): it is passed quoted, never run.
// The rest of the line is the user's own command and reaches the shell as written, pipes,
// redirection and expansions included.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/batch_script.h"

namespace raydeck::launcher {

// What the translation needs to know of the host; the launcher gives the DOS world and PATH,
// the tests give tables.
struct CommandWorld {
  // A DOS path onto the host, from the current folder. With `mayCreate` the last component may
  // be missing (a new name). nullopt when it cannot be mapped.
  std::function<std::optional<std::filesystem::path>(std::string_view dosPath, bool mayCreate)> resolvePath;
  // A bare program name's file on PATH (the exact name first, else any letter case).
  std::function<std::optional<std::filesystem::path>(std::string_view name)> findProgram;
  // The host paths of the entries a DOS mask ("C:\\IMAGES\\*.TGA") matches by their DOS names, in
  // the folder's order; empty when none does (the word then stays as written).
  std::function<std::vector<std::filesystem::path>(std::string_view dosPattern)> expandPattern;
};

// POV-Ray 3.7 writes "NAME.EXT.tga" when the output name's extension is not the format's own in
// lower case; DOS POV-Ray wrote the name as given. After the command the launcher renames what
// 3.7 wrote onto the name the script asked for.
struct OutputRename {
  std::filesystem::path written;
  std::filesystem::path wanted;
};

struct HostCommand {
  std::string shellLine;  // for /bin/sh -c
  std::vector<OutputRename> renames;
  // A program written as a DOS path that names nothing ("C:\\POVRAY\\povray" with no such
  // folder): the line is not run and DOS's "Bad command or file name" is shown instead.
  std::optional<std::string> missingProgram;
  // The line runs POV-Ray (its output then goes to the render log).
  bool runsPovray = false;
  // Set when the line is one plain POV-Ray invocation (no pipes, redirection, masks or shell
  // words): its words as POV-Ray receives them, the program first, paths mapped and the shell's
  // quoting taken off (POV-Ray's own double quotes stay).
  std::optional<std::vector<std::string>> povrayWords;
};

// A name through an alias (its base holds "~") where the command may create a file takes the
// host name of the entry an earlier word of the line named by an alias of the same base, with
// its own extension: "+oC:\IMAGES\BEN~ELTF.TGA" after "+iC:\SCENES\BEN~ELTF.POV" (benchmark.pov)
// is images/benchmark.tga, whatever the image folder holds under that alias.
HostCommand translateCommand(std::string_view line, const BatchEnvironment& environment, const CommandWorld& world);

// One word for the shell: `text` in single quotes.
std::string shellQuote(std::string_view text);

// The switches of POVRAYOPT (split on blanks) and the command's own, rewritten where 3.7 reads
// a DOS-era switch differently: "+a.30" and "+a1.0" (threshold) become "+a0.30" and "+a01.0".
std::string povray37Switch(std::string_view word);

// Is this program (a host path or a bare name) POV-Ray?
bool isPovray(std::string_view program);

}  // namespace raydeck::launcher
