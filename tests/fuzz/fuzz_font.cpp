// RAYDECK.fnt: any bytes decode into a font without reading past the file or the table, and
// every character of it draws inside its cell.
#include <sstream>

#include "program/program.h"
#include "platform/headless.h"
#include "toolkit/font.h"

using namespace raydeck;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ostringstream sink;
  HeadlessPlatform host(".", sink);
  Program program(host);
  program.display.enterGraphicsMode();
  program.font = decodeFont(std::span(data, size));
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  // Opaque text at the screen's edges: pixels outside are skipped, the rest stay in the cell.
  drawText(program, all, -3, -2, 10, 8, kOpaque);
  drawText(program, all, 600, 477, 14, 8, kTransparent);
  if (program.display.pointerCounter() != -1) __builtin_trap();
  return 0;
}
