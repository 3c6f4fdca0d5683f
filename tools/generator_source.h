// The first step of the line-based data generators (the font, the icon): lines read from their
// hand-written sources, and errors named by file and line.
#pragma once

#include <iostream>
#include <string>

// Says "SOURCE:LINE: MESSAGE" on stderr; false, for returning at once.
inline bool fail(const std::string& source, int line, const std::string& message) {
  std::cerr << source << ":" << line << ": " << message << "\n";
  return false;
}

// The line without the blanks and carriage return an editor may leave at its end.
inline std::string trimEnd(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

// Blank lines and comments (";" first) say nothing.
inline bool isIgnored(const std::string& line) {
  return line.empty() || line[0] == ';' || line.find_first_not_of(" \t\r") == std::string::npos;
}
