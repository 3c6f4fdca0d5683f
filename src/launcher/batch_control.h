// The batch language's control statements read as COMMAND.COM reads them: IF's three tests,
// FOR's variable, set and command, and the label of a ":" line. Pure text work.
//
// Choices: IF's strings are compared exactly (letter case counts), and an empty left-hand
// string ("IF %X%==A" with X unset) is a syntax error, both as in DOS. Blanks around "==" are
// allowed. FOR's variable is one character after "%" (the line's "%%V" reads "%V" once its
// variables are expanded); its set is split at blanks, "," and ";". A label is compared on its
// first eight characters without regard to case, as DOS compares them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace raydeck::launcher {

struct IfTest {
  enum class Kind { Exist, ErrorLevel, Equal };
  Kind kind = Kind::Equal;
  bool negate = false;
  std::string left;     // Exist: the name; ErrorLevel: the number; Equal: the first string
  std::string right;    // Equal: the second string
  std::string command;  // what runs when the test holds
};
// What follows IF; nullopt for a syntax error.
std::optional<IfTest> parseIf(std::string_view text);

struct ForLoop {
  char variable = 0;
  std::vector<std::string> items;
  std::string command;
};
// What follows FOR; nullopt for a syntax error.
std::optional<ForLoop> parseFor(std::string_view text);

// The command with every "%V" of the loop's variable replaced by `value`.
std::string substituteForVariable(std::string_view command, char variable, std::string_view value);

// The label a ":" line (or GOTO's word) stands for, as it is compared; nullopt when the line
// is no label.
std::optional<std::string> labelOfLine(std::string_view line);
std::string labelKey(std::string_view word);

}  // namespace raydeck::launcher
