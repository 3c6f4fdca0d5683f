// CTRL.BAT as the launcher reads it: any bytes split into lines, expanded, parsed and run by
// the interpreter on a host that runs nothing, every host command translated for /bin/sh in a
// world whose host paths hold quotes, blanks and "$(...)".
//
// Checked: lines hold no line end, zero byte or Ctrl+Z; a line without "%" expands to itself;
// SET stores what a later %NAME% reads; the interpreter hands the host exactly the commands
// before the POV line and leaves the environment as the SET lines made it; and a command made
// only of characters that mean nothing special to the shell comes out as exactly one shell word
// per word of the line (for POV-Ray plus "-d" and one word per POVRAYOPT switch), so that no
// mapped path or switch from the host or the environment can add a word, a command or a
// substitution.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/batch_command.h"
#include "launcher/batch_interpreter.h"
#include "launcher/batch_script.h"

namespace fs = std::filesystem;
using namespace raydeck::launcher;

namespace {

// Stops the run with the line of the check that failed.
void check(bool ok, unsigned line = __builtin_LINE()) {
  if (ok) return;
  std::fprintf(stderr, "check failed: %s:%u\n", __FILE__, line);
  std::abort();
}

// Host paths no DOS name could spell, so that only quoting keeps each one word.
const CommandWorld& hostileWorld() {
  static const CommandWorld world = [] {
    CommandWorld w;
    w.resolvePath = [](std::string_view dosPath, bool mayCreate) -> std::optional<fs::path> {
      if (dosPath.size() % 3 == 0) return std::nullopt;
      return fs::path(std::string("/h/it's a \"dir\" $(x) `y`/") + (mayCreate ? "new; " : "") + std::to_string(dosPath.size()));
    };
    w.findProgram = [](std::string_view name) -> std::optional<fs::path> {
      if (name.size() % 2 == 0) return std::nullopt;
      return fs::path("/opt/it's here/") / std::string(name);
    };
    w.expandPattern = [](std::string_view pattern) -> std::vector<fs::path> {
      if (pattern.size() % 2 == 0) return {};
      return {"/i/a b.tga", "/i/c'd|e.tga"};
    };
    return w;
  }();
  return world;
}

// The words /bin/sh makes of a line without expansions: blanks split, quotes and backslashes
// join.
std::size_t shellWords(std::string_view line) {
  std::size_t words = 0;
  bool inWord = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ' || c == '\t') {
      inWord = false;
      continue;
    }
    if (!inWord) ++words;
    inWord = true;
    if (c == '\\') {
      ++i;
    } else if (c == '\'') {
      i = line.find('\'', i + 1);
      check(i != std::string_view::npos);  // every quote the translation opens it closes
    } else if (c == '"') {
      for (++i; i < line.size() && line[i] != '"'; ++i)
        if (line[i] == '\\') ++i;
      check(i < line.size());
    }
  }
  return words;
}

// Characters that a shell reads as themselves; a backslash joins the next character, so none
// may stand before a blank.
bool plainForTheShell(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       std::string_view(" \t.:\\+-_=%,@/").find(c) != std::string_view::npos;
    if (!plain) return false;
    if (c == '\\' && (i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t')) return false;
  }
  return true;
}

std::vector<std::string_view> blankWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// Runs nothing: each host command is translated and checked, and counted.
class RecordingHost : public BatchHost {
 public:
  std::size_t commands = 0;
  void print(std::string_view) override {}
  std::string prompt() override { return "C:\\>"; }
  bool changeFolder(std::string_view folder) override { return folder.size() % 2 == 0; }
  std::string currentFolderName() override { return "C:\\"; }
  void pause() override {}
  void runCommand(std::string_view line, const BatchEnvironment& environment) override {
    ++commands;
    check(!line.empty() && line.front() != ' ' && line.front() != '\t');
    const HostCommand command = translateCommand(line, environment, hostileWorld());
    check(command.shellLine.find('\n') == std::string::npos);
    if (command.missingProgram || !plainForTheShell(line)) return;
    // POV-Ray (the program word, as found on the host, names it) gets "-d" and POVRAYOPT's
    // switches after its own name.
    const std::size_t words = blankWords(line).size();
    const std::size_t povrayWords = words + 1 + blankWords(environment.get("POVRAYOPT").value_or("")).size();
    const std::size_t got = shellWords(command.shellLine);
    if (got != words && !(got == povrayWords && command.shellLine.find(" -d") != std::string::npos))
      std::fprintf(stderr, "line: %s\nshell: %s\n%zu words, not %zu (or %zu)\n", std::string(line).c_str(),
                   command.shellLine.c_str(), got, words, povrayWords);
    check(got == words || (got == povrayWords && command.shellLine.find(" -d") != std::string::npos));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> entries = {"PATH=/usr/bin:/bin", "POVRAYOPT=+ft +a.3 -v"};
  // A first reading, line by line, counts the host commands before the POV line.
  BatchEnvironment probe = BatchEnvironment::fromEntries(entries);
  std::size_t commands = 0;
  bool povLine = false;
  for (const std::string& line : splitBatchLines(bytes)) {
    check(line.find_first_of(std::string("\n\0\x1A", 3)) == std::string::npos);
    const std::optional<std::string> expanded = expandVariables(line, probe);
    if (!expanded) {
      // Too long: reported, and the script goes on with the next line.
      check(line.size() > kMaxLineBytes || line.find('%') != std::string::npos);
      continue;
    }
    check(expanded->size() <= kMaxLineBytes);
    if (line.find('%') == std::string::npos) check(*expanded == line);
    const Statement statement = parseStatement(*expanded);
    if (statement.kind == StatementKind::Pov) {
      povLine = true;
      break;
    }
    if (statement.kind == StatementKind::Command) ++commands;
    if (statement.kind == StatementKind::Set && !statement.text.empty()) {
      probe.set(statement.text, statement.value);
      check(probe.get(statement.text).value_or("") == statement.value);
      // (%0 to %9 are parameters, so a name that starts with a digit is never expanded.)
      const bool expandable = statement.text.find('%') == std::string::npos && !std::isdigit(statement.text[0] & 0xFF);
      if (expandable && !statement.value.empty())
        check(expandVariables("%" + statement.text + "%", probe) == statement.value);
    }
  }

  BatchEnvironment environment = BatchEnvironment::fromEntries(entries);
  RecordingHost host;
  const BatchEnd end = runBatch(bytes, environment, host);
  check((end == BatchEnd::PovLine) == povLine);
  check(host.commands == commands);
  check(environment.entries() == probe.entries());
  return 0;
}
