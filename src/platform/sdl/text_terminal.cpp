#include "platform/sdl/text_terminal.h"

#include <array>

namespace raydeck {

int ansiForegroundOf(int pcColour) {
  // PC order is black, blue, green, cyan, red, magenta, brown, grey; ANSI order is black, red,
  // green, yellow, blue, magenta, cyan, white.
  static constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};
  const int colour = pcColour & 15;
  return (colour < 8 ? 30 : 90) + kAnsiOfPc[static_cast<std::size_t>(colour & 7)];
}

TextTerminal::~TextTerminal() { resetColour(); }

void TextTerminal::write(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), out_);
  std::fflush(out_);
}

void TextTerminal::clear() {
  if (!isTerminal_) return;
  write("\x1b[0m\x1b[2J\x1b[H");
  coloured_ = false;
}

void TextTerminal::setColour(int colour) {
  if (!isTerminal_) return;
  write("\x1b[" + std::to_string(ansiForegroundOf(colour)) + "m");
  coloured_ = true;
}

void TextTerminal::printLine(std::string_view text) {
  std::string line(text);
  line += '\n';
  write(line);
}

void TextTerminal::resetColour() {
  if (!isTerminal_ || !coloured_) return;
  write("\x1b[0m");
  coloured_ = false;
}

}  // namespace raydeck
