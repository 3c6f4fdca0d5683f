/*
 * Takes batch text from raw bytes to classified statements: the bytes are split into lines, a line
 * has its variables replaced from the environment, and the result is matched against the known
 * command words. Expansion has to come before parsing, since a variable may supply the command
 * word itself. The environment keeps its variables under upper-case keys, which makes lookups
 * blind to case while the stored spelling survives for listing.
 */
#include "launcher/batch_script.h"
#include "platform/dos_world.h"

namespace raydeck::launcher {

std::string_view skipBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view trimBlanks(std::string_view text) {
  text = skipBlanks(text);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

namespace {


// Does `line` start with the command word `word` (any case), followed by the end of the line
// or by one of `ends`? The rest after the word, its first delimiter included.
std::optional<std::string_view> afterWord(std::string_view line, std::string_view word, std::string_view ends) {
  // Only the line is put in upper case, so `word` must be given in upper case. The delimiter check
  // keeps "REMARK" from being read as REM.
  if (line.size() < word.size() || dosworld::upperCase(line.substr(0, word.size())) != word) return std::nullopt;
  const std::string_view rest = line.substr(word.size());
  if (!rest.empty() && ends.find(rest.front()) == std::string_view::npos) return std::nullopt;
  return rest;
}

}  // namespace

std::vector<std::string> splitBatchLines(std::string_view bytes) {
  // The cut comes before the split, so a Ctrl+Z in the middle of a line keeps the text in front of
  // it as the last line.
  if (const std::size_t end = bytes.find('\x1A'); end != std::string_view::npos) bytes = bytes.substr(0, end);
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string line(bytes.substr(0, end));
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    // One CR goes, the one paired with the LF; a CR elsewhere in the line stays in the text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (char& c : line)
      if (c == '\0') c = ' ';
    lines.push_back(std::move(line));
  }
  return lines;
}

BatchEnvironment BatchEnvironment::fromEntries(const std::vector<std::string>& entries) {
  BatchEnvironment environment;
  for (const std::string& entry : entries) {
    const std::size_t equals = entry.find('=');
    // The first "=" divides the entry, so "A=B=C" gives A the value "B=C". An entry with no "=" or
    // with nothing before it is skipped.
    if (equals == std::string::npos || equals == 0) continue;
    const std::string name = entry.substr(0, equals);
    // Names that differ only in case share a key, so with both "Path" and "PATH" the later entry
    // replaces the name and value of the earlier one.
    environment.variables_[dosworld::upperCase(name)] = {name, entry.substr(equals + 1)};
  }
  return environment;
}

// A variable that came in as "X=" is found with an empty value, which differs from nullopt for one
// that is not set.
std::optional<std::string> BatchEnvironment::get(std::string_view name) const {
  const auto found = variables_.find(dosworld::upperCase(name));
  if (found == variables_.end()) return std::nullopt;
  return found->second.second;
}

void BatchEnvironment::set(std::string_view name, std::string_view value) {
  if (value.empty()) {
    remove(name);
    return;
  }
  // The stored spelling changes too: a "Path" from the host is listed as "PATH" once SET has
  // touched it.
  variables_[dosworld::upperCase(name)] = {dosworld::upperCase(name), std::string(value)};
}

void BatchEnvironment::remove(std::string_view name) { variables_.erase(dosworld::upperCase(name)); }

std::vector<std::string> BatchEnvironment::entries() const {
  std::vector<std::string> result;
  result.reserve(variables_.size());
  for (const auto& [key, variable] : variables_) result.push_back(variable.first + "=" + variable.second);
  return result;
}

// Scans the line once and never rescans inserted text, so a "%" inside a value stays as it is.
std::optional<std::string> expandVariables(std::string_view line, const BatchEnvironment& environment,
                                           const std::vector<std::string>& parameters) {
  std::string result;
  std::size_t i = 0;
  while (i < line.size()) {
    if (result.size() > kMaxLineBytes) return std::nullopt;
    const char c = line[i];
    if (c != '%') {
      result += c;
      ++i;
      continue;
    }
    if (i + 1 < line.size() && line[i + 1] == '%') {
      result += '%';
      i += 2;
      continue;
    }
    if (i + 1 < line.size() && line[i + 1] >= '0' && line[i + 1] <= '9') {
      const std::size_t index = static_cast<std::size_t>(line[i + 1] - '0');
      // The parameter is cut to one byte over the limit. That bounds the copy at 8191 + 8192
      // bytes, yet still leaves an overlong parameter too long for the next length check.
      if (index < parameters.size()) result += parameters[index].substr(0, kMaxLineBytes + 1);
      i += 2;
      continue;
    }
    // The next "%" closes the name, wherever it stands. With no variable called " of ", "100% of
    // %X%" becomes "100X": " of " is looked up and yields nothing, X is copied as text, and the
    // last "%" is dropped.
    const std::size_t close = line.find('%', i + 1);
    if (close == std::string_view::npos) {
      ++i;  // a lone % is dropped
      continue;
    }
    if (const auto value = environment.get(line.substr(i + 1, close - i - 1))) {
      if (result.size() + value->size() > kMaxLineBytes) return std::nullopt;
      result += *value;
    }
    i = close + 1;
  }
  if (result.size() > kMaxLineBytes) return std::nullopt;
  return result;
}

// Tries the command words in turn and falls back to Command. Nothing is rejected here: malformed
// text after a known word is passed on in the statement for the caller to judge.
Statement parseStatement(std::string_view line) {
  Statement statement;
  line = skipBlanks(line);
  if (!line.empty() && line.front() == '@') {
    statement.quiet = true;
    line = skipBlanks(line.substr(1));
  }
  // Blanks after ECHO's text are part of it ("ECHO %X% > F" writes the blank before ">").
  const std::string_view untrimmed = line;
  while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
  // A lone "@" also ends here, as Empty with quiet set.
  if (line.empty()) return statement;
  if (line.front() == ':') {
    statement.kind = StatementKind::Label;
    return statement;
  }
  if (afterWord(line, "REM", " \t")) {
    statement.kind = StatementKind::Rem;
    return statement;
  }
  if (const auto rest = afterWord(line, "ECHO", " \t.,;=")) {
    if (rest->empty()) {
      statement.kind = StatementKind::EchoState;
      return statement;
    }
    const std::string_view text = rest->substr(1);  // the delimiter after ECHO is not printed
    const std::string word = dosworld::upperCase(trimBlanks(text));
    // The state words count only after a blank: "ECHO OFF" switches echo, while "ECHO.OFF" prints
    // "OFF".
    if (isBlank(rest->front()) && word == "OFF") statement.kind = StatementKind::EchoOff;
    else if (isBlank(rest->front()) && word == "ON") statement.kind = StatementKind::EchoOn;
    else if (isBlank(rest->front()) && word.empty()) statement.kind = StatementKind::EchoState;
    else {
      statement.kind = StatementKind::Echo;
      // Both views begin at the same character, so an offset in one fits the other. For "ECHO hi"
      // with two blanks behind it, 7 - 3 + 1 = 5, and the text from there is "hi" with both
      // blanks.
      statement.text = std::string(untrimmed.substr(line.size() - rest->size() + 1));
    }
    return statement;
  }
  if (const auto rest = afterWord(line, "SET", " \t")) {
    const std::string_view assignment = skipBlanks(*rest);
    const std::size_t equals = assignment.find('=');
    if (assignment.empty()) {
      statement.kind = StatementKind::SetList;
    } else if (equals == std::string_view::npos) {
      statement.kind = StatementKind::SetShow;
      statement.text = std::string(assignment);
    } else {
      statement.kind = StatementKind::Set;
      // The name is trimmed but the value keeps its leading blanks: "SET A= B" stores " B". Blanks
      // at the line's end are already gone, so "SET A= " has an empty value.
      statement.text = std::string(trimBlanks(assignment.substr(0, equals)));
      statement.value = std::string(assignment.substr(equals + 1));
    }
    return statement;
  }
  for (std::string_view word : {"CHDIR", "CD"}) {
    // These delimiters belong to the folder and stay in it: "CD.." gives ".." and "CD\DEMO" gives
    // "\DEMO".
    if (const auto rest = afterWord(line, word, " \t.\\/")) {
      const std::string_view folder = trimBlanks(*rest);
      statement.kind = folder.empty() ? StatementKind::CdShow : StatementKind::Cd;
      statement.text = std::string(folder);
      return statement;
    }
  }
  if (afterWord(line, "PAUSE", " \t")) {
    statement.kind = StatementKind::Pause;
    return statement;
  }
  if (const auto rest = afterWord(line, "VIEW", " \t")) {
    statement.kind = StatementKind::View;
    statement.text = std::string(trimBlanks(*rest));
    return statement;
  }
  // What follows POV is not kept. "POV.EXE" does not match and becomes a Command.
  if (afterWord(line, "POV", " \t")) {
    statement.kind = StatementKind::Pov;
    return statement;
  }
  struct Control {
    std::string_view word;
    StatementKind kind;
  };
  for (const Control control : {Control{"GOTO", StatementKind::Goto}, Control{"IF", StatementKind::If},
                                Control{"FOR", StatementKind::For}, Control{"CALL", StatementKind::Call},
                                Control{"SHIFT", StatementKind::Shift}, Control{"EXIT", StatementKind::Exit}}) {
    if (const auto rest = afterWord(line, control.word, " \t,;=:")) {
      statement.kind = control.kind;
      // One delimiter is removed, then blanks: "GOTO:END" gives "END", but "GOTO :END" gives
      // ":END", so whoever looks up the label must expect the colon.
      statement.text = std::string(trimBlanks(rest->empty() ? *rest : rest->substr(1)));
      return statement;
    }
  }
  statement.kind = StatementKind::Command;
  statement.text = std::string(line);
  return statement;
}

}  // namespace raydeck::launcher
