/*
 * Splits the text after IF and FOR, and ":" lines, into pieces the interpreter can act on, without
 * running anything or touching files. Each parser consumes its text from the left with firstWord,
 * which hands back the rest with leading blanks gone, and gives nullopt as soon as a required part
 * is absent. The command of an IF or FOR is kept as unparsed text, so it can itself be another
 * statement. GOTO's word and a label line go through the same labelKey, which is what makes them
 * comparable.
 */
#include "launcher/batch_control.h"

#include <algorithm>
#include <tuple>

#include "launcher/batch_script.h"
#include "platform/dos_world.h"

namespace raydeck::launcher {

namespace {

bool isSetDelimiter(char c) { return isBlank(c) || c == ',' || c == ';'; }

// The first word of `text` (up to a blank) and what follows it, blanks skipped.
std::pair<std::string_view, std::string_view> firstWord(std::string_view text) {
  text = skipBlanks(text);
  std::size_t end = 0;
  while (end < text.size() && !isBlank(text[end])) ++end;
  return {text.substr(0, end), skipBlanks(text.substr(end))};
}

bool isWord(std::string_view word, std::string_view expected) { return dosworld::upperCase(word) == expected; }

}  // namespace

std::optional<IfTest> parseIf(std::string_view text) {
  IfTest test;
  auto [word, rest] = firstWord(text);
  if (isWord(word, "NOT")) {
    test.negate = true;
    std::tie(word, rest) = firstWord(rest);
  }
  if (isWord(word, "EXIST") || isWord(word, "ERRORLEVEL")) {
    test.kind = isWord(word, "EXIST") ? IfTest::Kind::Exist : IfTest::Kind::ErrorLevel;
    const auto [operand, command] = firstWord(rest);
    if (operand.empty() || command.empty()) return std::nullopt;
    if (test.kind == IfTest::Kind::ErrorLevel && operand.find_first_not_of("0123456789") != std::string_view::npos)
      return std::nullopt;
    test.left = std::string(operand);
    test.command = std::string(command);
    return test;
  }
  // string1==string2: the first word was only the start of it.
  std::string_view whole = skipBlanks(text);
  // `text` was not consumed by the steps above, so a negated test still begins with the three
  // letters of NOT here.
  if (test.negate) whole = skipBlanks(whole.substr(3));
  const std::size_t equals = whole.find("==");
  if (equals == std::string_view::npos) return std::nullopt;
  const std::string_view left = trimBlanks(whole.substr(0, equals));
  // "IF A B==C ECHO X" gives the left side "A B", which is refused because a string holds no
  // blanks.
  if (left.empty() || left.find_first_of(" \t") != std::string_view::npos) return std::nullopt;
  const auto [right, command] = firstWord(whole.substr(equals + 2));
  if (right.empty() || command.empty()) return std::nullopt;
  test.kind = IfTest::Kind::Equal;
  test.left = std::string(left);
  test.right = std::string(right);
  test.command = std::string(command);
  return test;
}

std::optional<ForLoop> parseFor(std::string_view text) {
  ForLoop loop;
  text = skipBlanks(text);
  // "%V IN (A B) DO ..." passes; "%VX IN" is refused, as the variable must be a single character
  // followed by a blank.
  if (text.size() < 2 || text[0] != '%' || isBlank(text[1]) || (text.size() > 2 && !isBlank(text[2]))) return std::nullopt;
  loop.variable = text[1];
  auto [in, rest] = firstWord(text.substr(2));
  if (!isWord(in, "IN") || rest.empty() || rest.front() != '(') return std::nullopt;
  const std::size_t close = rest.find(')');
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view set = rest.substr(1, close - 1);
  for (std::size_t i = 0; i < set.size();) {
    if (isSetDelimiter(set[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < set.size() && !isSetDelimiter(set[end])) ++end;
    loop.items.emplace_back(set.substr(i, end - i));
    i = end;
  }
  const auto [doWord, command] = firstWord(rest.substr(close + 1));
  if (!isWord(doWord, "DO") || command.empty()) return std::nullopt;
  loop.command = std::string(command);
  return loop;
}

std::string substituteForVariable(std::string_view command, char variable, std::string_view value) {
  std::string result;
  // The variable must match in letter case. An inserted value is not scanned again, so a "%V"
  // inside it stays as it is.
  for (std::size_t i = 0; i < command.size(); ++i) {
    if (command[i] == '%' && i + 1 < command.size() && command[i + 1] == variable) {
      result += value;
      ++i;
    } else {
      result += command[i];
    }
  }
  return result;
}

std::string labelKey(std::string_view word) {
  std::size_t end = 0;
  while (end < word.size() && !isBlank(word[end])) ++end;
  // CONTINUE1 and continue2 both become CONTINUE, so they count as the same label.
  return dosworld::upperCase(word.substr(0, std::min<std::size_t>(end, 8)));
}

std::optional<std::string> labelOfLine(std::string_view line) {
  line = skipBlanks(line);
  if (line.empty() || line.front() != ':') return std::nullopt;
  return labelKey(skipBlanks(line.substr(1)));
}

}  // namespace raydeck::launcher
